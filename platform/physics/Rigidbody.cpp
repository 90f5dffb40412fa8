/*
 * Carries a component's settings and velocities to its Bullet body, which exists only while the
 * record holds one. A velocity goes to a stored copy and, for a dynamic body, also to Bullet and
 * to the simulated copy, so reading it never asks Bullet. Mass, gravity, kinematic and freeze
 * setters report through Changed to the physics world, while a drag only marks the record stale.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Null both without a record and while the record has no body yet, so callers need one check.
btRigidBody* BulletBody(BodyRecord* record) { return record && record->body ? &*record->body : nullptr; }
}  // namespace

Rigidbody::~Rigidbody() {
  if (world) world->RemoveBody(*this);
}

// A kinematic body, or one without a Bullet body, reports the value last set instead of a
// simulated one.
glm::vec3 Rigidbody::velocity() const { return simulated && !kinematic ? simulatedVelocity : storedVelocity; }

void Rigidbody::SetVelocity(glm::vec3 velocity) {
  storedVelocity = velocity;
  btRigidBody* body = BulletBody(record);
  if (!body || kinematic) return;
  body->setLinearVelocity(ToBullet(velocity));
  // Mirrored at once, so a read before the next step already gives the new value.
  simulatedVelocity = velocity;
  // A body driven by velocity stays awake while it is told to move; once told to stop it may
  // fall asleep again when it rests.
  if (velocity != glm::vec3(0)) {
    if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
    // Idle time gathered earlier must not count towards sleeping once the state returns to
    // ACTIVE_TAG.
    body->setDeactivationTime(0);
  } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
    // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so the state has to be
    // forced.
    body->forceActivationState(ACTIVE_TAG);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return simulated && !kinematic ? simulatedAngularVelocity : storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
  storedAngularVelocity = velocity;
  btRigidBody* body = BulletBody(record);
  if (!body || kinematic) return;
  body->setAngularVelocity(ToBullet(velocity));
  simulatedAngularVelocity = velocity;
  // Only wakes the body: unlike a linear velocity, a spin does not hold it awake afterwards.
  if (velocity != glm::vec3(0)) body->activate(true);
}

void Rigidbody::SetKinematic(bool isKinematic) {
  if (kinematic == isKinematic) return;
  if (isKinematic) {
    // The getters switch to the stored values once kinematic is set, so these are cleared to make
    // the body read as at rest.
    storedVelocity = glm::vec3(0);
    storedAngularVelocity = glm::vec3(0);
  }
  kinematic = isKinematic;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  // A negative drag would make the step's divisor (1 + drag × step length) less than 1 and speed
  // the body up.
  linearDrag = drag < 0 ? 0 : drag;
  DragChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
  rotationDrag = drag < 0 ? 0 : drag;
  DragChanged();
}

void Rigidbody::DragChanged() {
  if (record) record->dampingStale = true;
}

void Rigidbody::SetMass(float mass) {
  if (bodyMass == mass) return;
  bodyMass = mass;
  Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (gravity == useGravity) return;
  gravity = useGravity;
  Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  if (frozenRotation == freeze) return;
  frozenRotation = freeze;
  Changed();
}

void Rigidbody::Sleep() {
  // Cleared before the early return, so a kinematic or bodiless component reads zero too.
  storedVelocity = storedAngularVelocity = glm::vec3(0);
  btRigidBody* body = BulletBody(record);
  if (!body || kinematic) return;
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  simulatedVelocity = simulatedAngularVelocity = glm::vec3(0);
  // Forced because an earlier SetVelocity may have left the body in DISABLE_DEACTIVATION.
  body->forceActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* body = BulletBody(record);
  return body && !kinematic && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = BulletBody(record); body && !kinematic) body->activate(true);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* current = PhysicsWorld::Current()) current->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world) world->RemoveBody(*this);
}

void Rigidbody::Changed() {
  if (world) world->BodyChanged(*this);
}

void Rigidbody::Describe(Fields& f) {
  f("mass", bodyMass)("drag", linearDrag)("angularDrag", rotationDrag)("useGravity", gravity)("isKinematic", kinematic)(
      "freezeRotation", frozenRotation);
  if (f.reading() && bodyMass <= 0) f.Error("expected a mass above 0");
  if (f.reading() && (linearDrag < 0 || rotationDrag < 0)) f.Error("expected a drag of 0 or more");
  // Reading fills the fields directly, past the setters, so the damping is marked stale here.
  if (f.reading()) DragChanged();
}

}  // namespace engine
