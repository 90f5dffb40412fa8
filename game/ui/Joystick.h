#pragma once
// The floating joystick. A touch anywhere in its area shows the background under the finger;
// dragging moves the handle up to Radius away, and the offset becomes a steering direction on the
// ground plane and a strength from 0 to 1, published in static fields for the player. The first
// touch after a scene load starts the game.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace game {

class Joystick : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  /// Steering direction on the ground plane, unit length; kept when the finger lifts.
  static glm::vec3 moveDirection;
  /// Handle distance from the centre over Radius: 0 at rest, 1 at the rim.
  static float speedMagnitude;
  /// From pointer down to pointer up.
  static bool isPressed;
  static Joystick* instance;

  float Radius = 100;
  engine::RectTransform* BackgroundRectTR = nullptr;
  engine::RectTransform* HandleRectTR = nullptr;
  engine::Image* BackgroundImage = nullptr;
  /// Handle scale over the appear routine's time fraction.
  engine::AnimationCurve AppearAC;
  /// Reference width of the canvas in canvas units.
  float targetWidth = 1080;

  void Awake() override;
  void OnDestroy() override;
  /// First frame: zeroes the output and measures the screen.
  void Start() override;
  void Describe(engine::Fields& f) override;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

  /// Hides the joystick (no touches reach it) and zeroes its output.
  void Lock();
  /// Shows the joystick again with zeroed output.
  void UnLock();

  /// Canvas units per screen pixel, measured on the first frame.
  float PositionScale() const { return positionScale; }

 private:
  void StartAnim(bool appear);
  engine::Routine AppearAnim();
  engine::Routine DisappearAnim();

  glm::vec2 startPos{0};
  glm::vec2 curPos{0};
  glm::vec2 handlePos{0};
  float positionScale = 1;
  engine::SceneObject* backGroundGO = nullptr;
  glm::vec4 backgroundColor{1};
  engine::RoutineHandle animCor;
};

}  // namespace game
