#include "platform/ui/RectTransform.h"

#include <glm/common.hpp>

#include "platform/assets/Fields.h"
#include "platform/ui/Canvas.h"

namespace engine {

void RectTransform::Describe(Fields& f) {
  f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
}

UIRect UIPlacement::CanvasRect() const {
  glm::vec2 a = ToCanvas(local.min), b = ToCanvas(local.max());
  glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo, hi - lo};
}

UIPlacement UIPlacement::Child(const SceneObject& child) const { return Child(child, child.GetComponent<RectTransform>()); }

UIPlacement UIPlacement::Child(const SceneObject& child, const RectTransform* rt) const {
  // The object's local position moves it (and what is below it) in its parent's units, on top
  // of its layout; an object without a RectTransform keeps its parent's rectangle, moved.
  const glm::vec2 moved(child.transform.localPosition);
  if (!rt) {
    UIPlacement out = *this;
    out.offset = ToCanvas(moved);
    return out;
  }
  glm::vec2 anchorLo = local.min + rt->anchorMin * local.size;
  glm::vec2 anchorHi = local.min + rt->anchorMax * local.size;
  glm::vec2 size = anchorHi - anchorLo + rt->sizeDelta;
  glm::vec2 pivotInParent = anchorLo + (anchorHi - anchorLo) * rt->pivot + rt->anchoredPosition + moved;
  UIPlacement out;
  out.canvas = canvas;
  out.local = {-rt->pivot * size, size};
  out.offset = ToCanvas(pivotInParent);
  out.scale = scale * glm::vec2(child.transform.localScale);
  return out;
}

UIPlacement RectTransform::PlacementOf(const SceneObject& object) {
  // The outermost canvas above (or on) the object is the root of its tree.
  const Canvas* root = nullptr;
  int depth = 0, steps = 0;
  for (const Transform* t = &object.transform; t; t = t->parent(), ++steps) {
    if (const auto* c = t->sceneObject().GetComponent<Canvas>()) {
      root = c;
      depth = steps;
    }
  }
  if (!root) return {};
  // Walk back down from the canvas: depth objects lie between it and this one.
  UIPlacement placement = root->RootPlacement();
  for (int level = depth - 1; level >= 0; --level) {
    const Transform* t = &object.transform;
    for (int i = 0; i < level; ++i) t = t->parent();
    placement = placement.Child(t->sceneObject());
  }
  return placement;
}

UIPlacement RectTransform::Placement() const { return PlacementOf(sceneObject()); }

UIRect RectTransform::ScreenRect() const {
  UIPlacement p = Placement();
  if (!p.canvas || p.canvas->renderMode != Canvas::RenderMode::ScreenSpace) return {};
  UIRect r = p.CanvasRect();
  float s = p.canvas->scaleFactor();
  return {r.min * s, r.size * s};
}

std::array<glm::vec3, 4> RectTransform::CornersOf(const UIPlacement& p) {
  const glm::vec2 lo = p.local.min, hi = p.local.max();
  const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
  std::array<glm::vec3, 4> out{};
  if (!p.canvas) return out;
  for (int i = 0; i < 4; ++i) {
    glm::vec2 c = p.ToCanvas(local[i]);
    out[i] = p.canvas->renderMode == Canvas::RenderMode::WorldSpace ? p.canvas->CanvasToWorld(c)
                                                                    : glm::vec3(p.canvas->CanvasToScreen(c), 0);
  }
  return out;
}

std::array<glm::vec3, 4> RectTransform::Corners() const { return CornersOf(Placement()); }

}  // namespace engine
