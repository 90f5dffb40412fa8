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
#include <optional>
#include <vector>

#include "platform/physics/PrimitiveOverlap.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class Transform;
class SceneObject;

/// Position, rotation and scale, composed from local values without going through matrices, so
/// that the same transforms always give bitwise the same pose.
struct Pose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  bool operator==(const Pose& other) const = default;
};

/// The world pose of t.
Pose WorldPose(const Transform& t);
/// The pose of t relative to top, an object above it (composed from the local values between).
Pose PoseBelow(const Transform& t, const Transform& top);

/// World poses for a pass over many objects, keeping the pose of the last parent asked for:
/// objects side by side under one parent (a rag-doll's limbs, a crowd under its group) compose on
/// it instead of each walking up to the root. The poses are WorldPose's, bit for bit, as long as
/// the kept parent and everything above it stay as they were when it was kept.
class ParentPoses {
 public:
  /// WorldPose(t).
  Pose Of(const Transform& t);

 private:
  const Transform* parent = nullptr;
  Pose pose;
};

inline btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
/// The unscaled frame of a pose.
inline btTransform Frame(const Pose& p) { return btTransform(ToBullet(p.rotation), ToBullet(p.position)); }

/// Bits of a broadphase proxy's filter group; the low five bits hold the layer.
enum ProxyBits : int {
  LayerBits = 31,
  /// A dynamic body: pairs with everything its layer touches.
  DynamicBit = 1 << 6,
  /// A body whose solid colliders sit on more than one layer: the low bits hold its first
  /// collider's layer, and its BodyRecord (the object's user pointer) all of them.
  MixedBit = 1 << 7,
  /// A body without solid colliders: pairs with nothing.
  NoShapeBit = 1 << 8,
  /// A trigger's object: pairs with what its layer touches (the near callback decides), never
  /// with its own body's colliders.
  TriggerBit = 1 << 9,
  /// A body, or a trigger carried by one: what is not a static collider.
  MovesBit = 1 << 10,
  /// A body of several solid colliders (see ObjectIsCompound).
  CompoundBit = 1 << 11,
};

/// A collision object's user pointer is the ColliderRecord it stands for and its user index 3 that
/// record's serial, except on a body made of several colliders (user index 2 ObjectIsCompound),
/// whose user pointer is its BodyRecord.
constexpr int ObjectIsCompound = 2;

struct BodyRecord;
struct JointRecord;

struct ColliderRecord {
  enum class Role { Free, Pending, Static, Follower, BodyShape };
  // What the step reads of every collider comes first, in two cache lines.
  /// The volume's frame in its body's Bullet frame, and the body build it was made for.
  btTransform follow = btTransform::getIdentity();
  std::uint32_t followBuild = 0;
  std::uint32_t serial = 0;
  /// The component's object.
  SceneObject* holder = nullptr;
  /// Shared by every collider with the same primitive and owned by the world's table of shapes
  /// (see PhysicsWorld::Impl::Share).
  btCollisionShape* shape = nullptr;
  int layer = 0;
  bool trigger = false;
  /// Its place in the world's pool of records, kept when the record is reused: an index for data
  /// kept beside the records (its volume for the trigger pass, see TriggerOverlaps).
  std::uint32_t slot = 0;
  Collider* component = nullptr;
  /// The body it moves with; null for a static collider.
  BodyRecord* body = nullptr;
  Role role = Role::Free;
  bool queued = false;
  /// The collider's own collision object (static colliders and triggers).
  std::unique_ptr<btCollisionObject> object;
  /// Its place in the world's list of static colliders.
  int listIndex = -1;
  /// The object's pose as last read (static colliders).
  Pose synced;
  /// The volume's frame in its body object's unscaled frame (followers, body shapes) or in its own
  /// object's unscaled frame (static colliders).
  btTransform frame = btTransform::getIdentity();
  /// For a collider on an object below its body's: that object's pose relative to the body's
  /// object when frame was made, so that moving it relative to the body is seen.
  Pose below;
  /// For one right under its body's object, with below free of NaN: that object's local values
  /// below was made from. While they stay, below does too, and is not composed again.
  Pose belowFrom;
  bool belowKept = false;
};

struct alignas(64) BodyRecord {
  /// Room for a character's colliders from the start, so that a record that held a limb takes a
  /// character's body without growing its lists.
  BodyRecord();
  // What the step reads of every body comes first, in as few cache lines as hold it (up to
  // build); a record starts a cache line.
  /// The Bullet body's frame in the object's unscaled frame (the single shape's centre).
  btTransform offset = btTransform::getIdentity();
  /// The component's object.
  SceneObject* holder = nullptr;
  Rigidbody* component = nullptr;
  /// The object's pose as the physics world last saw or wrote it.
  Pose synced;
  /// Solid colliders that make the body's shape, ordered by serial.
  std::vector<ColliderRecord*> shapes;
  /// Triggers carried along (placed with the body before each step).
  std::vector<ColliderRecord*> followers;
  /// Some of its colliders are on objects below its own; the step checks whether they moved.
  bool carriesChildren = false;
  /// In Bullet's world. A kinematic body without colliders touches nothing and nothing moves it:
  /// it stays out (a rag-doll's limbs while their character lives), unless a joint ties it to a
  /// dynamic body.
  bool inWorld = false;
  /// Dynamic and frozen in rotation at the last rebuild (the step reads these without the
  /// component).
  bool wasDynamic = false, frozen = false;
  /// The Bullet damping is to be computed again from the component's drags (it was rebuilt, or a
  /// drag was set), and the step length it was last computed for.
  bool dampingStale = true;
  float dampingStep = 0;
  /// Bumped at every rebuild, so that joints know to rebuild too.
  std::uint32_t build = 0;
  /// Joints whose Bullet constraint holds this body.
  std::vector<JointRecord*> constraints;
  /// Joints that found this body as one of their two when last looked at (see JointRecord).
  std::vector<JointRecord*> joints;
  std::uint32_t serial = 0;
  /// The layer its Bullet object touches on: its first solid collider's (each solid collider
  /// touches on its own object's layer), and every layer its solid colliders sit on, one bit each.
  int layer = 0;
  std::uint32_t layers = 0;
  /// Its solid colliders sit on more than one layer (see MixedBit).
  bool mixed = false;
  bool queued = false;
  bool dirty = false;
  /// Parents above the body's object; bodies are written back parents first.
  int depth = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;
  int listIndex = -1;
  /// The Bullet body itself, made at the first rebuild; kept inside the record so that a body's
  /// record and Bullet's data lie together, body after body.
  std::optional<btRigidBody> body;
};

/// The collider of one side of a contact or ray hit: the object's own collider, or for a body of
/// several colliders the one that made the point (childIndex is the compound child).
inline ColliderRecord* SideCollider(const btCollisionObject* object, int childIndex) {
  if (!(object->getUserIndex2() & ObjectIsCompound)) return static_cast<ColliderRecord*>(object->getUserPointer());
  auto* body = static_cast<BodyRecord*>(object->getUserPointer());
  if (childIndex < 0 || childIndex >= static_cast<int>(body->shapes.size())) return nullptr;
  return body->shapes[static_cast<size_t>(childIndex)];
}

/// Records in blocks, at fixed addresses, in the order they were made: a crowd's records lie
/// together in memory whatever else the heap holds.
template <class T>
class RecordPool {
 public:
  T& emplace_back() {
    if (count == capacity()) blocks.push_back(std::make_unique<T[]>(BlockSize));
    T& record = (*this)[count];
    ++count;
    return record;
  }
  /// Makes the blocks for n records, so that the pool reaches n without growing.
  void reserve(size_t n) {
    blocks.reserve((n + BlockSize - 1) / BlockSize);
    while (capacity() < n) blocks.push_back(std::make_unique<T[]>(BlockSize));
  }
  size_t size() const { return count; }
  /// Records the pool holds without growing.
  size_t capacity() const { return blocks.size() * BlockSize; }
  T& operator[](size_t i) { return blocks[i / BlockSize][i % BlockSize]; }
  const T& operator[](size_t i) const { return blocks[i / BlockSize][i % BlockSize]; }
  void clear() {
    blocks.clear();
    count = 0;
  }

 private:
  static constexpr size_t BlockSize = 64;
  std::vector<std::unique_ptr<T[]>> blocks;
  size_t count = 0;
};

/// A joint is looked at again only when it is added, or when one of the bodies it found when last
/// looked at is rebuilt or removed: it is on those two bodies' lists of joints (own, connected),
/// or, when it found no two live bodies, on the world's list of waiting joints, which are looked at
/// again whenever any body is rebuilt.
struct JointRecord {
  Joint* component = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRecord* bodyA = nullptr;
  BodyRecord* bodyB = nullptr;
  std::uint32_t serialA = 0, serialB = 0, buildA = 0, buildB = 0;
  int listIndex = -1;
  /// The bodies whose lists of joints it is on.
  BodyRecord* own = nullptr;
  BodyRecord* connected = nullptr;
  bool waiting = false;
  /// On the world's list of joints to look at before the next step.
  bool queued = false;
};

}  // namespace engine
