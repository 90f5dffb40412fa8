#pragma once
// The Bullet side of PhysicsWorld: the world, the record pools and the step's stages. Included
// only by the sources of platform/physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/IslandSolver.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerOverlaps.h"
#include "platform/physics/TriggerPairs.h"
#include "platform/physics/TriggerSweep.h"

namespace engine {

class Scene;

/// Which broadphase pairs exist: the layer matrix; solid pairs only with something dynamic, pairs
/// with a trigger only with something that moves and never within one body. It replaces Bullet's
/// group and mask test.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  /// The filter's test of the two proxies' groups and layers alone: false for a pair it keeps out
  /// whatever the objects.
  static bool MayPair(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1);
};

/// Bullet's dispatcher, except that the pass over the pairs fetches what each pair reads (its
/// proxies and objects) a few pairs ahead, and that the pairs with a trigger are decided after the
/// solid ones by a pass of their own, which fetches the colliders' volumes ahead: in a crowd the
/// pairs far outnumber the objects, and the pass waits on memory more than it computes.
struct PairDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
};

/// The broadphase's pairs: the solid ones in Bullet's cache, those with a trigger apart (see
/// TriggerOverlaps), which tell the trigger pairs of each pair they are about to drop. An object
/// taken out of a crowd has its pairs found among the sweep's handles whose boxes overlap its own
/// (the only ones it can pair with), instead of by a pass over every pair of the world.
struct TriggerPairCache : btHashedOverlappingPairCache {
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  /// Drops every pair, each with a trigger told as it goes.
  void DropAll(btDispatcher* dispatcher);
  /// Whether finding a proxy's pairs among the other proxies whose boxes overlap its own costs
  /// less than a pass over the given number of pairs.
  bool ByNeighbours(size_t pairs) const;
  /// Gathers the other proxies whose boxes overlap the proxy's into neighbours.
  void Gather(const btBroadphaseProxy& proxy);
  /// Tells the trigger pairs of a dropped pair with a trigger.
  void Dropped(const TriggerOverlaps::Removed& pair);
  TriggerOverlaps overlaps;
  TriggerPairs* triggers = nullptr;
  TriggerSweep* sweep = nullptr;
  /// Room for as many as the sweep has handles.
  std::vector<btBroadphaseProxy*> neighbours;
};

/// The broadphase: an axis sweep over fixed bounds (TriggerSweep), without the tree it can keep for
/// ray tests (a ray walks every object instead; the game casts few). Its pairs live in a cache of
/// their own, so that a bigger sweep can take over the same cache when the objects outgrow the
/// handles.
struct SweptBroadphase {
  using Sweep = TriggerSweep;
  /// Objects a world has room for from the start (about 1.1 MB): a stage's fight needs a few
  /// hundred; the benchmarks' crowd of 2,500 characters with their rag-dolls outgrows it once.
  static constexpr int InitialCapacity = 8192;
  SweptBroadphase();
  /// A sweep over the world's bounds with room for capacity objects, on the shared pair cache,
  /// which is given room for the neighbours of one.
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
  /// Bullet's pass over the active objects' boxes, passing by each one that Bullet does not move
  /// (a kinematic body, a trigger) standing, shaped and flagged as when this pass last boxed it:
  /// its proxy holds that box still, and the sweep would move nothing (a crowd standing still, the
  /// triggers of a friend at its post).
  void updateAabbs() override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  /// Bullet's solving of the step's islands, with each island's joints found without a walk over
  /// all of them (see IslandSolver).
  void solveConstraints(btContactSolverInfo& info) override;
  /// Bullet's predictive contacts, made only for the bodies with a motion threshold for them (none
  /// in the game): every other body only has its hit fraction reset, without the prediction of
  /// its motion that Bullet works out for each body and then reads only against that threshold.
  void createPredictiveContacts(btScalar timeStep) override;
  /// Gives the object's proxy the box of where it stands now, outside the pass over the boxes.
  void Rebox(btCollisionObject& object);
  /// Gives every object a proxy in a sweep with room for capacity objects, which replaces the
  /// current one; the pairs are found again by the next collision pass.
  void Regrow(int capacity);
  /// Mixed bodies in the world; none, and the contacts are not looked at.
  int mixedBodies = 0;
  /// What the pass over the boxes last boxed an object Bullet does not move from, by the object's
  /// place in the world's list (about 90 bytes for each object the sweep has room for), so that
  /// the pass reads them in order. An entry holds the object it was made for: an object that takes
  /// over another's place (Bullet fills a removed object's place with the last one) finds none.
  /// Adding the object or boxing it elsewhere (Rebox) forgets it.
  struct Boxed {
    btTransform at = btTransform::getIdentity();
    const btCollisionObject* object = nullptr;
    const btCollisionShape* shape = nullptr;
    int flags = 0;
  };
  std::vector<Boxed> boxed;
  TriggerPairs* triggers = nullptr;
  IslandSolver islands;
};

/// A body's collider's volume frame in the body object's unscaled frame, from the world poses of
/// the collider's object and the body's.
btTransform FrameOnBody(const Collider& collider, const Pose& self, const Pose& owner);

/// Fetches the lines of a listed body's record and of its Bullet body that the step's passes read,
/// for a pass over many bodies to ask for ahead of reaching them.
void Fetch(const BodyRecord& record);
/// Fetches the lines of a Bullet object that placing it (setWorldTransform) and boxing it read and
/// write.
void FetchPlaced(const btCollisionObject& object);

/// Makes the collider's below (its body's object is top), and notes what it was made from.
void KeepBelow(ColliderRecord& collider, const Transform& top);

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
  /// A listed body with its key in the order of the list (see ProcessPending).
  struct Ordered {
    std::uint64_t key;
    BodyRecord* record;
  };
  /// Room for sorting the list.
  std::vector<Ordered> order;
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
  /// A Bullet volume and the sizes it was made from.
  struct SharedShape {
    Collider::Size size;
    std::unique_ptr<btCollisionShape> shape;
  };
  /// Every collider's volume, one for each size, ordered by size: a crowd of alike colliders
  /// points at one shape instead of a scattered copy each (every collision test reads the shape).
  /// A shape stays here while the world lives, so colliders enabled again and again (rag-doll
  /// limbs) find it, and no Bullet object outlives the shape it points at.
  std::vector<SharedShape> shapes;
  /// The scene's objects when the world last took its sizes from it.
  size_t sizedFor = 0;
  /// Working lists of AddBody and RemoveBody (which call out to no component), kept between
  /// calls so that steady play allocates nothing.
  std::vector<SceneObject*> objectScratch;
  std::vector<ColliderRecord*> colliderScratch;
  std::uint32_t nextSerial = 1;
  std::uint32_t changedLayers = 0;
  bool orderDirty = false;
  /// Joints to look at before the next step, and those that found no two live bodies.
  std::vector<JointRecord*> changedJoints;
  std::vector<JointRecord*> waitingJoints;
  /// A body was rebuilt since the joints were last looked at: the waiting ones may join now.
  bool bodiesRebuilt = false;

  /// Gives every list of records room for all the records the pools hold, so that in steady play,
  /// with records reused, only a pool's growth allocates.
  void MakeRoom();
  /// Gives the pools a record for each rigid body, collider and joint of the scene, enabled or
  /// not (the objects a scene keeps in reserve included), and makes the volumes of its colliders:
  /// enabling and disabling them later allocates nothing. Done again only when the scene grew.
  void TakeSizes(Scene& scene);
  /// The shared volume of that size, made the first time.
  btCollisionShape* Share(const Collider::Size& size);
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
  /// Puts the joint on the list to look at before the next step.
  void QueueJoint(JointRecord& record);
  /// Queues every joint on the body's list; with forget, also takes them off it.
  void QueueJointsOf(BodyRecord& record, bool forget);
  /// Takes the joint off its bodies' lists of joints, or off the waiting ones.
  void Unlist(JointRecord& record);
  /// Looks at the queued joints (and, after a body was rebuilt, the waiting ones) in the order of
  /// the list of joints: each makes, keeps or drops its constraint.
  void UpdateJoints();
  void UpdateJoint(JointRecord& record);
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
  /// Also copies every body's velocities in Bullet's world to its component (see Mirror).
  void WriteBack();
  /// Copies the Bullet body's velocities to the component, which answers for them from there.
  static void Mirror(BodyRecord& record);
  /// Everything out of Bullet and every record freed, without calls.
  void Clear();
};

}  // namespace engine
