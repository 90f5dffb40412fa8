#pragma once
// The Bullet side of PhysicsWorld: the world, the record pools and the step's stages. Included
// only by the sources of platform/physics.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerPairs.h"

namespace engine {

/// Which broadphase pairs exist: the layer matrix; solid pairs only with something dynamic, pairs
/// with a trigger only with something that moves and never within one body. It replaces Bullet's
/// group and mask test.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

/// Bullet's dispatcher, except that the pass over the pairs fetches what each pair reads (its
/// proxies, objects and collider records) a few pairs ahead: in a crowd the pairs far outnumber
/// the objects, and the pass waits on memory more than it computes.
struct PairDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
};

/// The broadphase's pairs, which tell the trigger pairs of each pair they are about to drop. An
/// object taken out of a crowd has its pairs found among the sweep's handles whose boxes overlap
/// its own (the only ones it can pair with), instead of by a pass over every pair of the world.
struct TriggerPairCache : btHashedOverlappingPairCache {
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  /// Calls f with each pair of proxy, or returns false where a pass over every pair costs less.
  template <class F>
  bool ForEachPairOf(btBroadphaseProxy* proxy, F&& f);
  TriggerPairs* triggers = nullptr;
  bt32BitAxisSweep3* sweep = nullptr;
  /// The highest handle the sweep has given out: handles are taken lowest first, so every handle
  /// up to it has been in use.
  unsigned highestHandle = 0;
};

/// The broadphase: an axis sweep over fixed bounds, without the tree it can keep for ray tests (a
/// ray walks every object instead; the game casts few). Its pairs live in a cache of their own, so
/// that a bigger sweep can take over the same cache when the objects outgrow the handles.
struct SweptBroadphase {
  using Sweep = bt32BitAxisSweep3;
  /// Objects a world has room for from the start (about 1.1 MB): a stage's fight needs a few
  /// hundred; the benchmarks' crowd of 2,500 characters with their rag-dolls outgrows it once.
  static constexpr int InitialCapacity = 8192;
  SweptBroadphase();
  /// A sweep over the world's bounds with room for capacity objects, on the shared pair cache.
  std::unique_ptr<Sweep> MakeSweep(int capacity);
  TriggerPairCache pairs;
  int capacity = InitialCapacity;
  std::unique_ptr<Sweep> sweep;
};

/// Bullet's world, with the contact points between colliders whose layers do not touch taken out
/// before the solver sees them. Only a body with solid colliders on several layers (a compound of
/// MixedBit) makes such points: every other pair is kept or dropped whole by the LayerFilter.
/// During the collision pass, the pairs with a trigger go to triggers. An object that would not
/// fit in the sweep's handles moves every object to a sweep of twice the room first.
struct LayeredWorld : SweptBroadphase, btDiscreteDynamicsWorld {
  LayeredWorld(btDispatcher* dispatcher, btConstraintSolver* solver, btCollisionConfiguration* config);
  void performDiscreteCollisionDetection() override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  /// Gives every object a proxy in a sweep with room for capacity objects, which replaces the
  /// current one; the pairs are found again by the next collision pass.
  void Regrow(int capacity);
  /// Mixed bodies in the world; none, and the contacts are not looked at.
  int mixedBodies = 0;
  TriggerPairs* triggers = nullptr;
};

/// A body's collider's volume frame in the body object's unscaled frame, from the world poses of
/// the collider's object and the body's.
btTransform FrameOnBody(const Collider& collider, const Pose& self, const Pose& owner);

/// The broadphase filter group of a static collider's object.
int Group(const ColliderRecord& record);
/// The broadphase filter group of a body.
int Group(const BodyRecord& record);

/// Bullet's up-front pools of contact manifolds and pair algorithms, sized to the game: a stage's
/// crowd keeps a few hundred of each alive, where Bullet's default of 4,096 holds several
/// megabytes nobody uses. Beyond a pool Bullet takes from the heap, so a larger fight still runs.
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config{PoolSizes()};
  PairDispatcher dispatcher{&config};
  btSequentialImpulseConstraintSolver solver;
  LayeredWorld world{&dispatcher, &solver, &config};
  LayerFilter filter;
  TriggerPairs triggers;

  RecordPool<ColliderRecord> colliderPool;
  RecordPool<BodyRecord> bodyPool;
  RecordPool<JointRecord> jointPool;
  std::vector<ColliderRecord*> freeColliders;
  std::vector<BodyRecord*> freeBodies;
  std::vector<JointRecord*> freeJoints;
  /// Colliders without a body; the solid ones have a Bullet object.
  std::vector<ColliderRecord*> statics;
  /// Bodies in Bullet's world; parents before children once sorted.
  std::vector<BodyRecord*> bodies;
  std::vector<JointRecord*> joints;
  /// A record waiting for the next step, with the serial it was queued under: one freed since
  /// (whatever took the record over) is passed by.
  template <class T>
  struct Queued {
    T* record;
    std::uint32_t serial;
  };
  std::vector<Queued<ColliderRecord>> pendingColliders;
  std::vector<Queued<BodyRecord>> pendingBodies;
  /// Shapes a Bullet object may still point at until the pending rebuilds are done.
  std::vector<std::shared_ptr<btCollisionShape>> retired;
  /// Primitive shapes by type and size, so that a crowd of alike colliders points at one shape
  /// instead of a scattered copy each (every collision test reads the shape). A shape stays here
  /// while the world lives, so colliders enabled again and again (rag-doll limbs) find it.
  std::map<std::array<float, 9>, std::shared_ptr<btCollisionShape>> shapeCache;
  /// Working lists of AddBody and RemoveBody (which call out to no component), kept between
  /// calls so that steady play allocates nothing.
  std::vector<SceneObject*> objectScratch;
  std::vector<ColliderRecord*> colliderScratch;
  std::uint32_t nextSerial = 1;
  std::uint32_t changedLayers = 0;
  bool orderDirty = false;
  /// A body was rebuilt or removed, or a joint added, since the joints were last looked at.
  bool jointsDirty = false;

  /// Gives every list of records room for all the records the pools hold, so that in steady play,
  /// with records reused, only a pool's growth allocates.
  void MakeRoom();
  /// The shared shape equal to built (which it then deletes), or built itself, now shared.
  std::shared_ptr<btCollisionShape> Share(btCollisionShape* built);
  ColliderRecord& NewCollider(Collider& component);
  /// Takes the collider out of Bullet and frees its record.
  void FreeCollider(ColliderRecord& record);
  BodyRecord& NewBody(Rigidbody& component);
  void FreeBody(BodyRecord& record);
  void QueueCollider(ColliderRecord& record);
  void QueueBody(BodyRecord& record);

  /// Takes a collider out of Bullet; it waits, unqueued, with its serial kept.
  void Detach(ColliderRecord& record);
  /// Gives a pending collider its place: a shape of the nearest body above it, a trigger carried
  /// by that body, or a static collider.
  void Attach(ColliderRecord& record);
  /// Remakes a body's Bullet shape, mass and flags from its component and colliders.
  void Rebuild(BodyRecord& record);
  void DropConstraint(JointRecord& record);
  /// Puts a body kept out of Bullet's world into it, where its object stands now.
  void Anchor(BodyRecord& record);
  /// The joint's own body when the joint joins two live bodies (each with its Bullet body), and
  /// the connected one through other.
  static BodyRecord* Joined(const Joint& joint, BodyRecord** other = nullptr);
  void UpdateJoints();
  void AddStatic(ColliderRecord& record);
  void RemoveStatic(ColliderRecord& record);
  void AddToWorld(BodyRecord& record);
  void RemoveFromWorld(BodyRecord& record);
  /// Puts the body on the list of bodies the step reads and writes, or takes it off.
  void List(BodyRecord& record, bool listed);
  /// Re-adds a Bullet object with its object's current layer: its cached pairs and manifolds go,
  /// and it is paired anew through the layer filter.
  void Relayer(BodyRecord& record);
  void Relayer(ColliderRecord& record);
  /// Takes the layers of a body's solid colliders from their objects.
  void TakeLayers(BodyRecord& record);
  /// A collider's frame in its body's Bullet frame.
  const btTransform& Follow(ColliderRecord& record);
  /// Makes the frames of the body's colliders on objects below its own that moved relative to it
  /// since their frames were made anew, and moves their volumes in Bullet.
  void FollowChildren(BodyRecord& record);

  /// Step stages, in order.
  void ProcessPending();
  void RefreshLayers();
  /// Also places the triggers carried by bodies where the simulation starts from.
  void ReadPoses(float fixedDeltaTime);
  void WriteBack();
  /// Everything out of Bullet and every record freed, without calls.
  void Clear();
};

}  // namespace engine
