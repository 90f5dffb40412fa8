#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PrimitiveOverlap.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

/// Colliders a body record's lists have room for from the start.
constexpr size_t RecordListReserve = 8;

/// The sweep's bounds, well beyond every scene. An object outside them still pairs right: its box
/// is clamped to the bounds, so it only pairs with more of the others there than it touches.
const btVector3 SweepLow(-2000, -500, -2000);
const btVector3 SweepHigh(2000, 500, 2000);

/// Removes every pair, with its collision algorithm and manifold, in one pass.
struct DropEvery : btOverlapCallback {
  bool processOverlap(btBroadphasePair&) override { return true; }
};

template <class T>
void SwapRemove(std::vector<T*>& list, T& record) {
  auto index = static_cast<size_t>(record.listIndex);
  list[index] = list.back();
  list[index]->listIndex = record.listIndex;
  list.pop_back();
  record.listIndex = -1;
}

}  // namespace

BodyRecord::BodyRecord() {
  shapes.reserve(RecordListReserve);
  followers.reserve(RecordListReserve);
  constraints.reserve(RecordListReserve);
  joints.reserve(RecordListReserve);
}

int Group(const ColliderRecord& r) { return (r.layer & LayerBits) | (r.trigger ? TriggerBit : 0) | (r.body ? MovesBit : 0); }

int Group(const BodyRecord& r) {
  return (r.layer & LayerBits) | (r.mixed ? MixedBit : 0) | (r.component->isKinematic() ? 0 : DynamicBit) |
         (r.shapes.empty() ? NoShapeBit : 0) | (r.shapes.size() > 1 ? CompoundBit : 0) | MovesBit;
}

namespace {
/// The layers a proxy's colliders sit on, one bit each.
std::uint32_t LayersOf(const btBroadphaseProxy* proxy) {
  int group = proxy->m_collisionFilterGroup;
  if (!(group & MixedBit)) return 1u << (group & LayerBits);
  return static_cast<const BodyRecord*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer())->layers;
}

/// Every layer that one of layers touches.
std::uint32_t TouchedBy(std::uint32_t layers) {
  std::uint32_t touched = 0;
  for (int layer = 0; layers; ++layer, layers >>= 1)
    if (layers & 1u) touched |= Physics::LayerCollisionMask(layer);
  return touched;
}

bool Touch(const ColliderRecord* a, const ColliderRecord* b) {
  return a && b && (Physics::LayerCollisionMask(a->layer) & (1u << (b->layer & LayerBits)));
}

/// The body a Bullet object belongs to; null for a static collider's.
const BodyRecord* BodyOf(const btBroadphaseProxy* proxy) {
  auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object->getUserIndex2() & ObjectIsCompound) return static_cast<const BodyRecord*>(object->getUserPointer());
  auto* collider = static_cast<const ColliderRecord*>(object->getUserPointer());
  return collider ? collider->body : nullptr;
}

/// Where the collision pass hands the touching pairs with a trigger; set only during it.
TriggerPairs* collecting = nullptr;

/// The volumes, primitives and motions of the colliders, by slot (see TriggerOverlaps).
struct Placing {
  TriggerOverlaps::Volume* volumes;
  Primitive* primitives;
  TriggerOverlaps::Motion* motions;
  std::uint32_t step;

  /// How far the volume of the collider in the given slot moved to its place in the world at this
  /// step, placed at its first pair of the step: a body's shape at its object's frame times the
  /// shape's on it, a trigger or static collider at its object's frame. The proxy is its Bullet
  /// object's, read only then.
  float Moved(std::uint32_t slot, const ColliderRecord& c, const btBroadphaseProxy& proxy) const {
    TriggerOverlaps::Motion& m = motions[slot];
    if (m.step != step) Place(slot, c, proxy);
    return m.moved;
  }
  void Place(std::uint32_t slot, const ColliderRecord& c, const btBroadphaseProxy& proxy) const;
  /// Whether the colliders of the two placed volumes touch: their layers, then TouchingEnclosed,
  /// with the primitives read only for the full test. Sets the pair's slack.
  bool Touch(std::uint32_t slotA, std::uint32_t slotB, float& slack) const {
    const TriggerOverlaps::Volume& a = volumes[slotA];
    const TriggerOverlaps::Volume& b = volumes[slotB];
    const bool layers = a.mask & (1u << b.layer);
    const ByCentres near = Screen(a.reach, b.reach);
    slack = layers ? Slack(a.reach, b.reach, near) : 0;
    if (near == ByCentres::Unsure) [[unlikely]]
      return layers && Touching(primitives[slotA], primitives[slotB]);
    return layers & (near == ByCentres::Inside);
  }
};

void Placing::Place(std::uint32_t slot, const ColliderRecord& c, const btBroadphaseProxy& proxy) const {
  TriggerOverlaps::Volume& v = volumes[slot];
  Primitive& p = primitives[slot];
  TriggerOverlaps::Motion& m = motions[slot];
  const btTransform& at = static_cast<const btCollisionObject*>(proxy.m_clientObject)->getWorldTransform();
  p = PrimitiveOf(*c.shape, c.role == ColliderRecord::Role::BodyShape ? at * c.follow : at);
  const Reach was = v.reach;
  v.layer = static_cast<std::uint8_t>(c.layer & LayerBits);
  v.mask = Physics::LayerCollisionMask(c.layer);
  v.reach = ReachOf(p, Enclosing(p));
  // A pair with slack had both volumes placed when it was tested, and the broadphase adds a pair
  // anew when a layer or the layers' matrix changes, so only the reach can move under a slack.
  m.moved = engine::Moved(was, v.reach);
  m.step = step;
}

/// Calls f with each collider of a Bullet object.
template <class F>
void ForEachCollider(const btCollisionObject& object, F&& f) {
  if (object.getUserIndex2() & ObjectIsCompound) {
    for (ColliderRecord* shape : static_cast<const BodyRecord*>(object.getUserPointer())->shapes) f(*shape);
    return;
  }
  if (auto* collider = static_cast<ColliderRecord*>(object.getUserPointer())) f(*collider);
}

/// Decides each pair with a trigger by the exact test of each two colliders whose layers touch,
/// with no collision algorithm and no manifold. The order of the pairs is not the order of the
/// calls, which TriggerPairs sorts.
void DecideTriggers(TriggerOverlaps& overlaps, TriggerPairs& triggers) {
  constexpr size_t MotionsAhead = 8;
  const Placing placing{overlaps.volumes().data(), overlaps.primitives().data(), overlaps.motions().data(),
                        triggers.currentStep()};
  const TriggerPairs::Marks marks = triggers.marks();
  TriggerOverlaps::Pair* pairs = overlaps.pairs().data();
  const TriggerOverlaps::Ends* ends = overlaps.ends().data();
  const size_t count = overlaps.pairs().size();
  int touching = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + MotionsAhead < count) {
      __builtin_prefetch(placing.motions + pairs[i + MotionsAhead].slotA);
      __builtin_prefetch(placing.motions + pairs[i + MotionsAhead].slotB);
    }
    TriggerOverlaps::Pair& pair = pairs[i];
    const float moved =
        placing.Moved(pair.slotA, *ends[i].a, *ends[i].proxy0) + placing.Moved(pair.slotB, *ends[i].b, *ends[i].proxy1);
    // Within its slack a pair keeps the verdict of its last test (a NaN slack is tested too).
    bool touches;
    if (const float left = pair.slack - moved; left > 0) {
      pair.slack = left;
      touches = pair.mark == marks.last;
    } else {
      touches = placing.Touch(pair.slotA, pair.slotB, pair.slack);
    }
    touching += touches;
    if (TriggerPairs::Decide(pair.mark, touches, marks)) triggers.Changed(ends[i].a, ends[i].b, touches);
  }
  triggers.CountTouching(touching);
  for (const TriggerOverlaps::Ends& pair : overlaps.others()) {
    if (!pair.compound) continue;
    ForEachCollider(*static_cast<const btCollisionObject*>(pair.proxy0->m_clientObject), [&](ColliderRecord& a) {
      ForEachCollider(*static_cast<const btCollisionObject*>(pair.proxy1->m_clientObject), [&](ColliderRecord& b) {
        placing.Moved(a.slot, a, *pair.proxy0);
        placing.Moved(b.slot, b, *pair.proxy1);
        if (float slack; placing.Touch(a.slot, b.slot, slack)) triggers.Touch(&a, &b);
      });
    });
  }
}
}  // namespace

namespace {
/// Where a collision object keeps what the step's passes read of it, from its start.
struct ObjectLayout : btCollisionObject {
  struct Offsets {
    std::ptrdiff_t userPointer, frame, proxy, state, type, revision;
  };
  static const Offsets& Of() {
    static const Offsets offsets = [] {
      ObjectLayout probe;
      const char* start = reinterpret_cast<const char*>(static_cast<const btCollisionObject*>(&probe));
      auto at = [&](const void* field) { return static_cast<const char*>(field) - start; };
      return Offsets{at(&probe.m_userObjectPointer), at(&probe.m_worldTransform), at(&probe.m_broadphaseHandle),
                     at(&probe.m_activationState1),  at(&probe.m_internalType),   at(&probe.m_updateRevision)};
    }();
    return offsets;
  }
  static std::ptrdiff_t UserPointer() { return Of().userPointer; }
};

/// Fetches the lines of an object that the pass over the boxes reads: its frame, its proxy
/// and shape (beside its flags), its state and its type.
void FetchObject(const btCollisionObject* object, const ObjectLayout::Offsets& at) {
  const char* start = reinterpret_cast<const char*>(object);
  __builtin_prefetch(start + at.frame);
  __builtin_prefetch(start + at.frame + sizeof(btTransform) - 1);
  __builtin_prefetch(start + at.proxy);
  __builtin_prefetch(start + at.state);
  __builtin_prefetch(start + at.type);
}
}  // namespace

void Fetch(const BodyRecord& r) {
  const char* start = reinterpret_cast<const char*>(&r);
  for (const char* line = start; line <= reinterpret_cast<const char*>(&r.build); line += 64) __builtin_prefetch(line);
  FetchPlaced(*r.body);
  __builtin_prefetch(&r.body->getLinearVelocity());
  __builtin_prefetch(reinterpret_cast<const char*>(&r.body->getAngularVelocity()) + sizeof(btVector3) - 1);
}

void FetchPlaced(const btCollisionObject& object) {
  const ObjectLayout::Offsets& at = ObjectLayout::Of();
  FetchObject(&object, at);
  __builtin_prefetch(reinterpret_cast<const char*>(&object) + at.revision);
}

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info, btDispatcher*) {
  // Each stage fetches what the next one dereferences: the proxies, then their objects.
  constexpr int ProxiesAhead = 12, ObjectsAhead = 6;
  btBroadphasePair* pairs = pairCache->getOverlappingPairArrayPtr();
  const int count = pairCache->getNumOverlappingPairs();
  btNearCallback near = getNearCallback();
  const std::ptrdiff_t userPointer = ObjectLayout::UserPointer();
  for (int i = 0; i < count; ++i) {
    if (i + ProxiesAhead < count) {
      __builtin_prefetch(pairs[i + ProxiesAhead].m_pProxy0);
      __builtin_prefetch(pairs[i + ProxiesAhead].m_pProxy1);
    }
    if (i + ObjectsAhead < count) {
      const btBroadphasePair& ahead = pairs[i + ObjectsAhead];
      for (const btBroadphaseProxy* proxy : {ahead.m_pProxy0, ahead.m_pProxy1}) {
        __builtin_prefetch(static_cast<const char*>(proxy->m_clientObject) + userPointer);
      }
    }
    near(pairs[i], *this, info);
  }
  if (collecting) DecideTriggers(static_cast<TriggerPairCache*>(pairCache)->overlaps, *collecting);
}

btBroadphasePair* TriggerPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  if (!((proxy0->m_collisionFilterGroup | proxy1->m_collisionFilterGroup) & TriggerBit))
    return btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (needsBroadphaseCollision(proxy0, proxy1)) overlaps.Add(proxy0, proxy1);
  // Nobody reads a pair with a trigger through Bullet.
  return nullptr;
}

void TriggerPairCache::Dropped(const TriggerOverlaps::Removed& pair) {
  if (triggers) triggers->Dropped(*pair.proxy0, *pair.proxy1, pair.mark);
}

void* TriggerPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
  if (!((proxy0->m_collisionFilterGroup | proxy1->m_collisionFilterGroup) & TriggerBit))
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
  // The sweep drops the pairs of all boxes that part, most of which the filter never let in; the
  // layers seen at the step's start are the ones the kept pairs were let in with.
  if (TriggerOverlaps::Removed removed; LayerFilter::MayPair(proxy0, proxy1) && overlaps.Remove(proxy0, proxy1, removed))
    Dropped(removed);
  return nullptr;
}

bool TriggerPairCache::ByNeighbours(size_t pairs) const { return sweep && pairs > sweep->highestHandle(); }

void TriggerPairCache::Gather(const btBroadphaseProxy& proxy) {
  neighbours.clear();
  sweep->ForEachOverlapping(proxy, [this](btBroadphaseProxy* other) { neighbours.push_back(other); });
}

void TriggerPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (!ByNeighbours(static_cast<size_t>(getNumOverlappingPairs()))) {
    btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    return;
  }
  // A pair with a trigger has no collision algorithm to clean.
  Gather(*proxy);
  for (btBroadphaseProxy* other : neighbours)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void TriggerPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const bool solidByNeighbours = ByNeighbours(static_cast<size_t>(getNumOverlappingPairs()));
  const bool triggerByNeighbours = ByNeighbours(overlaps.size());
  if (solidByNeighbours || triggerByNeighbours) Gather(*proxy);
  if (solidByNeighbours) {
    for (btBroadphaseProxy* other : neighbours)
      if (findPair(proxy, other)) btHashedOverlappingPairCache::removeOverlappingPair(proxy, other, dispatcher);
  } else {
    btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
  }
  TriggerOverlaps::Removed removed;
  if (triggerByNeighbours) {
    for (btBroadphaseProxy* other : neighbours)
      if (overlaps.Remove(proxy, other, removed)) Dropped(removed);
    return;
  }
  for (const std::vector<TriggerOverlaps::Ends>* list : {&overlaps.ends(), &overlaps.others()})
    for (size_t i = 0; i < list->size();) {
      const TriggerOverlaps::Ends& pair = (*list)[i];
      if (pair.proxy0 != proxy && pair.proxy1 != proxy) {
        ++i;
        continue;
      }
      overlaps.Remove(pair.proxy0, pair.proxy1, removed);
      Dropped(removed);
    }
}

void TriggerPairCache::DropAll(btDispatcher* dispatcher) {
  DropEvery every;
  btHashedOverlappingPairCache::processAllOverlappingPairs(&every, dispatcher);
  for (TriggerOverlaps::Removed removed; overlaps.RemoveLast(removed);) Dropped(removed);
}

bool LayerFilter::MayPair(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1) {
  int g0 = proxy0->m_collisionFilterGroup, g1 = proxy1->m_collisionFilterGroup;
  int either = g0 | g1;
  if (either & NoShapeBit) return false;
  // Two static colliders never pair.
  if (either & TriggerBit ? !(either & MovesBit) : !(either & DynamicBit)) return false;
  return either & MixedBit ? (TouchedBy(LayersOf(proxy0)) & LayersOf(proxy1)) != 0
                           : (Physics::LayerCollisionMask(g0 & LayerBits) & (1u << (g1 & LayerBits))) != 0;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
  if (!MayPair(proxy0, proxy1)) return false;
  // Nor two colliders of one body (only a trigger can be beside another of its body's colliders).
  if ((proxy0->m_collisionFilterGroup | proxy1->m_collisionFilterGroup) & TriggerBit)
    if (const BodyRecord* body = BodyOf(proxy0); body && body == BodyOf(proxy1)) return false;
  return true;
}

SweptBroadphase::SweptBroadphase() : sweep(MakeSweep(capacity)) { pairs.sweep = sweep.get(); }

std::unique_ptr<SweptBroadphase::Sweep> SweptBroadphase::MakeSweep(int room) {
  pairs.neighbours.reserve(static_cast<size_t>(room));
  return std::make_unique<Sweep>(SweepLow, SweepHigh, static_cast<unsigned>(room), &pairs);
}

LayeredWorld::LayeredWorld(btDispatcher* dispatcher, btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, sweep.get(), solver, config), boxed(static_cast<size_t>(capacity)) {
  islands.MakeRoom(static_cast<size_t>(capacity));
}

void LayeredWorld::updateAabbs() {
  // The objects lie scattered in memory: each is fetched a few objects ahead.
  constexpr int ObjectsAhead = 8;
  const ObjectLayout::Offsets& layout = ObjectLayout::Of();
  const int count = m_collisionObjects.size();
  for (int i = 0; i < count; ++i) {
    if (i + ObjectsAhead < count) FetchObject(m_collisionObjects[i + ObjectsAhead], layout);
    btCollisionObject& object = *m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object.isActive()) continue;
    // A body Bullet moves is boxed at its start and its predicted end, which differ while it moves.
    if (object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject()) {
      updateSingleAabb(&object);
      continue;
    }
    Boxed& seen = boxed[static_cast<size_t>(i)];
    const btTransform& at = object.getWorldTransform();
    // Bit for bit: the same frame gives the same box, whatever it holds.
    if (seen.object == &object && seen.shape == object.getCollisionShape() && seen.flags == object.getCollisionFlags() &&
        std::memcmp(&seen.at, &at, sizeof at) == 0)
      continue;
    updateSingleAabb(&object);
    seen.object = &object;
    seen.at = at;
    seen.shape = object.getCollisionShape();
    seen.flags = object.getCollisionFlags();
  }
}

void LayeredWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
      createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
    else
      m_nonStaticRigidBodies[i]->setHitFraction(1);
  }
}

void LayeredWorld::Rebox(btCollisionObject& object) {
  updateSingleAabb(&object);
  boxed[static_cast<size_t>(object.getWorldArrayIndex())].object = nullptr;
}

void LayeredWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  if (getNumCollisionObjects() >= capacity) Regrow(2 * capacity);
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  boxed[static_cast<size_t>(object->getWorldArrayIndex())].object = nullptr;
}

void LayeredWorld::Regrow(int room) {
  Log::Debug("physics: " + std::to_string(getNumCollisionObjects()) + " objects fill the broadphase; it now has room for " +
             std::to_string(room));
  pairs.DropAll(getDispatcher());
  std::unique_ptr<Sweep> bigger = MakeSweep(room);
  pairs.sweep = bigger.get();
  for (int i = 0; i < getNumCollisionObjects(); ++i) {
    btCollisionObject& object = *getCollisionObjectArray()[i];
    const btBroadphaseProxy& old = *object.getBroadphaseHandle();
    // Boxed as when it was added; the step boxes the moving ones anew.
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    object.setBroadphaseHandle(bigger->createProxy(low, high, object.getCollisionShape()->getShapeType(), &object,
                                                   old.m_collisionFilterGroup, old.m_collisionFilterMask, getDispatcher()));
  }
  setBroadphase(bigger.get());
  sweep = std::move(bigger);
  capacity = room;
  islands.MakeRoom(static_cast<size_t>(room));
  boxed.assign(static_cast<size_t>(room), Boxed{});
}

void LayeredWorld::solveConstraints(btContactSolverInfo& info) { islands.Solve(*this, m_constraints, m_sortedConstraints, info); }

void LayeredWorld::performDiscreteCollisionDetection() {
  collecting = triggers;
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  collecting = nullptr;
  if (!mixedBodies) return;
  // A point's indices are the compound children of the manifold's two objects (-1 for an object
  // of one collider), so each point knows its two colliders.
  btDispatcher& dispatcher = *getDispatcher();
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    if (!((a->getBroadphaseHandle()->m_collisionFilterGroup | b->getBroadphaseHandle()->m_collisionFilterGroup) & MixedBit))
      continue;
    for (int p = m.getNumContacts() - 1; p >= 0; --p) {
      const btManifoldPoint& point = m.getContactPoint(p);
      if (!Touch(SideCollider(a, point.m_index0), SideCollider(b, point.m_index1))) m.removeContactPoint(p);
    }
  }
}

namespace {
/// The pose of t under a parent whose pose is up.
Pose Compose(const Pose& up, const Transform& t) {
  return {up.position + up.rotation * (up.scale * t.localPosition), up.rotation * t.localRotation, up.scale * t.localScale};
}

Pose Local(const Transform& t) { return {t.localPosition, t.localRotation, t.localScale}; }
}  // namespace

Pose WorldPose(const Transform& t) {
  if (!t.parent()) return Local(t);
  return Compose(WorldPose(*t.parent()), t);
}

Pose PoseBelow(const Transform& t, const Transform& top) {
  const Transform* parent = t.parent();
  if (&t == &top) return {};
  if (!parent) return Local(t);
  return Compose(PoseBelow(*parent, top), t);
}

Pose ParentPoses::Of(const Transform& t) {
  const Transform* up = t.parent();
  if (!up) return Local(t);
  if (up != parent) {
    parent = up;
    pose = WorldPose(*up);
  }
  return Compose(pose, t);
}

void KeepBelow(ColliderRecord& c, const Transform& top) {
  const Transform& t = c.holder->transform;
  c.below = PoseBelow(t, top);
  // Composed on the identity, equal local values give equal poses, unless a value is infinite:
  // then the pose holds a NaN, which equals nothing, and is composed at every look.
  c.belowKept = t.parent() == &top && c.below == c.below;
  if (c.belowKept) c.belowFrom = Local(t);
}

btTransform FrameOnBody(const Collider& c, const Pose& self, const Pose& owner) {
  btVector3 centre = ToBullet(c.center() * self.scale);
  glm::quat inverse = glm::inverse(owner.rotation);
  btQuaternion rotation = ToBullet(glm::normalize(inverse * self.rotation));
  btVector3 position = ToBullet(inverse * (self.position - owner.position));
  return btTransform(rotation, position + quatRotate(rotation, centre));
}

PhysicsWorld::Impl::Impl() {
  world.setGravity(ToBullet(Physics::Gravity));
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.triggers = &triggers;
  world.pairs.triggers = &triggers;
}

PhysicsWorld::Impl::~Impl() {
  Clear();
  world.pairs.triggers = nullptr;
}

btCollisionShape* PhysicsWorld::Impl::Share(const Collider::Size& size) {
  auto at = std::lower_bound(shapes.begin(), shapes.end(), size,
                             [](const SharedShape& shape, const Collider::Size& key) { return shape.size < key; });
  if (at != shapes.end() && at->size == size) return at->shape.get();
  std::unique_ptr<btCollisionShape> made;
  switch (size.kind) {
    case Collider::Shape::Sphere:
      made = std::make_unique<btSphereShape>(size.x);
      break;
    case Collider::Shape::Capsule:
      if (size.axis == 0)
        made = std::make_unique<btCapsuleShapeX>(size.x, size.y);
      else if (size.axis == 2)
        made = std::make_unique<btCapsuleShapeZ>(size.x, size.y);
      else
        made = std::make_unique<btCapsuleShape>(size.x, size.y);
      break;
    case Collider::Shape::Box:
      made = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z));
      break;
  }
  return shapes.insert(at, {size, std::move(made)})->shape.get();
}

void PhysicsWorld::Impl::TakeSizes(Scene& scene) {
  sizedFor = scene.ObjectCount();
  size_t colliders = 0, bodyCount = 0, jointCount = 0;
  // Objects with the lossy scales of their parents.
  std::vector<std::pair<const Transform*, glm::vec3>> stack;
  stack.reserve(scene.ObjectCount());
  for (const Transform* root : scene.Roots()) stack.emplace_back(root, glm::vec3(1));
  while (!stack.empty()) {
    auto [t, above] = stack.back();
    stack.pop_back();
    const glm::vec3 scale = above * t->localScale;
    for (const auto& c : t->sceneObject().Components()) {
      if (auto* collider = dynamic_cast<const Collider*>(c.get())) {
        ++colliders;
        Share(collider->SizeFor(scale));
      }
      bodyCount += dynamic_cast<const Rigidbody*>(c.get()) != nullptr;
      jointCount += dynamic_cast<const Joint*>(c.get()) != nullptr;
    }
    for (const Transform* child : t->Children()) stack.emplace_back(child, scale);
  }
  colliderPool.reserve(colliders);
  bodyPool.reserve(bodyCount);
  jointPool.reserve(jointCount);
  MakeRoom();
}

void PhysicsWorld::Impl::MakeRoom() {
  const size_t colliders = colliderPool.capacity(), bodyRoom = bodyPool.capacity(), jointRoom = jointPool.capacity();
  freeColliders.reserve(colliders);
  world.pairs.overlaps.MakeVolumes(colliders);
  statics.reserve(colliders);
  pendingColliders.reserve(colliders);
  colliderScratch.reserve(colliders);
  freeBodies.reserve(bodyRoom);
  bodies.reserve(bodyRoom);
  order.reserve(bodyRoom);
  pendingBodies.reserve(bodyRoom);
  freeJoints.reserve(jointRoom);
  joints.reserve(jointRoom);
  changedJoints.reserve(jointRoom);
  waitingJoints.reserve(jointRoom);
}

ColliderRecord& PhysicsWorld::Impl::NewCollider(Collider& component) {
  ColliderRecord* r;
  if (!freeColliders.empty()) {
    r = freeColliders.back();
    freeColliders.pop_back();
  } else {
    const size_t room = colliderPool.capacity();
    r = &colliderPool.emplace_back();
    r->slot = static_cast<std::uint32_t>(colliderPool.size() - 1);
    if (colliderPool.capacity() != room) MakeRoom();
  }
  r->component = &component;
  r->serial = nextSerial++;
  r->role = ColliderRecord::Role::Pending;
  return *r;
}

void PhysicsWorld::Impl::FreeCollider(ColliderRecord& r) {
  // Its serial goes first: none of its Bullet pairs, dropped now, waits to be found again.
  r.serial = 0;
  Detach(r);
  r.queued = false;
  r.component = nullptr;
  r.role = ColliderRecord::Role::Free;
  r.shape = nullptr;
  freeColliders.push_back(&r);
}

BodyRecord& PhysicsWorld::Impl::NewBody(Rigidbody& component) {
  BodyRecord* r;
  if (!freeBodies.empty()) {
    r = freeBodies.back();
    freeBodies.pop_back();
  } else {
    const size_t room = bodyPool.capacity();
    r = &bodyPool.emplace_back();
    if (bodyPool.capacity() != room) MakeRoom();
  }
  r->component = &component;
  r->serial = nextSerial++;
  return *r;
}

void PhysicsWorld::Impl::FreeBody(BodyRecord& r) {
  r.queued = r.dirty = false;
  r.component = nullptr;
  r.serial = 0;
  r.body.reset();
  r.compound.reset();
  r.shapes.clear();
  r.followers.clear();
  r.constraints.clear();
  r.inWorld = false;
  r.mixed = r.carriesChildren = false;
  freeBodies.push_back(&r);
}

void PhysicsWorld::Impl::QueueCollider(ColliderRecord& r) {
  r.role = ColliderRecord::Role::Pending;
  if (r.queued) return;
  r.queued = true;
  pendingColliders.push_back({&r, r.serial});
}

void PhysicsWorld::Impl::QueueBody(BodyRecord& r) {
  r.dirty = true;
  if (r.queued) return;
  r.queued = true;
  pendingBodies.push_back({&r, r.serial});
}

void PhysicsWorld::Impl::AddStatic(ColliderRecord& r) {
  if (r.object) world.addCollisionObject(r.object.get(), Group(r), -1);
  r.listIndex = static_cast<int>(statics.size());
  statics.push_back(&r);
}

void PhysicsWorld::Impl::RemoveStatic(ColliderRecord& r) {
  if (r.object) world.removeCollisionObject(r.object.get());
  r.object.reset();
  SwapRemove(statics, r);
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& r) {
  world.addRigidBody(&*r.body, Group(r), static_cast<int>(r.serial));
  r.inWorld = true;
  world.mixedBodies += r.mixed;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& r) {
  if (!r.inWorld) return;
  world.removeRigidBody(&*r.body);
  r.inWorld = false;
  world.mixedBodies -= r.mixed;
}

void PhysicsWorld::Impl::List(BodyRecord& r, bool listed) {
  if (listed == (r.listIndex >= 0)) return;
  if (listed) {
    r.listIndex = static_cast<int>(bodies.size());
    bodies.push_back(&r);
  } else {
    SwapRemove(bodies, r);
  }
  orderDirty = true;
}

void PhysicsWorld::Impl::Detach(ColliderRecord& r) {
  using Role = ColliderRecord::Role;
  if (r.role == Role::Static) {
    RemoveStatic(r);
  } else if (r.role == Role::Follower) {
    std::erase(r.body->followers, &r);
    world.removeCollisionObject(r.object.get());
    r.object.reset();
  } else if (r.role == Role::BodyShape) {
    std::erase(r.body->shapes, &r);
    QueueBody(*r.body);
  }
  r.body = nullptr;
  r.role = Role::Pending;
}

void PhysicsWorld::Impl::Attach(ColliderRecord& r) {
  using Role = ColliderRecord::Role;
  Collider& c = *r.component;
  SceneObject& object = c.sceneObject();
  BodyRecord* body = nullptr;
  for (const Transform* t = &object.transform; t && !body; t = t->parent())
    if (auto* rb = t->sceneObject().GetComponent<Rigidbody>(); rb && rb->record) body = rb->record;

  Pose self = WorldPose(object.transform);
  r.holder = &object;
  r.layer = object.layer;
  r.trigger = c.isTrigger();
  r.body = body;
  r.shape = Share(c.SizeFor(self.scale));
  if (body) {
    const Transform& top = body->component->transform();
    r.frame = FrameOnBody(c, self, WorldPose(top));
    KeepBelow(r, top);
    if (&object.transform != &top) body->carriesChildren = true;
  } else {
    r.frame = btTransform(btQuaternion::getIdentity(), ToBullet(c.center() * self.scale));
  }
  // Body builds count from 1: the frame in the body's Bullet frame is made at the next step.
  r.followBuild = 0;
  if (body && !r.trigger) {
    r.role = Role::BodyShape;
    auto at = std::lower_bound(body->shapes.begin(), body->shapes.end(), &r,
                               [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; });
    body->shapes.insert(at, &r);
    QueueBody(*body);
    return;
  }
  r.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *r.object;
  o.setCollisionShape(r.shape);
  o.setUserPointer(&r);
  o.setUserIndex2(0);
  o.setUserIndex3(static_cast<int>(r.serial));
  o.setFriction(c.friction());
  int trigger = r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (body) {
    // A trigger carried by a body: placed with the body before each step, so kept awake for
    // Bullet to read its bounds.
    r.role = Role::Follower;
    body->followers.push_back(&r);
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | trigger);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(Frame(WorldPose(body->component->transform())) * r.frame);
    world.addCollisionObject(&o, Group(r), -1);
    // A body kept out of Bullet's world for having nothing to touch goes in with its trigger.
    if (body->body && !body->inWorld) QueueBody(*body);
    return;
  }
  r.role = Role::Static;
  r.synced = self;
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | trigger);
  o.forceActivationState(ISLAND_SLEEPING);
  o.setWorldTransform(Frame(self) * r.frame);
  AddStatic(r);
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& r) {
  Rigidbody& rb = *r.component;
  bool dynamic = !rb.isKinematic();
  btVector3 velocity = ToBullet(rb.storedVelocity), spin = ToBullet(rb.storedAngularVelocity);
  if (r.body && r.wasDynamic) {
    velocity = r.body->getLinearVelocity();
    spin = r.body->getAngularVelocity();
  }
  RemoveFromWorld(r);

  btCollisionShape* shape;
  // The body points at its old compound until it has its new shape.
  std::unique_ptr<btCompoundShape> old = std::move(r.compound);
  if (r.shapes.size() == 1) {
    shape = r.shapes.front()->shape;
    r.offset = r.shapes.front()->frame;
  } else if (r.shapes.size() > 1) {
    r.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(r.shapes.size()));
    for (ColliderRecord* s : r.shapes) r.compound->addChildShape(s->frame, s->shape);
    shape = r.compound.get();
    r.offset.setIdentity();
  } else {
    // A body without solid colliders still falls and carries its triggers; it touches nothing.
    if (!r.placeholder) r.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = r.placeholder.get();
    r.offset.setIdentity();
  }
  btScalar mass = dynamic ? std::max(rb.mass(), 1e-4f) : 0;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape->calculateLocalInertia(mass, inertia);
  if (!r.body) {
    r.body.emplace(mass, nullptr, shape, inertia);
  } else {
    r.body->setCollisionShape(shape);
    r.body->setMassProps(mass, inertia);
  }
  btRigidBody& body = *r.body;
  if (r.compound) {
    body.setUserPointer(&r);
    body.setUserIndex2(ObjectIsCompound);
    body.setUserIndex3(0);
  } else {
    ColliderRecord* single = r.shapes.empty() ? nullptr : r.shapes.front();
    body.setUserPointer(single);
    body.setUserIndex2(0);
    body.setUserIndex3(single ? static_cast<int>(single->serial) : 0);
  }
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  body.setCollisionFlags(dynamic ? flags : flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.setFlags(rb.useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity() && dynamic ? ToBullet(Physics::Gravity) : btVector3(0, 0, 0));
  body.setAngularFactor(rb.freezeRotation() ? 0 : 1);
  body.updateInertiaTensor();
  body.setFriction(r.shapes.empty() ? 0 : r.shapes.front()->component->friction());
  body.setRestitution(0);
  r.dampingStale = true;

  SceneObject& object = rb.sceneObject();
  r.holder = &object;
  TakeLayers(r);
  r.depth = 0;
  for (const Transform* t = object.transform.parent(); t; t = t->parent()) ++r.depth;
  r.synced = WorldPose(object.transform);
  btTransform frame = Frame(r.synced) * r.offset;
  body.setWorldTransform(frame);
  body.setInterpolationWorldTransform(frame);
  if (dynamic) {
    body.setLinearVelocity(velocity);
    body.setAngularVelocity(rb.freezeRotation() ? btVector3(0, 0, 0) : spin);
    body.forceActivationState(velocity.isZero() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  } else {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  }
  body.setInterpolationLinearVelocity(body.getLinearVelocity());
  body.setDeactivationTime(0);
  Mirror(r);
  r.wasDynamic = dynamic;
  r.frozen = rb.freezeRotation();
  r.dirty = false;
  ++r.build;
  QueueJointsOf(r, false);
  bodiesRebuilt = true;
  bool touches = dynamic || !r.shapes.empty() || !r.followers.empty();
  if (touches) AddToWorld(r);
  List(r, touches);
}

void PhysicsWorld::Impl::DropConstraint(JointRecord& r) {
  if (!r.constraint) return;
  world.removeConstraint(r.constraint.get());
  r.constraint.reset();
  std::erase(r.bodyA->constraints, &r);
  std::erase(r.bodyB->constraints, &r);
  r.bodyA = r.bodyB = nullptr;
}

void PhysicsWorld::Impl::Anchor(BodyRecord& r) {
  r.synced = WorldPose(r.holder->transform);
  btTransform frame = Frame(r.synced) * r.offset;
  r.body->setWorldTransform(frame);
  r.body->setInterpolationWorldTransform(frame);
  AddToWorld(r);
  List(r, true);
}

BodyRecord* PhysicsWorld::Impl::Joined(const Joint& c, BodyRecord** other) {
  BodyRecord* a = c.ownBody ? c.ownBody->record : nullptr;
  BodyRecord* b = c.connectedBody ? c.connectedBody->record : nullptr;
  if (!a || !b || a == b || !a->body || !b->body) return nullptr;
  if (other) *other = b;
  return a;
}

void PhysicsWorld::Impl::QueueJoint(JointRecord& j) {
  if (j.queued) return;
  j.queued = true;
  changedJoints.push_back(&j);
}

void PhysicsWorld::Impl::QueueJointsOf(BodyRecord& r, bool forget) {
  for (JointRecord* j : r.joints) {
    QueueJoint(*j);
    if (!forget) continue;
    if (j->own == &r) j->own = nullptr;
    if (j->connected == &r) j->connected = nullptr;
  }
  if (forget) r.joints.clear();
}

void PhysicsWorld::Impl::Unlist(JointRecord& j) {
  if (j.own) std::erase(j.own->joints, &j);
  if (j.connected) std::erase(j.connected->joints, &j);
  j.own = j.connected = nullptr;
  if (j.waiting) std::erase(waitingJoints, &j);
  j.waiting = false;
}

void PhysicsWorld::Impl::UpdateJoints() {
  if (bodiesRebuilt)
    for (JointRecord* j : waitingJoints) QueueJoint(*j);
  bodiesRebuilt = false;
  if (changedJoints.empty()) return;
  // In the order of the list of joints, as a pass over all of them would: the constraints go to
  // Bullet in that order.
  std::sort(changedJoints.begin(), changedJoints.end(),
            [](const JointRecord* x, const JointRecord* y) { return x->listIndex < y->listIndex; });
  for (JointRecord* j : changedJoints) {
    j->queued = false;
    // Removed since it was queued.
    if (j->component) UpdateJoint(*j);
  }
  changedJoints.clear();
}

void PhysicsWorld::Impl::UpdateJoint(JointRecord& j) {
  Joint& c = *j.component;
  Unlist(j);
  BodyRecord* b = nullptr;
  BodyRecord* a = Joined(c, &b);
  if (!a) {
    DropConstraint(j);
    j.waiting = true;
    waitingJoints.push_back(&j);
    return;
  }
  j.own = a;
  j.connected = b;
  a->joints.push_back(&j);
  b->joints.push_back(&j);
  if (!c.restTaken) c.TakeRestPose();
  // Neither body is moved by the simulation: there is nothing to hold.
  if (!a->wasDynamic && !b->wasDynamic) {
    DropConstraint(j);
    return;
  }
  if (j.constraint && j.bodyA == a && j.bodyB == b && j.serialA == a->serial && j.serialB == b->serial && j.buildA == a->build &&
      j.buildB == b->build)
    return;
  DropConstraint(j);
  if (!a->inWorld) Anchor(*a);
  if (!b->inWorld) Anchor(*b);
  // The joint frames were taken in the objects' frames; Bullet wants them in the bodies' frames.
  btTransform frameA = a->offset.inverse() * btTransform(ToBullet(c.frameRotationA), ToBullet(c.framePositionA));
  btTransform frameB = b->offset.inverse() * btTransform(ToBullet(c.frameRotationB), ToBullet(c.framePositionB));
  auto cone = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
  float swing = glm::radians(c.swingLimit), twist = glm::radians(c.twistLimit);
  cone->setLimit(swing, swing, twist);
  world.addConstraint(cone.get(), true);
  j.constraint = std::move(cone);
  j.bodyA = a;
  j.bodyB = b;
  a->constraints.push_back(&j);
  b->constraints.push_back(&j);
  j.serialA = a->serial;
  j.serialB = b->serial;
  j.buildA = a->build;
  j.buildB = b->build;
}

void PhysicsWorld::Impl::Clear() {
  // Dropping every pair in one pass first: removing an object scans the pairs, so a crowd would
  // otherwise take time quadratic in its size to unload.
  world.pairs.DropAll(&dispatcher);
  for (JointRecord* j : joints) {
    DropConstraint(*j);
    j->component->record = nullptr;
    j->component->world = nullptr;
  }
  joints.clear();
  changedJoints.clear();
  waitingJoints.clear();
  bodiesRebuilt = false;
  for (size_t i = 0; i < colliderPool.size(); ++i) {
    ColliderRecord& r = colliderPool[i];
    if (r.role == ColliderRecord::Role::Free) continue;
    if (r.object) world.removeCollisionObject(r.object.get());
    r.object.reset();
    r.component->record = nullptr;
    r.component->world = nullptr;
    r.role = ColliderRecord::Role::Free;
  }
  for (size_t i = 0; i < bodyPool.size(); ++i) {
    BodyRecord& r = bodyPool[i];
    if (!r.component) continue;
    RemoveFromWorld(r);
    r.component->simulated = false;
    r.component->record = nullptr;
    r.component->world = nullptr;
    r.component = nullptr;
  }
  statics.clear();
  bodies.clear();
  pendingColliders.clear();
  pendingBodies.clear();
  triggers.Clear();
  jointPool.clear();
  bodyPool.clear();
  colliderPool.clear();
  freeJoints.clear();
  freeBodies.clear();
  freeColliders.clear();
  shapes.clear();
  sizedFor = 0;
}

}  // namespace engine
