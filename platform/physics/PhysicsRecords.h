#pragma once
// What the physics world keeps for each rigid body, collider and joint, on the Bullet side.
// Included only by the sources of platform/physics; everything else sees the components.
//
// A record lives at a fixed address for the life of the world (records are reused, never moved),
// so components and trigger pairs point at them directly. Each registration gets a new serial;
// a pair or a queued call that holds a record also holds the serial it saw, and a record whose
// serial changed (freed, or reused by another collider) is gone for it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class SceneObject;
class Transform;

/// Position, rotation and scale, composed from local values without going through matrices, so
/// that the same transforms always give bitwise the same pose.
struct Pose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  bool operator==(const Pose& other) const {
    return position == other.position && rotation == other.rotation && scale == other.scale;
  }
};

/// The pose of t in the scaled frame of stop (an ancestor of t), or in the world when stop is
/// null or not above t.
Pose ChainPose(const Transform& t, const Transform* stop = nullptr);

inline btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
/// The unscaled frame of a pose.
inline btTransform Frame(const Pose& p) { return btTransform(ToBullet(p.rotation), ToBullet(p.position)); }

/// Bits of a broadphase proxy's filter group; the low five bits hold the layer.
enum ProxyBits : int {
  LayerBits = 31,
  TriggerBit = 1 << 5,
  DynamicBit = 1 << 6,
};
/// Bits of btCollisionObject::getUserIndex2.
enum ObjectBits : int {
  ObjectIsTrigger = 1,
  ObjectIsBody = 2,
};

struct BodyRecord;

struct ColliderRecord {
  enum class Role { Free, Pending, Static, Follower, BodyShape };
  Collider* component = nullptr;
  std::uint32_t serial = 0;
  Role role = Role::Free;
  /// The body it moves with; null for a static collider.
  BodyRecord* body = nullptr;
  int layer = 0;
  bool trigger = false;
  /// Its place in the world's list of static colliders or in its body's lists.
  int listIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  /// The collider's own collision object (static colliders and followers of a body).
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  /// The collider object's pose in its body object's frame (or in the world when static), as last
  /// synced.
  Pose chain;
  /// The shape's frame in the body frame (followers, body shapes) or in the object's frame.
  btTransform frame = btTransform::getIdentity();
};

struct JointRecord {
  Joint* component = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btRigidBody* bodyA = nullptr;
  btRigidBody* bodyB = nullptr;
  bool inWorld = false;
};

struct BodyRecord {
  Rigidbody* component = nullptr;
  std::uint32_t serial = 0;
  int layer = 0;
  /// Parents above the body's object; bodies are written back parents first.
  int depth = 0;
  /// Solid colliders on the body's layer: the body's own shape, ordered by serial.
  std::vector<ColliderRecord*> shapes;
  /// Triggers and solid colliders on other layers, carried along as their own objects.
  std::vector<ColliderRecord*> followers;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  /// The Bullet body's frame in the object's unscaled frame (the single shape's centre).
  btTransform offset = btTransform::getIdentity();
  /// The object's pose as the physics world last saw or wrote it.
  Pose synced;
  bool synced0 = false;
  bool inWorld = false;
  bool dirty = false;
  bool pending = false;
  bool movedByStep = false;
  bool awakeLastStep = false;
  /// The drag and step length the Bullet damping was computed for.
  float dampingFor = -1, dampingStep = 0;
  bool dynamic() const;
};

}  // namespace engine
