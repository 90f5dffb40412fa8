#pragma once
// A simulated body. The physics step moves it and writes its object's world position and
// rotation; moving the object through its transform moves the body at the next step (a kinematic
// body follows its transform and is never moved by the simulation). Its shape is made of the
// colliders on its object and below it (see Collider).
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class PhysicsWorld;
struct BodyRecord;

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  /// World-space linear velocity in units per second. Setting a non-zero velocity keeps the body
  /// awake until a zero velocity is set; setting zero lets it fall asleep once it rests.
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 velocity);
  /// World-space angular velocity in radians per second.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);

  /// A kinematic body follows its transform, pushes dynamic bodies and is not pushed itself.
  bool isKinematic() const { return kinematic; }
  void SetKinematic(bool isKinematic);
  /// Linear drag: each physics step divides the velocity by (1 + drag × step length).
  float drag() const { return linearDrag; }
  void SetDrag(float drag);
  float angularDrag() const { return rotationDrag; }
  void SetAngularDrag(float drag);
  float mass() const { return bodyMass; }
  void SetMass(float mass);
  bool useGravity() const { return gravity; }
  void SetUseGravity(bool useGravity);
  /// A body with frozen rotation is never turned by the simulation (characters stay upright);
  /// its rotation still follows its transform.
  bool freezeRotation() const { return frozenRotation; }
  void SetFreezeRotation(bool freeze);

  /// Stops the body and puts it to sleep until something touches it or a velocity is set.
  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void Describe(Fields& fields) override;

 private:
  friend class PhysicsWorld;
  void Changed();
  /// Tells the physics world to take the drags again at the next step.
  void DragChanged();

  glm::vec3 storedVelocity{0};
  glm::vec3 storedAngularVelocity{0};
  /// The Bullet body's velocities, copied here by the physics world whenever they may change (the
  /// body made, a step, a velocity set), so that reading them needs nothing but the component;
  /// held while the body has its Bullet body (simulated).
  glm::vec3 simulatedVelocity{0};
  glm::vec3 simulatedAngularVelocity{0};
  bool simulated = false;
  bool kinematic = false;
  float linearDrag = 0;
  float rotationDrag = 0.05f;
  float bodyMass = 1;
  bool gravity = true;
  bool frozenRotation = false;
  BodyRecord* record = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace engine
