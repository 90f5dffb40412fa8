#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
PhysicsWorld* current = nullptr;

bool OnLayers(int layer, std::uint32_t layers) { return layers & (1u << (layer & LayerBits)); }

/// Fetches the lines of a body's colliders' records that ReadPoses reads.
void FetchColliders(const BodyRecord& r) {
  for (const std::vector<ColliderRecord*>* list : {&r.shapes, &r.followers})
    for (const ColliderRecord* c : *list) {
      __builtin_prefetch(c);
      __builtin_prefetch(&c->holder);
      __builtin_prefetch(&c->object);
      __builtin_prefetch(&c->belowFrom);
    }
}

/// Fetches what ReadPoses reads of the objects of a body's colliders: their layers and transforms,
/// and the frames of the triggers' Bullet objects.
void FetchHolders(const BodyRecord& r) {
  for (const std::vector<ColliderRecord*>* list : {&r.shapes, &r.followers})
    for (const ColliderRecord* c : *list) {
      __builtin_prefetch(&c->holder->layer);
      __builtin_prefetch(&c->holder->transform.localScale);
      if (c->object) FetchPlaced(*c->object);
    }
}

/// The Bullet damping that divides the velocity by (1 + drag × step) each step.
float Damping(float drag, float step) {
  if (drag <= 0 || step <= 0) return 0;
  float perStep = 1 / (1 + drag * step);
  return std::clamp(1 - std::pow(perStep, 1 / step), 0.0f, 1.0f);
}
}  // namespace

PhysicsWorld::PhysicsWorld(const EngineOptions& /*options*/) : impl(std::make_unique<Impl>()) {
  assert(!current && "one physics world at a time");
  Physics::ResetLayerCollisions();
  current = this;
}

PhysicsWorld::~PhysicsWorld() {
  impl->Clear();
  current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return current; }

void PhysicsWorld::SceneUnloading() { impl->Clear(); }

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.record) return;
  ColliderRecord& r = impl->NewCollider(collider);
  collider.record = &r;
  collider.world = this;
  impl->QueueCollider(r);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  if (!collider.record) return;
  impl->FreeCollider(*collider.record);
  collider.record = nullptr;
  collider.world = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (!collider.record) return;
  impl->Detach(*collider.record);
  impl->QueueCollider(*collider.record);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  const ColliderRecord* r = collider.record;
  return r && r->body ? r->body->component : nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.record) return;
  BodyRecord& r = impl->NewBody(body);
  body.record = &r;
  body.world = this;
  impl->QueueBody(r);
  // Colliders below may have belonged to a body further up, or been static.
  std::vector<SceneObject*>& stack = impl->objectScratch;
  stack.assign(1, &body.sceneObject());
  while (!stack.empty()) {
    SceneObject* object = stack.back();
    stack.pop_back();
    for (auto& c : object->Components())
      if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->record) {
        impl->Detach(*collider->record);
        impl->QueueCollider(*collider->record);
      }
    for (Transform* child : object->transform.Children()) stack.push_back(&child->sceneObject());
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  BodyRecord* r = body.record;
  if (!r) return;
  while (!r->constraints.empty()) impl->DropConstraint(*r->constraints.back());
  impl->QueueJointsOf(*r, true);
  if (r->body && r->wasDynamic) {
    body.storedVelocity = ToGlm(r->body->getLinearVelocity());
    body.storedAngularVelocity = ToGlm(r->body->getAngularVelocity());
  }
  std::vector<ColliderRecord*>& carried = impl->colliderScratch;
  carried.assign(r->shapes.begin(), r->shapes.end());
  carried.insert(carried.end(), r->followers.begin(), r->followers.end());
  for (ColliderRecord* c : carried) {
    impl->Detach(*c);
    impl->QueueCollider(*c);
  }
  impl->RemoveFromWorld(*r);
  impl->List(*r, false);
  impl->FreeBody(*r);
  body.simulated = false;
  body.record = nullptr;
  body.world = nullptr;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  if (body.record) impl->QueueBody(*body.record);
}

void PhysicsWorld::AddJoint(Joint& joint) {
  if (joint.record) return;
  JointRecord* r;
  if (!impl->freeJoints.empty()) {
    r = impl->freeJoints.back();
    impl->freeJoints.pop_back();
  } else {
    const size_t room = impl->jointPool.capacity();
    r = &impl->jointPool.emplace_back();
    if (impl->jointPool.capacity() != room) impl->MakeRoom();
  }
  r->component = &joint;
  r->listIndex = static_cast<int>(impl->joints.size());
  impl->joints.push_back(r);
  impl->QueueJoint(*r);
  joint.record = r;
  joint.world = this;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  JointRecord* r = joint.record;
  if (!r) return;
  impl->DropConstraint(*r);
  impl->Unlist(*r);
  auto index = static_cast<size_t>(r->listIndex);
  impl->joints[index] = impl->joints.back();
  impl->joints[index]->listIndex = r->listIndex;
  impl->joints.pop_back();
  r->component = nullptr;
  impl->freeJoints.push_back(r);
  joint.record = nullptr;
  joint.world = nullptr;
}

void PhysicsWorld::LayerPairChanged(int a, int b) { impl->changedLayers |= (1u << a) | (1u << b); }

void PhysicsWorld::Impl::ProcessPending() {
  // Attaching may queue bodies; rebuilding queues nothing.
  for (size_t i = 0; i < pendingColliders.size(); ++i) {
    auto [r, serial] = pendingColliders[i];
    if (r->serial != serial) continue;
    r->queued = false;
    if (r->component && r->role == ColliderRecord::Role::Pending) Attach(*r);
  }
  pendingColliders.clear();
  for (auto [r, serial] : pendingBodies) {
    if (r->serial != serial) continue;
    r->queued = false;
    if (r->component && r->dirty) Rebuild(*r);
  }
  pendingBodies.clear();
  // Joints may put bodies kept out of the world into it.
  UpdateJoints();
  if (orderDirty) {
    // By depth, then serial (which differ between bodies), sorted as keys beside the records so
    // that the sort reads no record.
    order.clear();
    for (BodyRecord* r : bodies) order.push_back({(std::uint64_t(static_cast<std::uint32_t>(r->depth)) << 32) | r->serial, r});
    std::sort(order.begin(), order.end(), [](const Ordered& x, const Ordered& y) { return x.key < y.key; });
    for (size_t i = 0; i < order.size(); ++i) {
      bodies[i] = order[i].record;
      bodies[i]->listIndex = static_cast<int>(i);
    }
    orderDirty = false;
  }
}

void PhysicsWorld::Impl::TakeLayers(BodyRecord& r) {
  r.layers = 0;
  for (ColliderRecord* shape : r.shapes) {
    shape->layer = shape->holder->layer;
    r.layers |= 1u << (shape->layer & LayerBits);
  }
  r.layer = r.shapes.empty() ? r.holder->layer : r.shapes.front()->layer;
  r.mixed = std::popcount(r.layers) > 1;
}

void PhysicsWorld::Impl::Relayer(BodyRecord& r) {
  RemoveFromWorld(r);
  TakeLayers(r);
  AddToWorld(r);
}

void PhysicsWorld::Impl::Relayer(ColliderRecord& r) {
  r.layer = r.holder->layer;
  if (!r.object) return;
  world.removeCollisionObject(r.object.get());
  world.addCollisionObject(r.object.get(), Group(r), -1);
}

const btTransform& PhysicsWorld::Impl::Follow(ColliderRecord& r) {
  const BodyRecord& b = *r.body;
  if (r.followBuild != b.build) {
    r.follow = b.offset.inverse() * r.frame;
    r.followBuild = b.build;
  }
  return r.follow;
}

void PhysicsWorld::Impl::FollowChildren(BodyRecord& r) {
  const Transform& top = r.holder->transform;
  bool moved = false;
  auto follow = [&](ColliderRecord& c) {
    if (c.holder == r.holder) return false;
    const Transform& t = c.holder->transform;
    if (c.belowKept && t.parent() == &top && t.localPosition == c.belowFrom.position && t.localRotation == c.belowFrom.rotation &&
        t.localScale == c.belowFrom.scale)
      return false;
    const Pose was = c.below;
    KeepBelow(c, top);
    if (c.below == was) return false;
    c.frame = FrameOnBody(*c.component, WorldPose(c.holder->transform), WorldPose(top));
    // Build numbers count from 1: the frame in the body's Bullet frame is made again.
    c.followBuild = 0;
    return true;
  };
  for (size_t i = 0; i < r.shapes.size(); ++i) {
    ColliderRecord& shape = *r.shapes[i];
    if (!follow(shape)) continue;
    moved = true;
    if (r.compound) {
      r.compound->updateChildTransform(static_cast<int>(i), shape.frame);
    } else {
      // The body's frame sits at its single collider's centre: it moves with the collider, and
      // everything placed in that frame is placed again. Only the joints holding it are made
      // anew; every other joint's state stays as the last pass over the joints left it.
      r.offset = shape.frame;
      ++r.build;
      if (!r.constraints.empty()) QueueJointsOf(r, false);
      btTransform frame = Frame(r.synced) * r.offset;
      r.body->setWorldTransform(frame);
      r.body->setInterpolationWorldTransform(frame);
    }
  }
  for (ColliderRecord* trigger : r.followers) follow(*trigger);
  if (moved) {
    world.Rebox(*r.body);
    r.body->activate(true);
  }
}

void PhysicsWorld::Impl::RefreshLayers() {
  // Re-adding an object drops its cached pairs (and their manifolds, so ignored bodies stop
  // pushing at once) and pairs it anew through the layer filter.
  for (BodyRecord* r : bodies) {
    if (r->inWorld && (r->layers & changedLayers)) Relayer(*r);
    for (ColliderRecord* trigger : r->followers)
      if (OnLayers(trigger->layer, changedLayers)) Relayer(*trigger);
  }
  for (ColliderRecord* r : statics)
    if (r->object && OnLayers(r->layer, changedLayers)) Relayer(*r);
  changedLayers = 0;
}

void PhysicsWorld::Impl::ReadPoses(float step) {
  // Nothing here moves a transform. Each body's data is fetched in stages, each stage what the
  // last one fetched points at: the record, then its transform and lists of colliders, then the
  // colliders' records, then their objects. The component is read only when a drag was set.
  constexpr size_t RecordsAhead = 12, TargetsAhead = 8, CollidersAhead = 4, HoldersAhead = 2;
  ParentPoses poses;
  const size_t count = bodies.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + RecordsAhead < count) Fetch(*bodies[i + RecordsAhead]);
    if (i + TargetsAhead < count) {
      const BodyRecord& ahead = *bodies[i + TargetsAhead];
      __builtin_prefetch(&ahead.holder->transform);
      __builtin_prefetch(ahead.shapes.data());
      __builtin_prefetch(ahead.followers.data());
    }
    if (i + CollidersAhead < count) FetchColliders(*bodies[i + CollidersAhead]);
    if (i + HoldersAhead < count) FetchHolders(*bodies[i + HoldersAhead]);
    BodyRecord* r = bodies[i];
    if (!r->inWorld) continue;
    btRigidBody& body = *r->body;
    if (r->carriesChildren) FollowChildren(*r);
    Pose pose = poses.Of(r->holder->transform);
    if (!(pose == r->synced)) {
      // Moved through its transform: a kinematic body sweeps there (and pushes what it meets), a
      // dynamic one is placed there.
      btTransform frame = Frame(pose) * r->offset;
      body.setWorldTransform(frame);
      if (r->wasDynamic) {
        body.setInterpolationWorldTransform(frame);
        body.activate(true);
      }
      r->synced = pose;
    }
    if (r->wasDynamic && (r->dampingStale || r->dampingStep != step)) {
      const Rigidbody& rb = *r->component;
      body.setDamping(Damping(rb.drag(), step), Damping(rb.angularDrag(), step));
      r->dampingStale = false;
      r->dampingStep = step;
    }
    // Each collider touches on its own object's layer; a solid one's change re-adds the body, a
    // trigger's its own object.
    bool relayer = false;
    for (ColliderRecord* shape : r->shapes) {
      if (int layer = shape->holder->layer; layer != shape->layer) {
        shape->layer = layer;
        relayer = true;
      }
      // The frame the collision pass places the shape's volume with.
      Follow(*shape);
    }
    if (relayer) Relayer(*r);
    // The triggers it carries, where the simulation starts from.
    const btTransform& at = body.getWorldTransform();
    for (ColliderRecord* trigger : r->followers) {
      if (trigger->holder->layer != trigger->layer) Relayer(*trigger);
      trigger->object->setWorldTransform(at * Follow(*trigger));
    }
  }
  for (ColliderRecord* r : statics) {
    if (r->holder->layer != r->layer) Relayer(*r);
    Pose pose = poses.Of(r->holder->transform);
    if (!(pose == r->synced)) {
      r->synced = pose;
      if (r->object) {
        r->object->setWorldTransform(Frame(pose) * r->frame);
        world.Rebox(*r->object);
      }
    }
  }
}

void PhysicsWorld::Impl::Mirror(BodyRecord& r) {
  Rigidbody& rb = *r.component;
  rb.simulatedVelocity = ToGlm(r.body->getLinearVelocity());
  rb.simulatedAngularVelocity = ToGlm(r.body->getAngularVelocity());
  rb.simulated = true;
}

void PhysicsWorld::Impl::WriteBack() {
  // Parents first, so that a child's world pose is set against its parent's new one. Each body
  // moved is looked up right after, which keeps its own parent unless it is the one kept: so the
  // parent kept has seen only its own children move since it was looked at.
  // The records, their Bullet bodies and their components lie apart: the pass fetches a record's
  // lines some bodies ahead, and its component, which only the record points at, nearer.
  constexpr size_t RecordsAhead = 8, ComponentsAhead = 4;
  ParentPoses poses;
  const size_t count = bodies.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + RecordsAhead < count) Fetch(*bodies[i + RecordsAhead]);
    if (i + ComponentsAhead < count) __builtin_prefetch(bodies[i + ComponentsAhead]->component);
    BodyRecord* r = bodies[i];
    if (!r->inWorld) continue;
    // Bullet's step changes the velocities of the bodies it moves, of the kinematic ones (from
    // their motion) and of those it puts to sleep.
    Mirror(*r);
    if (!r->wasDynamic || !r->body->isActive()) continue;
    btTransform frame = r->body->getWorldTransform() * r->offset.inverse();
    Transform& t = r->holder->transform;
    if (r->frozen)
      t.SetPosition(ToGlm(frame.getOrigin()));
    else
      t.SetPositionAndRotation(ToGlm(frame.getOrigin()), glm::normalize(ToGlm(frame.getRotation())));
    r->synced = poses.Of(t);
  }
}

void PhysicsWorld::PhysicsStep(float fixedDeltaTime) {
  if (Engine::Exists() && Engine::Current().scene().ObjectCount() > impl->sizedFor) impl->TakeSizes(Engine::Current().scene());
  impl->ProcessPending();
  if (impl->changedLayers) impl->RefreshLayers();
  impl->triggers.BeginStep();
  impl->ReadPoses(fixedDeltaTime);
  impl->world.stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
  impl->triggers.EndStep();
  impl->WriteBack();
  impl->triggers.Dispatch();
}

namespace {
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask) : ClosestRayResultCallback(from, to), mask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    int group = proxy->m_collisionFilterGroup;
    if (group & (NoShapeBit | TriggerBit)) return false;
    if (!(group & MixedBit)) return OnLayers(group, mask);
    return static_cast<const BodyRecord*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer())
               ->layers &
           mask;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    // A body of colliders on several layers is hit only by those on the ray's layers.
    if (result.m_collisionObject->getBroadphaseHandle()->m_collisionFilterGroup & MixedBit) {
      const ColliderRecord* c = SideCollider(result.m_collisionObject, index);
      if (!c || !OnLayers(c->layer, mask)) return m_closestHitFraction;
    }
    child = index;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
  std::uint32_t mask;
  int child = -1;
};
}  // namespace

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  float length = glm::length(direction);
  if (length < 1e-12f) return false;
  float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  btVector3 from = ToBullet(origin), to = ToBullet(origin + direction / length * reach);
  RayCallback callback(from, to, layerMask);
  impl->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  ColliderRecord* r = SideCollider(callback.m_collisionObject, callback.child);
  if (!r || !r->component) return false;
  hit.collider = r->component;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = ToGlm(callback.m_hitNormalWorld);
  hit.distance = callback.m_closestHitFraction * reach;
  return true;
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.bodies = static_cast<int>(impl->bodyPool.size() - impl->freeBodies.size());
  for (size_t i = 0; i < impl->colliderPool.size(); ++i) s.colliders += impl->colliderPool[i].role != ColliderRecord::Role::Free;
  s.joints = static_cast<int>(impl->joints.size());
  for (const JointRecord* j : impl->joints) s.jointsActive += impl->Joined(*j->component) != nullptr;
  s.triggerPairs = impl->triggers.pairCount();
  s.broadphaseRoom = impl->world.capacity;
  return s;
}

}  // namespace engine
