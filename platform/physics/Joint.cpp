/*
 * Enters a joint into the physics world and takes it out again, and works out where the joint sits
 * in the frames of its two objects. TakeRestPose reads both poses as they stand, so the objects
 * must already be in the pose to be held.
 */
#include "platform/physics/Joint.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/assets/Fields.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Joint::~Joint() {
  if (world) world->RemoveJoint(*this);
}

void Joint::Awake() { ownBody = GetComponent<Rigidbody>(); }

void Joint::TakeRestPose() {
  restTaken = true;
  // The rest pose: the joint frame in this object's frame, and the same frame seen from the
  // connected object as the two stand now.
  Pose self = WorldPose(transform());
  // An axis too short to normalise falls back to Y.
  glm::vec3 along = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
  // The scale goes into the position, as the frames are unscaled: anchor (0, 0.5, 0) at scale 2
  // gives (0, 1, 0).
  framePositionA = anchor * self.scale;
  // Turns x, the twist axis of Bullet's cone joint, onto the chosen axis.
  frameRotationA = glm::rotation(glm::vec3(1, 0, 0), along);
  glm::vec3 jointPosition = self.position + self.rotation * framePositionA;
  glm::quat jointRotation = self.rotation * frameRotationA;
  if (connectedBody) {
    Pose other = WorldPose(connectedBody->transform());
    glm::quat inverse = glm::inverse(other.rotation);
    framePositionB = inverse * (jointPosition - other.position);
    frameRotationB = glm::normalize(inverse * jointRotation);
  }
}

void Joint::OnEnable() {
  if (PhysicsWorld* current = PhysicsWorld::Current()) current->AddJoint(*this);
}

void Joint::OnDisable() {
  if (world) world->RemoveJoint(*this);
}

void Joint::Describe(Fields& f) {
  f("connectedBody", connectedBody)("anchor", anchor)("axis", axis)("swingLimit", swingLimit)("twistLimit", twistLimit);
}

}  // namespace engine
