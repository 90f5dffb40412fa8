/*
 * Builds a crowd as a plain Bullet world and steps it, counting the enters and exits of its
 * trigger pairs. Build fills the world that Impl's constructor set up; Step then sets the walkers'
 * velocities, puts the triggers at their walkers and runs a single Bullet step. Inside that step
 * the pair cache sees pairs come and go and NearCallback decides the trigger pairs, both writing
 * to one Tally. The Tally's generation, raised before each step, is what a pair's spare word is
 * compared with. Objects must leave the world before Impl frees them.
 */
#include "platform/physics/BulletBaseline.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PrimitiveOverlap.h"

namespace engine {

namespace {
/// A rigid body's angular drag, as Rigidbody has it unless set.
constexpr float AngularDrag = 0.05f;
constexpr float Margin = 2;

/// The Bullet damping that divides the velocity by (1 + drag × step) each step.
float Damping(float drag, float step) {
  if (drag <= 0 || step <= 0) return 0;
  float perStep = 1 / (1 + drag * step);
  // Bullet multiplies the velocity by (1 - damping)^step, so the wanted factor is raised to 1 /
  // step: drag 5 at a step of 0.02 wants 1 / 1.1 = 0.909, and 1 - 0.909^50 gives a damping of
  // about 0.99.
  return std::clamp(1 - std::pow(perStep, 1 / step), 0.0f, 1.0f);
}

/// The collision object's owner (a walker's index, or a rag-doll's) is its user index, with
/// owners of rag-dolls after the walkers'.
bool SameOwner(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  return static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex() ==
         static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
}

/// Bullet's group and mask test, and never two objects of one owner.
struct OwnerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask) &&
           !SameOwner(a, b);
  }
};

bool IsTrigger(const btCollisionObject* o) { return o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE; }

/// What the step's pass over the pairs counts. A pair's own spare word holds the last generation
/// it touched at: touching now and not at the last one is an enter, the other way an exit.
struct Tally {
  // Bullet gives a new pair a word of 0. Starting at 1 makes the first step generation 2, which
  // looks for 1, so a new pair does not pass for one that touched before.
  int generation = 1;
  bool stepping = false;
  long long enters = 0, exits = 0;
  int touching = 0;
  /// Pairs that touched at the last generation and that the broadphase dropped during this step;
  /// one it finds again in the same step (a walker's box left its neighbour's old box and met
  /// its new one) is the same pair.
  std::vector<std::pair<const btBroadphaseProxy*, const btBroadphaseProxy*>> dropped;
};

// Ordering by id gives two proxies the same key whichever way round a drop and a return name them.
std::pair<const btBroadphaseProxy*, const btBroadphaseProxy*> Key(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  return a->m_uniqueId < b->m_uniqueId ? std::make_pair(a, b) : std::make_pair(b, a);
}

/// The pair cache, which also sees a touching pair go when the broadphase drops it, and come back.
struct TrackingPairCache : btHashedOverlappingPairCache {
  Tally* tally = nullptr;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
    // The word is read before the base class erases the pair. Removals outside a step, as when the
    // baseline is destroyed, are not counted as exits.
    if (tally->stepping)
      if (const btBroadphasePair* pair = findPair(a, b); pair && pair->m_internalTmpValue == tally->generation - 1)
        tally->dropped.push_back(Key(a, b));
    return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  }
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    std::vector<std::pair<const btBroadphaseProxy*, const btBroadphaseProxy*>>& dropped = tally->dropped;
    if (pair && !dropped.empty())
      if (auto again = std::find(dropped.begin(), dropped.end(), Key(a, b)); again != dropped.end()) {
        // The pair came back with a word of 0. Giving it the last generation's number leaves the
        // decision to NearCallback: still touching is no second enter, and parted is one exit.
        pair->m_internalTmpValue = tally->generation - 1;
        *again = dropped.back();
        dropped.pop_back();
      }
    return pair;
  }
};

// Bullet's near callback is a plain function with no user data, so Step leaves its Tally here
// while the world steps. Two baselines must therefore not step at the same time.
Tally* stepping = nullptr;

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!IsTrigger(a) && !IsTrigger(b)) {
    // A solid pair gets Bullet's ordinary contacts and its word stays 0, so dropping it later is
    // not taken for an exit.
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  Tally& t = *stepping;
  // In generation 8 a word of 7 means the pair touched at the last step: still touching it adds no
  // enter, parted it adds 2 exits. A word of 3 that touches now adds 2 enters.
  bool was = pair.m_internalTmpValue == t.generation - 1;
  if (Touching(PrimitiveOf(*a->getCollisionShape(), a->getWorldTransform()),
               PrimitiveOf(*b->getCollisionShape(), b->getWorldTransform()))) {
    t.enters += was ? 0 : 2;
    ++t.touching;
    pair.m_internalTmpValue = t.generation;
  } else {
    t.exits += was ? 2 : 0;
  }
}

int Group(int layer) { return 1 << (layer & LayerBits); }
int Mask(int layer) { return static_cast<int>(Physics::LayerCollisionMask(layer)); }

btTransform At(glm::vec3 position, glm::quat rotation = {1, 0, 0, 0}) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
}  // namespace

struct BulletBaseline::Impl {
  explicit Impl(const PhysicsCrowd::Description& crowd) : crowd(crowd) {
    pairs.tally = &tally;
    glm::vec3 half(crowd.groundSide / 2 + Margin, 0, crowd.groundSide / 2 + Margin);
    // The sweep rounds boxes to 16 bits across this volume, so a close fit keeps them fine. A
    // ground side of 100 gives 52 to each side of the centre, from 2 below it to 20 above.
    glm::vec3 low = crowd.groundCentre - half - glm::vec3(0, Margin, 0);
    glm::vec3 high = crowd.groundCentre + half + glm::vec3(0, 10 * Margin, 0);
    // The sweep's handles are allotted up front, so what Build will add is counted here. With 1000
    // walkers of 2 triggers and 50 fallen of 10 limbs that is 1 + 1000 + 500 + 2000 = 3501.
    size_t objects = 1 + crowd.walkers.size() + crowd.limbs.size() * crowd.fallen.size();
    for (const auto& w : crowd.walkers) objects += w.triggers.size();
    assert(objects < 32000 && "an axis sweep of 16-bit handles");
    broadphase =
        std::make_unique<btAxisSweep3>(ToBullet(low), ToBullet(high), static_cast<unsigned short>(objects + 1), &pairs, true);
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
    world->setGravity(ToBullet(Physics::Gravity));
    // Only active objects get their broadphase boxes refreshed, which spares sleeping limbs and is
    // why the triggers must have deactivation disabled.
    world->setForceUpdateAllAabbs(false);
    // Must be set before Build adds objects, since pairs already form as they go in.
    pairs.setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(NearCallback);
  }

  const PhysicsCrowd::Description& crowd;
  Tally tally;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  TrackingPairCache pairs;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  OwnerFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCollisionObject> ground;
  std::vector<std::unique_ptr<btRigidBody>> walkers, limbs;
  struct Trigger {
    std::unique_ptr<btCollisionObject> object;
    const btRigidBody* walker;
    /// Its frame in the walker's body frame.
    btTransform follow;
  };
  std::vector<Trigger> triggers;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  float dampedFor = 0;
  int tick = 0;

  btCollisionShape* Keep(btCollisionShape* shape) {
    shapes.emplace_back(shape);
    return shape;
  }
  btRigidBody& AddBody(float mass, btCollisionShape* shape, const btTransform& at, int layer, int owner) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
    // With no motion state to read a start from, the body would stand at the origin.
    body->setWorldTransform(at);
    body->setInterpolationWorldTransform(at);
    body->setRestitution(0);
    body->setUserIndex(owner);
    world->addRigidBody(body.get(), Group(layer), Mask(layer));
    // Ownership passes to the caller: Build puts the body's address straight into walkers or
    // limbs.
    return *body.release();
  }
  void Build();
};

void BulletBaseline::Impl::Build() {
  const PhysicsCrowd::Description& d = crowd;
  ground = std::make_unique<btCollisionObject>();
  ground->setCollisionShape(Keep(new btBoxShape(btVector3(d.groundSide / 2, 0.5f, d.groundSide / 2))));
  // The box is 1 thick, so lowering its centre by 0.5 puts its top at the height of groundCentre.
  ground->setWorldTransform(At(d.groundCentre + glm::vec3(0, -0.5f, 0)));
  ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  ground->setUserIndex(-1);
  world->addCollisionObject(ground.get(), Group(0), Mask(0));

  // Bullet's capsule takes the cylinder's length without the caps: height 1.8 with radius 0.3
  // gives 1.2.
  btCollisionShape* capsule = Keep(new btCapsuleShape(d.capsuleRadius, d.capsuleHeight - 2 * d.capsuleRadius));
  const btTransform centre = At(d.capsuleCentre);
  for (size_t i = 0; i < d.walkers.size(); ++i) {
    const PhysicsCrowd::Walker& w = d.walkers[i];
    btRigidBody& body = AddBody(1, capsule, At(w.feet) * centre, w.layer, static_cast<int>(i));
    walkers.emplace_back(&body);
    body.setAngularFactor(0);
    body.setFriction(0);
    // Adding the body has already given it the world's gravity, so it is zeroed below; the flag
    // keeps a later change of the world's gravity from bringing it back.
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  }
  for (size_t i = 0; i < d.walkers.size(); ++i)
    for (const PhysicsCrowd::Trigger& t : d.walkers[i].triggers) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(Keep(new btSphereShape(t.radius)));
      object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      object->forceActivationState(DISABLE_DEACTIVATION);
      // Trigger centres are given from the feet, but the body's origin is the capsule's centre: a
      // capsule centre at height 0.9 and a trigger at height 1 leave an offset of 0.1.
      btTransform follow = centre.inverse() * At(t.centre);
      object->setWorldTransform(walkers[i]->getWorldTransform() * follow);
      object->setUserIndex(static_cast<int>(i));
      world->addCollisionObject(object.get(), Group(t.layer), Mask(t.layer));
      triggers.push_back({std::move(object), walkers[i].get(), follow});
    }

  std::vector<btCollisionShape*> limbShapes;
  for (const PhysicsCrowd::Limb& l : d.limbs)
    limbShapes.push_back(Keep(l.height > 0 ? static_cast<btCollisionShape*>(new btCapsuleShape(l.radius, l.height - 2 * l.radius))
                                           : new btSphereShape(l.radius)));
  // A joint's frame on a limb's object: at its origin, the twist axis (Bullet's x) along the limb.
  const btTransform jointOnLimb(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0));
  for (size_t f = 0; f < d.fallen.size() && !d.limbs.empty(); ++f) {
    const btTransform lying = At(d.fallen[f], d.fallenRotation);
    // With 1000 walkers the third rag-doll gets owner 1002, so its limbs share an index that no
    // walker has.
    const int owner = static_cast<int>(d.walkers.size() + f);
    const btTransform firstObject = lying * At(d.limbs[0].position), firstCentre = At(d.limbs[0].centre);
    btRigidBody* first = nullptr;
    for (size_t i = 0; i < d.limbs.size(); ++i) {
      const PhysicsCrowd::Limb& l = d.limbs[i];
      btTransform object = lying * At(l.position), offset = At(l.centre);
      btRigidBody& body = AddBody(l.mass, limbShapes[i], object * offset, d.limbLayer, owner);
      limbs.emplace_back(&body);
      // The later limbs all hang on the first, not on one another.
      if (!first) {
        first = &body;
        continue;
      }
      // Bodies sit at their shapes' centres, so each joint frame has the centre offset taken out.
      // Both frames then meet at the same place in the world, and the joint starts at rest.
      btTransform onFirst = firstObject.inverse() * object * jointOnLimb;
      auto joint =
          std::make_unique<btConeTwistConstraint>(body, *first, offset.inverse() * jointOnLimb, firstCentre.inverse() * onFirst);
      float swing = glm::radians(l.swingLimit), twist = glm::radians(l.twistLimit);
      joint->setLimit(swing, swing, twist);
      world->addConstraint(joint.get(), true);
      joints.push_back(std::move(joint));
    }
  }
}

BulletBaseline::BulletBaseline(const PhysicsCrowd::Description& crowd) : impl(std::make_unique<Impl>(crowd)) { impl->Build(); }

BulletBaseline::~BulletBaseline() {
  Impl& m = *impl;
  // Joints go first, while the bodies they refer to still exist. Impl's members are destroyed in
  // reverse order, objects before the world, so an object left in would leave the world a dangling
  // pointer.
  for (auto& j : m.joints) m.world->removeConstraint(j.get());
  for (auto& t : m.triggers) m.world->removeCollisionObject(t.object.get());
  for (auto& b : m.limbs) m.world->removeRigidBody(b.get());
  for (auto& b : m.walkers) m.world->removeRigidBody(b.get());
  m.world->removeCollisionObject(m.ground.get());
}

long long BulletBaseline::enterCalls() const { return impl->tally.enters; }
long long BulletBaseline::exitCalls() const { return impl->tally.exits; }
int BulletBaseline::pairCount() const { return impl->tally.touching; }

void BulletBaseline::Step(float dt) {
  Impl& m = *impl;
  const PhysicsCrowd::Description& d = m.crowd;
  // The damping depends on the step length, so it is worked out again only when dt changes;
  // dampedFor starts at 0, so the first real step sets it.
  if (m.dampedFor != dt) {
    for (size_t i = 0; i < m.walkers.size(); ++i)
      m.walkers[i]->setDamping(Damping(d.walkers[i].drag, dt), Damping(AngularDrag, dt));
    for (auto& limb : m.limbs) limb->setDamping(Damping(d.limbDrag, dt), Damping(AngularDrag, dt));
    m.dampedFor = dt;
  }
  ++m.tick;
  for (size_t i = 0; i < m.walkers.size(); ++i)
    m.walkers[i]->setLinearVelocity(ToBullet(d.velocity(static_cast<int>(i), m.tick)));
  // Bullet finds overlaps before it moves the bodies, so triggers placed from the present poses
  // are tested against capsules at the same moment.
  for (Impl::Trigger& t : m.triggers) t.object->setWorldTransform(t.walker->getWorldTransform() * t.follow);
  Tally& tally = m.tally;
  ++tally.generation;
  tally.touching = 0;
  tally.stepping = true;
  stepping = &tally;
  // With 0 substeps allowed Bullet takes one step of exactly dt, so each call is one generation.
  m.world->stepSimulation(dt, 0, dt);
  stepping = nullptr;
  tally.stepping = false;
  // Dropped while touching and not found again: gone.
  tally.exits += 2 * static_cast<long long>(tally.dropped.size());
  tally.dropped.clear();
}

}  // namespace engine
