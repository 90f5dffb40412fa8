/*
 * Connects a collider component to the physics world: enabling adds it to the current world, and
 * disabling or destroying it takes it out of the one it is in. Setters store the value and report
 * it through ShapeChanged, which does nothing while the collider is in no world.
 */
#include "platform/physics/Collider.h"

#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
  if (world) world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool isTrigger) {
  if (trigger == isTrigger) return;
  trigger = isTrigger;
  ShapeChanged();
}

void Collider::SetCenter(glm::vec3 center) {
  if (centre == center) return;
  centre = center;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  frictionValue = friction;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return world ? world->AttachedBody(*this) : nullptr; }

void Collider::OnEnable() {
  // Without a current world the collider simply stays out.
  if (PhysicsWorld* current = PhysicsWorld::Current()) current->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  if (world) world->ColliderChanged(*this);
}

void Collider::Describe(Fields& f) { f("isTrigger", trigger)("center", centre)("friction", frictionValue); }

}  // namespace engine
