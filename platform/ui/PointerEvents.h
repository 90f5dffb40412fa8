#pragma once
// The pointer handlers a component can implement, and what they are told.
//
// A press goes to the topmost raycast graphic under the pointer; each kind of handler is looked
// for on that graphic's object, then on its ancestors, and the nearest live one gets the call.
// Drag and up go to the handlers of the pressed graphic wherever the pointer is by then; a click
// follows the up when the release is over a graphic whose nearest click handler is the same.
#include <glm/vec2.hpp>

namespace engine {

class SceneObject;

struct PointerEventData {
  /// Screen position in pixels, origin lower-left, y up.
  glm::vec2 position{0};
  /// Where the press began.
  glm::vec2 pressPosition{0};
  /// Movement since the previous event of this pointer.
  glm::vec2 delta{0};
  int pointerId = 0;
  /// The object of the graphic the press hit.
  SceneObject* pressObject = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  /// A press began on this element.
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  /// The pointer that pressed this element moved.
  virtual void OnDrag(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  /// The pointer that pressed this element was released, wherever it is.
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  /// A press on this element was released over it.
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine
