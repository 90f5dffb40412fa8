/*
 * Keeps a list of awakened canvases and works out each one's scale, size and root rectangle.
 * Outside world space the width stays at referenceWidth and the height follows the screen's shape;
 * in world space the RectTransform decides. RootPlacement builds on size, which uses scaleFactor.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Screen.h"

namespace engine {

namespace {
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::Awake() { registry().push_back(this); }

void Canvas::OnDestroy() { std::erase(registry(), this); }

void Canvas::Describe(Fields& f) {
  f("renderMode", renderMode)("referenceWidth", referenceWidth)("sortingOrder", sortingOrder)("worldCamera", worldCameraObject);
  // Negated so that NaN is refused along with zero and negatives; scaleFactor divides by this
  // value.
  if (f.reading() && !(referenceWidth > 0)) {
    f.Error("referenceWidth must be greater than 0");
    referenceWidth = 1080;
  }
}

const std::vector<Canvas*>& Canvas::All() { return registry(); }

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1;
  return static_cast<float>(Screen::width()) / referenceWidth;
}

glm::vec2 Canvas::size() const {
  if (renderMode == RenderMode::WorldSpace) {
    const auto* rt = GetComponent<RectTransform>();
    return rt ? rt->sizeDelta : glm::vec2(100);
  }
  // With referenceWidth 1080 on a 540x960 screen the scale is 0.5, giving 1080x1920 units.
  return {referenceWidth, static_cast<float>(Screen::height()) / scaleFactor()};
}

UIPlacement Canvas::RootPlacement() const {
  UIPlacement p;
  p.canvas = this;
  glm::vec2 s = size();
  if (renderMode == RenderMode::WorldSpace) {
    const auto* rt = GetComponent<RectTransform>();
    glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    // Puts the pivot at the local origin: 100x100 with pivot 0.5 starts at (-50, -50).
    p.local = {-pivot * s, s};
  } else {
    p.local = {{0, 0}, s};
  }
  return p;
}

glm::vec3 Canvas::CanvasToWorld(glm::vec2 p) const { return transform().TransformPoint(glm::vec3(p, 0)); }

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so this canvas doesn't count itself.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace engine
