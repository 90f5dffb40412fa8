#pragma once
// The movement component of every character that walks by itself. It moves its rigid body by
// setting the velocity once per physics tick and turns the character by easing towards a target
// rotation once per frame. MoveTo, Follow, WalkToAround, WalkBack and MoveStop first end every
// movement routine of the component, so at most one command is in force at a time.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/flow/data/MoveData.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class MoveScript : public engine::Component {
 public:
  /// What a walk ends in.
  enum class FinalState : std::int32_t { Idle = 0, Lock = 1 };

  static constexpr float walkSpeed = 0.5f;
  static constexpr float walkBackSpeed = 0.3f;
  static constexpr float walkAroundMaxDistance = 1;
  static constexpr float walkAroundMinDelay = 2;
  static constexpr float walkAroundMaxDelay = 6;

  const Data::Move::MoveData* MoveData = nullptr;
  engine::Rigidbody* ThisRigidBody = nullptr;
  /// The body's collider; authored for completeness, no operation uses it.
  engine::Collider* MoveCollider = nullptr;

  float targetSpeed = 0;
  float rotationLerpValue = 0;
  float stopDistance = 0;
  float idleDistance = 0;
  glm::quat targetRotation{1, 0, 0, 0};
  glm::vec3 idleDirection{0, 0, 1};
  /// The current walk, follow, walk-back or idle routine.
  engine::RoutineHandle MoveCor;
  /// The one wait for the next physics tick, made at creation and reused by every routine.
  engine::WaitAwaiter waitForPhysicsStep = engine::NextPhysicsTick();

  /// Creation: copies the tuning from MoveData and draws this mover's speed.
  void Awake() override;
  /// Every frame: eases the rotation towards targetRotation by rotationLerpValue.
  void Update() override;
  void Describe(engine::Fields& f) override;

  /// Walks to point at targetSpeed, then finalState there.
  void MoveTo(glm::vec3 point, FinalState finalState, bool useIdleDirection);
  /// Follows target until the next command.
  void Follow(engine::Transform* target);
  /// Walks to aroundPoint, then wanders within walkAroundMaxDistance of it.
  void WalkToAround(glm::vec3 aroundPoint);
  /// Backs away at walkBackSpeed until the next command.
  void WalkBack();
  /// Ends all movement, then finalState at the current position.
  void MoveStop(FinalState finalState, bool useIdleDirection);
  /// Stands guarding targetPoint; replaces only the routine in MoveCor.
  void Idle(glm::vec3 targetPoint, bool useIdleDirection);
  /// Stops dead, becomes kinematic and faces idleDirection.
  void Lock(bool useIdleDirection);
  /// Faces the horizontal part of direction; a zero direction changes nothing.
  void LookTo(glm::vec3 direction);
  /// Faces point (horizontally).
  void LookAt(glm::vec3 point);
  /// Switches the component on or off; off ends all movement first.
  void Activate(bool toActiveState);
  /// Ends all movement and switches the component off.
  void DeActivate();

 private:
  engine::Routine MoveAnim(glm::vec3 targetPoint, FinalState finalState, float speed, bool useIdleDirection);
  engine::Routine FollowAnim(engine::Transform* target);
  engine::Routine WalkAroundAnimation(glm::vec3 aroundPoint);
  engine::Routine WalkBackAnimation();
  engine::Routine IdleAnim(glm::vec3 targetPoint, bool useIdleDirection);
  void ExecuteFinal(FinalState finalState, bool useIdleDirection);
  void ExecuteFinal(FinalState finalState, glm::vec3 targetPoint, bool useIdleDirection);
  void SetVelocity(glm::vec3 velocity);
};

}  // namespace game
