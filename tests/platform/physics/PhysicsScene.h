#pragma once
// Small builders for physics tests: objects with bodies and colliders made in code, and a
// component that records the trigger calls its object gets.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace test {

/// Every trigger call of the test, as "self>other" (enter) or "self<other" (exit).
inline std::vector<std::string>& TriggerCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class TriggerLog : public engine::Component {
 public:
  /// Recorded instead of the object's name when set.
  std::string label;
  /// Runs after the call is recorded; may change the scene.
  std::function<void(engine::Collider&)> onEnter, onExit;
  void OnTriggerEnter(engine::Collider& other) override {
    TriggerCalls().push_back(Name() + ">" + other.sceneObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    TriggerCalls().push_back(Name() + "<" + other.sceneObject().name);
    if (onExit) onExit(other);
  }
  std::string Name() const { return label.empty() ? sceneObject().name : label; }
};

inline engine::SceneObject& Place(engine::Scene& scene, const std::string& name, glm::vec3 position, int layer = 0,
                                  engine::Transform* parent = nullptr) {
  engine::SceneObject& o = scene.CreateObject(name, parent);
  o.layer = layer;
  o.transform.localPosition = position;
  return o;
}

inline engine::SphereCollider& Sphere(engine::SceneObject& o, float radius, bool trigger) {
  auto& c = o.AddComponent<engine::SphereCollider>();
  c.SetRadius(radius);
  c.SetTrigger(trigger);
  return c;
}

inline engine::BoxCollider& Box(engine::SceneObject& o, glm::vec3 size, bool trigger) {
  auto& c = o.AddComponent<engine::BoxCollider>();
  c.SetSize(size);
  c.SetTrigger(trigger);
  return c;
}

inline engine::Rigidbody& Body(engine::SceneObject& o, bool kinematic, bool gravity = true) {
  auto& b = o.AddComponent<engine::Rigidbody>();
  b.SetKinematic(kinematic);
  b.SetUseGravity(gravity);
  return b;
}

/// A character: an upright capsule body (radius 0.5, height 2, centre 1 above the feet) with
/// frozen rotation and no friction, driven by setting its velocity.
inline engine::Rigidbody& Character(engine::SceneObject& o) {
  auto& capsule = o.AddComponent<engine::CapsuleCollider>();
  capsule.SetCenter({0, 1, 0});
  capsule.SetFriction(0);
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetFreezeRotation(true);
  return body;
}

/// Every physics tick: the pusher walks at 2 units per second along x, and the standing character
/// is told to stand still.
class PushDriver : public engine::Component {
 public:
  engine::Rigidbody* pusher = nullptr;
  engine::Rigidbody* standing = nullptr;
  void FixedUpdate() override {
    pusher->SetVelocity({2, 0, 0});
    standing->SetVelocity({0, 0, 0});
  }
};

}  // namespace test
