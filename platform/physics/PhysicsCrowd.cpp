/*
 * Builds the crowd from ordinary scene components and gathers its tick and trigger counts in the
 * PhysicsCrowd. Small private components point back to it: one advances the tick, one sets a
 * walker's velocity for that tick, and one beside each collider counts enters and exits. Because
 * of these pointers the crowd must stay at its address while the objects live.
 */
#include "platform/physics/PhysicsCrowd.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {
/// Advances the crowd's tick before any walker of the tick reads it.
class TickCount : public Component {
 public:
  static constexpr int ExecutionOrder = -1000;
  PhysicsCrowd* crowd = nullptr;
  // The count starts at 0 and goes up before the walkers run, so the first velocity they ask for
  // is that of tick 1.
  void FixedUpdate() override { ++crowd->tick; }
};

/// Sets its walker's velocity every physics tick, as a character's movement does.
class Walk : public Component {
 public:
  PhysicsCrowd* crowd = nullptr;
  Rigidbody* body = nullptr;
  int index = 0;
  // The description's velocity function is null by default, so a crowd with walkers has to supply
  // one.
  void FixedUpdate() override { body->SetVelocity(crowd->description.velocity(index, crowd->tick)); }
};

class CallCount : public Component {
 public:
  PhysicsCrowd* crowd = nullptr;
  void OnTriggerEnter(Collider&) override { ++crowd->enters; }
  void OnTriggerExit(Collider&) override { ++crowd->exits; }
};
}  // namespace

void PhysicsCrowd::Build(Scene& scene) {
  const Description& d = description;
  scene.CreateObject("ticks").AddComponent<TickCount>().crowd = this;
  SceneObject& ground = scene.CreateObject("ground");
  ground.transform.localPosition = d.groundCentre;
  auto& box = ground.AddComponent<BoxCollider>();
  box.SetSize({d.groundSide, 1, d.groundSide});
  // Half the box's height of 1 downwards, so that its top face and not its middle lies at
  // groundCentre: at y = 0 the box spans -1 to 0.
  box.SetCenter({0, -0.5f, 0});
  ground.AddComponent<CallCount>().crowd = this;

  for (size_t i = 0; i < d.walkers.size(); ++i) {
    const Walker& w = d.walkers[i];
    SceneObject& o = scene.CreateObject("walker");
    o.layer = w.layer;
    o.transform.localPosition = w.feet;
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(d.capsuleRadius);
    capsule.SetHeight(d.capsuleHeight);
    capsule.SetCenter(d.capsuleCentre);
    capsule.SetFriction(0);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(true);
    body.SetDrag(w.drag);
    auto& walk = o.AddComponent<Walk>();
    walk.crowd = this;
    walk.body = &body;
    walk.index = static_cast<int>(i);
    o.AddComponent<CallCount>().crowd = this;
    for (const Trigger& t : w.triggers) {
      // The child gets no body of its own, so its trigger belongs to the walker's body and is
      // carried along with it.
      SceneObject& child = scene.CreateObject("trigger", &o.transform);
      child.layer = t.layer;
      auto& sphere = child.AddComponent<SphereCollider>();
      sphere.SetRadius(t.radius);
      sphere.SetCenter(t.centre);
      sphere.SetTrigger(true);
      child.AddComponent<CallCount>().crowd = this;
    }
  }

  for (glm::vec3 at : d.fallen) {
    // As a character's death leaves it: its own body held in place without a collider, the
    // limbs below it free.
    SceneObject& o = scene.CreateObject("fallen");
    o.transform.localPosition = at;
    o.transform.localRotation = d.fallenRotation;
    o.AddComponent<Rigidbody>().SetKinematic(true);
    // Null again for each rag-doll, so its first limb becomes the one the others connect to and no
    // joint reaches into another rag-doll. Three limbs make two joints, and the first limb's swing
    // and twist limits go unused.
    Rigidbody* first = nullptr;
    for (const Limb& l : d.limbs) {
      SceneObject& limb = scene.CreateObject("limb", &o.transform);
      limb.layer = d.limbLayer;
      limb.transform.localPosition = l.position;
      Collider* collider;
      if (l.height > 0) {
        auto& capsule = limb.AddComponent<CapsuleCollider>();
        capsule.SetRadius(l.radius);
        capsule.SetHeight(l.height);
        collider = &capsule;
      } else {
        auto& sphere = limb.AddComponent<SphereCollider>();
        sphere.SetRadius(l.radius);
        collider = &sphere;
      }
      collider->SetCenter(l.centre);
      auto& body = limb.AddComponent<Rigidbody>();
      body.SetMass(l.mass);
      body.SetDrag(d.limbDrag);
      limb.AddComponent<CallCount>().crowd = this;
      if (!first) {
        first = &body;
        continue;
      }
      auto& joint = limb.AddComponent<Joint>();
      joint.connectedBody = first;
      joint.swingLimit = l.swingLimit;
      joint.twistLimit = l.twistLimit;
    }
  }
}

}  // namespace engine
