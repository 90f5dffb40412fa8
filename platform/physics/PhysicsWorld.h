#pragma once
// The physics system: one Bullet world per scene, fed by the Rigidbody, Collider and Joint
// components, stepped once per physics tick.
//
// A step, in order: structural changes since the last step (colliders enabled or reshaped, bodies
// added or switched, joints made), layer switches, then poses read from the transforms of
// everything that did not move by itself (a changed pose moves the Bullet object, and triggers
// carried by bodies are placed with them), the simulation (whose collision pass also decides the
// pairs with a trigger as things stood when it began), moved bodies written back to their
// transforms (parents before children), and last the trigger calls (see TriggerPairs). Disabling
// takes a collider, body or joint out of the Bullet world at once.
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(const EngineOptions& options);
  ~PhysicsWorld() override;

  /// The physics world of the running engine, or nullptr.
  static PhysicsWorld* Current();

  /// One simulation step of fixedDeltaTime, then the trigger calls.
  void PhysicsStep(float fixedDeltaTime) override;
  /// Drops every body, collider and trigger pair without calls; the next scene starts afresh.
  void SceneUnloading() override;

  /// Counts for tests and benchmarks. A joint is active when it joins two live bodies: it holds
  /// them as soon as one of them is dynamic.
  struct Stats {
    int bodies = 0, colliders = 0, joints = 0, jointsActive = 0, triggerPairs = 0;
    /// Bullet objects the broadphase has room for before it grows.
    int broadphaseRoom = 0;
  };
  Stats stats() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  friend class Physics;
  struct Impl;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  Rigidbody* AttachedBody(const Collider& collider) const;
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyChanged(Rigidbody& body);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void LayerPairChanged(int a, int b);
  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask);

  std::unique_ptr<Impl> impl;
};

/// Makes this subsystem's component types known to content.
void RegisterPhysicsTypes();

}  // namespace engine
