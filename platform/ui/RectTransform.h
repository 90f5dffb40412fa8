#pragma once
// The layout rectangle of a UI element, placed inside its parent's rectangle by anchors.
//
// The anchors pick a region of the parent's rectangle (0,0 its lower-left, 1,1 its upper-right);
// the element's size is that region's size plus sizeDelta; anchoredPosition is the offset from
// the anchor reference point (the region's point at the pivot fraction) to the element's pivot.
// The object's transform localScale scales the element about its pivot, children included, and
// its localPosition (x, y) moves the element from its laid-out place in its parent's units, so
// code can slide or place elements without touching their layout; local rotation is not used.
#include <array>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UIRect.h"

namespace engine {

class Canvas;
class RectTransform;

/// Where an element sits: its rectangle in its own units (origin at its pivot) and the mapping
/// p -> offset + scale * p from those units into its canvas's units.
struct UIPlacement {
  const Canvas* canvas = nullptr;
  UIRect local;
  glm::vec2 offset{0};
  glm::vec2 scale{1};

  glm::vec2 ToCanvas(glm::vec2 p) const { return offset + scale * p; }
  /// The local rectangle in canvas units (a negative scale flips it, the result is never negative).
  UIRect CanvasRect() const;
  /// The placement of a child object inside this one (an object without a RectTransform takes
  /// this rectangle as it is).
  UIPlacement Child(const SceneObject& child) const;
  /// The same, with the child's RectTransform (or nullptr) already looked up.
  UIPlacement Child(const SceneObject& child, const RectTransform* layout) const;
};

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100};

  void Describe(Fields& f) override;

  /// The placement of this element in its canvas; canvas is nullptr when no canvas is above it.
  UIPlacement Placement() const;
  /// The rectangle in the element's own units, origin at its pivot.
  UIRect rect() const { return Placement().local; }
  /// The rectangle in canvas units.
  UIRect CanvasRect() const { return Placement().CanvasRect(); }
  /// The rectangle in screen pixels (origin lower-left) on a screen-space canvas; an empty
  /// rectangle at the origin on a world-space canvas or outside any canvas.
  UIRect ScreenRect() const;
  /// Corners lower-left, upper-left, upper-right, lower-right: world positions on a world-space
  /// canvas, screen pixels (z = 0) on a screen-space canvas.
  std::array<glm::vec3, 4> Corners() const;

  /// The placement of an object inside the canvas its parent chain leads to.
  static UIPlacement PlacementOf(const SceneObject& object);
  /// Corners of a placement's rectangle (see Corners).
  static std::array<glm::vec3, 4> CornersOf(const UIPlacement& placement);
};

}  // namespace engine
