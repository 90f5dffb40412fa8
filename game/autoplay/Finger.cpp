/*
 * Turns wanted ground directions into pointer events. The first Steer queues a Down at an anchor,
 * and each drag is a Move measured from that anchor. Later calls first compare the previous drag
 * with the joystick's result to update the turn, which outlasts Lift and Forget.
 */
#include "game/autoplay/Finger.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

float Finger::Yaw(glm::vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

void Finger::Steer(glm::vec3 direction) {
  Joystick* joystick = Joystick::instance;
  if (!joystick || !joystick->sceneObject().activeInHierarchy()) return;
  direction = Flat(direction);
  // Below 0.0001 units there is no usable yaw, so the previous drag stays in force.
  if (glm::dot(direction, direction) < 1e-8f) return;
  // What the joystick made of the last drag tells how it turns drags into steering.
  if (pressed && Joystick::isPressed && glm::dot(lastDrag, lastDrag) > 0) turn = Yaw(Joystick::moveDirection) - Yaw(lastDrag);
  if (!pressed) {
    const auto* area = joystick->sceneObject().GetComponent<engine::RectTransform>();
    const engine::UIRect rect = area->ScreenRect();
    // Where a thumb rests: in the middle, a fifth of the area up from its lower edge.
    anchor = {rect.center().x, rect.min.y + rect.size.y * 0.2f};
    engine::PointerQueue::Push({engine::PointerInput::Kind::Down, anchor, SteerPointer});
    pressed = true;
  }
  const float pixelsPerUnit = 1.0f / std::max(joystick->PositionScale(), 1e-6f);
  // A direction 0.75 units long pushes half the radius; under 0.45 units the push stays at 0.3 of
  // it.
  const float push = joystick->Radius * pixelsPerUnit * std::clamp(glm::length(direction) / 1.5f, 0.3f, 1.0f);
  // If a drag at yaw 0 steered to yaw 30, turn is 30, and a wanted yaw of 90 needs a drag at yaw
  // 60.
  lastDrag = engine::RotateAboutY(engine::Normalized(direction), -turn);
  engine::PointerQueue::Push({engine::PointerInput::Kind::Move, anchor + glm::vec2(lastDrag.x, lastDrag.z) * push, SteerPointer});
}

void Finger::Lift() {
  if (!pressed) return;
  engine::PointerQueue::Push({engine::PointerInput::Kind::Up, anchor, SteerPointer});
  pressed = false;
}

void Finger::Tap(glm::vec2 position) {
  engine::PointerQueue::Push({engine::PointerInput::Kind::Down, position, TapPointer});
  engine::PointerQueue::Push({engine::PointerInput::Kind::Up, position, TapPointer});
}

// Unlike Lift, this queues no Up.
void Finger::Forget() { pressed = false; }

}  // namespace game
