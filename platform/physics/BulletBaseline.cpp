#include "platform/physics/BulletBaseline.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>

#include "platform/physics/PrimitiveOverlap.h"

namespace engine {

namespace {
/// Objects of the same character carry its index; they never pair.
struct SameCharacterFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return static_cast<btCollisionObject*>(p0->m_clientObject)->getUserIndex() !=
           static_cast<btCollisionObject*>(p1->m_clientObject)->getUserIndex();
  }
};

/// Two ids per character: its body, then its trigger.
std::uint64_t Id(const btCollisionObject* o) {
  return 2 * static_cast<std::uint64_t>(o->getUserIndex()) +
         ((o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ? 1 : 0);
}

std::vector<std::uint64_t>* touching = nullptr;

/// Bullet's own pair processing, except that a pair with a trigger is decided by the exact test.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!dispatcher.needsCollision(a, b)) return;
  // The crowd is spheres and capsules only: the exact test decides every pair, with no algorithm
  // and no manifold.
  if (Touching(PrimitiveOf(*a->getCollisionShape(), a->getWorldTransform()),
               PrimitiveOf(*b->getCollisionShape(), b->getWorldTransform()))) {
    std::uint64_t x = Id(a), y = Id(b);
    touching->push_back(x < y ? (x << 32) | y : (y << 32) | x);
  }
}
}  // namespace

struct BulletBaseline::Impl {
  explicit Impl(Crowd c) : crowd(std::move(c)) {}
  Crowd crowd;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  SameCharacterFilter filter;
  std::unique_ptr<btCapsuleShape> capsule;
  std::unique_ptr<btSphereShape> sphere;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  std::vector<std::uint64_t> previous, current;
  int tick = 0;
};

BulletBaseline::BulletBaseline(Crowd crowd) : impl(std::make_unique<Impl>(std::move(crowd))) {
  Impl& m = *impl;
  const Crowd& c = m.crowd;
  m.world.setGravity(btVector3(0, 0, 0));
  m.world.setForceUpdateAllAabbs(false);
  m.broadphase.setVelocityPrediction(1.0f);
  m.world.getPairCache()->setOverlapFilterCallback(&m.filter);
  m.dispatcher.setNearCallback(NearCallback);
  m.capsule = std::make_unique<btCapsuleShape>(c.capsuleRadius, c.capsuleHeight - 2 * c.capsuleRadius);
  m.sphere = std::make_unique<btSphereShape>(c.triggerRadius);
  btVector3 inertia(0, 0, 0);
  m.capsule->calculateLocalInertia(1, inertia);
  for (size_t i = 0; i < c.positions.size(); ++i) {
    glm::vec3 p = c.positions[i];
    btTransform at(btQuaternion::getIdentity(), btVector3(p.x, p.y + c.capsuleHeight / 2, p.z));
    auto body = std::make_unique<btRigidBody>(1, nullptr, m.capsule.get(), inertia);
    body->setWorldTransform(at);
    body->setAngularFactor(0);
    body->setFriction(0);
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setUserIndex(static_cast<int>(i));
    m.world.addRigidBody(body.get());
    auto trigger = std::make_unique<btCollisionObject>();
    trigger->setCollisionShape(m.sphere.get());
    trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger->forceActivationState(DISABLE_DEACTIVATION);
    trigger->setWorldTransform(at);
    trigger->setUserIndex(static_cast<int>(i));
    m.world.addCollisionObject(trigger.get());
    m.bodies.push_back(std::move(body));
    m.triggers.push_back(std::move(trigger));
  }
}

BulletBaseline::~BulletBaseline() {
  for (auto& t : impl->triggers) impl->world.removeCollisionObject(t.get());
  for (auto& b : impl->bodies) impl->world.removeRigidBody(b.get());
}

int BulletBaseline::pairCount() const { return static_cast<int>(impl->previous.size()); }

void BulletBaseline::Step(float dt) {
  Impl& m = *impl;
  ++m.tick;
  for (size_t i = 0; i < m.bodies.size(); ++i) {
    glm::vec3 v = m.crowd.velocity(static_cast<int>(i), m.tick);
    m.bodies[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
    m.triggers[i]->setWorldTransform(m.bodies[i]->getWorldTransform());
  }
  // The pairs with a trigger and a touching point, collected during the collision pass.
  m.current.clear();
  touching = &m.current;
  m.world.stepSimulation(dt, 0, dt);
  touching = nullptr;
  std::sort(m.current.begin(), m.current.end());
  // Each side of a pair gets its call.
  size_t i = 0, j = 0;
  while (i < m.previous.size() || j < m.current.size()) {
    if (j == m.current.size() || (i < m.previous.size() && m.previous[i] < m.current[j])) {
      exits += 2;
      ++i;
    } else if (i == m.previous.size() || m.current[j] < m.previous[i]) {
      enters += 2;
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  m.previous.swap(m.current);
}

}  // namespace engine
