#pragma once
// The root of a UI tree. A screen-space canvas covers the screen and is measured in canvas units,
// scaled so that its width is always referenceWidth units; a world-space canvas is a rectangle
// in the world, laid out by its own RectTransform and placed by its object's transform.
//
// Canvases draw in sortingOrder, then in hierarchy order. A canvas below another canvas is part
// of the outer tree and lays out like any element. Only screen-space canvases take pointer input.
#include <array>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Camera;

class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpace;
  /// Width of a screen-space canvas in canvas units, whatever the screen.
  float referenceWidth = 1080;
  /// Higher draws later, over lower.
  int sortingOrder = 0;
  /// The camera a world-space canvas is seen through; set by code. When null, a renderer uses the
  /// camera on worldCameraObject (authored as "worldCamera"), else the main camera.
  Camera* worldCamera = nullptr;
  SceneObject* worldCameraObject = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// Screen pixels per canvas unit (screen space); 1 for world space.
  float scaleFactor() const;
  /// The canvas's size in canvas units.
  glm::vec2 size() const;
  /// The placement of the canvas's own object: the whole canvas, lower-left at the canvas
  /// origin (screen space), or its RectTransform's rectangle about its pivot (world space).
  UIPlacement RootPlacement() const;
  /// Canvas units to screen pixels (screen space).
  glm::vec2 CanvasToScreen(glm::vec2 p) const { return p * scaleFactor(); }
  /// Canvas units to a world position (world space).
  glm::vec3 CanvasToWorld(glm::vec2 p) const;
  /// No canvas above this one.
  bool isRootCanvas() const;

  /// Every awoken canvas not yet destroyed, in creation order.
  static const std::vector<Canvas*>& All();
};

inline std::array<std::pair<Canvas::RenderMode, const char*>, 2> EnumNames(Canvas::RenderMode) {
  return {{{Canvas::RenderMode::ScreenSpace, "ScreenSpace"}, {Canvas::RenderMode::WorldSpace, "WorldSpace"}}};
}

}  // namespace engine
