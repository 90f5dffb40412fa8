#include "game/characters/MoveScript.h"

#include <glm/gtx/norm.hpp>

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace game {

namespace {

// A vector counts as zero below this squared length.
constexpr float zeroSquared = 1e-10f;
// The walk slows down over its last unit, to this fraction of its speed at the point.
constexpr float slowDownDistance = 1;
constexpr float slowDownSpeed = 0.6f;
// Seconds between two checks of an idle mover's distance from its point.
constexpr float idleCheckTime = 0.25f;

}  // namespace

void MoveScript::Describe(engine::Fields& f) {
  f.Required("MoveData", MoveData).Required("ThisRigidBody", ThisRigidBody)("MoveCollider", MoveCollider);
}

void MoveScript::Awake() {
  static const Data::Move::MoveData defaults;
  if (!MoveData) engine::Log::Debug("content error: MoveScript on \"" + sceneObject().name + "\" has no MoveData; defaults used");
  const Data::Move::MoveData& data = MoveData ? *MoveData : defaults;
  rotationLerpValue = data.RotationLerp;
  stopDistance = data.StopDistance;
  idleDistance = data.IdleDistance;
  idleDirection = data.IdleDirection;
  targetSpeed = data.Speed * engine::Random::Range(0.95f, 1.05f);
  targetRotation = transform().rotation();
}

void MoveScript::Update() { transform().SetRotation(engine::Lerp(transform().rotation(), targetRotation, rotationLerpValue)); }

void MoveScript::MoveTo(glm::vec3 point, FinalState finalState, bool useIdleDirection) {
  StopAllRoutines();
  // A walk that arrives in its first step has already put its final idle routine in MoveCor.
  engine::RoutineHandle walk = StartRoutine(MoveAnim(point, finalState, targetSpeed, useIdleDirection));
  if (walk.IsRunning()) MoveCor = walk;
}

engine::Routine MoveScript::MoveAnim(glm::vec3 targetPoint, FinalState finalState, float speed, bool useIdleDirection) {
  if (ThisRigidBody) ThisRigidBody->SetKinematic(false);
  while (true) {
    glm::vec3 offset = targetPoint - transform().position();
    float distance = glm::length(offset);
    if (distance <= stopDistance) {
      SetVelocity(glm::vec3(0));
      ExecuteFinal(finalState, targetPoint, useIdleDirection);
      co_return;
    }
    float s = speed;
    if (distance <= slowDownDistance) s = speed + (slowDownSpeed * speed - speed) * engine::Clamp01(1 - distance);
    SetVelocity(s * engine::Normalized(offset));
    LookTo(offset);
    co_await waitForPhysicsStep;
  }
}

void MoveScript::Follow(engine::Transform* target) {
  StopAllRoutines();
  MoveCor = StartRoutine(FollowAnim(target));
}

engine::Routine MoveScript::FollowAnim(engine::Transform* target) {
  if (ThisRigidBody) ThisRigidBody->SetKinematic(false);
  while (true) {
    glm::vec3 offset = target->position() - transform().position();
    SetVelocity(targetSpeed * engine::Normalized(offset));
    LookTo(offset);
    co_await waitForPhysicsStep;
  }
}

void MoveScript::WalkToAround(glm::vec3 aroundPoint) {
  StopAllRoutines();
  StartRoutine(WalkAroundAnimation(aroundPoint));
}

engine::Routine MoveScript::WalkAroundAnimation(glm::vec3 aroundPoint) {
  co_await MoveAnim(aroundPoint, FinalState::Idle, targetSpeed, false);
  while (sceneObject().activeInHierarchy()) {
    // Scaling the unit-circle point by another uniform draw gathers wander points towards the centre.
    glm::vec2 p = engine::Random::InsideUnitCircle();
    float r = engine::Random::Range(0.0f, walkAroundMaxDistance);
    // The idle guard of the last stop would hold the body still and pull it back: it ends as the
    // next wander walk begins, the first one included.
    StopRoutine(MoveCor);
    co_await MoveAnim(aroundPoint + glm::vec3(p.x * r, 0, p.y * r), FinalState::Idle, walkSpeed, false);
    co_await engine::WaitSeconds(engine::Random::Range(walkAroundMinDelay, walkAroundMaxDelay));
  }
}

void MoveScript::WalkBack() {
  StopAllRoutines();
  MoveCor = StartRoutine(WalkBackAnimation());
}

engine::Routine MoveScript::WalkBackAnimation() {
  while (true) {
    SetVelocity(transform().forward() * -walkBackSpeed);
    co_await waitForPhysicsStep;
  }
}

void MoveScript::MoveStop(FinalState finalState, bool useIdleDirection) {
  StopAllRoutines();
  ExecuteFinal(finalState, useIdleDirection);
}

void MoveScript::ExecuteFinal(FinalState finalState, bool useIdleDirection) {
  ExecuteFinal(finalState, transform().position(), useIdleDirection);
}

void MoveScript::ExecuteFinal(FinalState finalState, glm::vec3 targetPoint, bool useIdleDirection) {
  if (finalState == FinalState::Lock)
    Lock(useIdleDirection);
  else
    Idle(targetPoint, useIdleDirection);
}

void MoveScript::Lock(bool /*useIdleDirection*/) {
  SetVelocity(glm::vec3(0));
  if (ThisRigidBody) ThisRigidBody->SetKinematic(true);
  LookTo(idleDirection);
}

void MoveScript::Idle(glm::vec3 targetPoint, bool useIdleDirection) {
  StopRoutine(MoveCor);
  MoveCor = StartRoutine(IdleAnim(targetPoint, useIdleDirection));
}

engine::Routine MoveScript::IdleAnim(glm::vec3 targetPoint, bool useIdleDirection) {
  if (ThisRigidBody) ThisRigidBody->SetKinematic(false);
  if (useIdleDirection) LookTo(idleDirection);
  if (ThisRigidBody) ThisRigidBody->Sleep();
  float timer = 0;
  while (true) {
    if (ThisRigidBody && glm::length2(ThisRigidBody->velocity()) >= zeroSquared) ThisRigidBody->SetVelocity(glm::vec3(0));
    timer += engine::Time::fixedDeltaTime();
    if (timer >= idleCheckTime) {
      timer = 0;
      // Walking back ends every routine of this component, this one included.
      if (glm::distance(transform().position(), targetPoint) >= idleDistance)
        MoveTo(targetPoint, FinalState::Idle, useIdleDirection);
    }
    co_await waitForPhysicsStep;
  }
}

void MoveScript::LookTo(glm::vec3 direction) {
  // Only the horizontal part counts; with none (zero, or straight up or down) the facing stays.
  glm::vec3 flat{direction.x, 0, direction.z};
  if (glm::length2(flat) < zeroSquared) return;
  targetRotation = engine::LookRotation(flat, {0, 1, 0}, targetRotation);
}

void MoveScript::LookAt(glm::vec3 point) { LookTo(point - transform().position()); }

void MoveScript::Activate(bool toActiveState) {
  if (!toActiveState) StopAllRoutines();
  SetEnabled(toActiveState);
}

void MoveScript::DeActivate() {
  StopAllRoutines();
  SetEnabled(false);
}

void MoveScript::SetVelocity(glm::vec3 velocity) {
  if (ThisRigidBody) ThisRigidBody->SetVelocity(velocity);
}

}  // namespace game
