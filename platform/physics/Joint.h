#pragma once
// A ball joint between this object's Rigidbody and a connected one, with a cone-shaped swing
// limit around a twist axis and a twist limit about it; the limbs of a rag-doll are joined this
// way. The joint holds the two bodies in the pose they had at the first physics step after the
// joint and both bodies were enabled (the model's rest pose), and acts
// while both bodies take part in the simulation and at least one of them is not kinematic.
// Bodies joined to each other do not collide with each other.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct JointRecord;

class Joint : public Component {
 public:
  ~Joint() override;

  /// The body this one hangs on; it must live as long as the joint. Read when the joint is enabled
  /// and whenever either body joins the simulation or is remade.
  Rigidbody* connectedBody = nullptr;
  /// The joint's point in this object's local space.
  glm::vec3 anchor{0};
  /// The twist axis in this object's local space (along the limb).
  glm::vec3 axis{0, 1, 0};
  /// How far the twist axis may swing away from its rest direction, in degrees.
  float swingLimit = 45;
  /// How far the body may turn about the twist axis, in degrees.
  float twistLimit = 20;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(Fields& fields) override;

 private:
  friend class PhysicsWorld;
  /// Takes the joint frames from the two objects' current poses.
  void TakeRestPose();
  bool restTaken = false;
  /// This object's body, found at Awake.
  Rigidbody* ownBody = nullptr;
  /// The joint frame in each object's unscaled frame, taken by TakeRestPose.
  glm::vec3 framePositionA{0}, framePositionB{0};
  glm::quat frameRotationA{1, 0, 0, 0}, frameRotationB{1, 0, 0, 0};
  JointRecord* record = nullptr;
  PhysicsWorld* world = nullptr;
};

}  // namespace engine
