#pragma once
// Drives a model built from separate limb objects from named parameters.
//
// Rig naming: below the animator's object (searched depth first, first match wins) the limbs are
// "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"; an arm may have "ForearmL"/"ForearmR" below it
// and "HandL"/"HandR" below that (or below the arm). Each limb's origin is its joint (hip,
// shoulder, neck) and it hangs along its local -y; put scaled meshes on children of the limb
// objects so that the joints themselves stay unscaled. Missing limbs are simply not moved, so a
// model with no rig at all still keeps parameters and triggers.
//
// Once per frame, late (after the other components' LateUpdate, so a "Speed" set there shows in
// the same frame), the animator advances its motion by the scaled frame time times `speed`,
// poses the limbs from their rest pose (taken at Awake or Rebind), then runs the
// inverse-kinematics pass: OnAnimatorIK of the handlers on its object, then the hand goals.
// A disabled animator leaves the limbs where they are.
//
// Content: {"type": "Animator", "speed": 1, "strideLength": 0.8, "walkSwing": 35, "armReach": 0.5}
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorIK.h"
#include "platform/anim/AnimatorParameters.h"
#include "platform/anim/HandIK.h"
#include "platform/anim/RigMotion.h"
#include "platform/core/Component.h"

namespace engine {

class Animator : public Component {
 public:
  /// After the game's own late ticks.
  static constexpr int ExecutionOrder = 900;

  /// Playback speed of the motion (1: normal, 0: frozen pose).
  float speed = 1;
  /// Distance of one step of the walk cycle.
  float strideLength = 0.8f;
  /// Leg swing of the walk, degrees.
  float walkSwing = 35;
  /// Without a hand object: distance from the last arm joint to the hand, world units.
  float armReach = 0.5f;

  void SetFloat(std::string_view name, float value) { parameterSet.SetFloat(name, value); }
  /// The same for a name resolved once (AnimatorParameters::IdOf), for values set every frame.
  void SetFloat(ParameterId id, float value) { parameterSet.SetFloat(id, value); }
  float GetFloat(std::string_view name) const { return parameterSet.GetFloat(name); }
  void SetInteger(std::string_view name, int value) { parameterSet.SetInteger(name, value); }
  int GetInteger(std::string_view name) const { return parameterSet.GetInteger(name); }
  void SetBool(std::string_view name, bool value) { parameterSet.SetBool(name, value); }
  bool GetBool(std::string_view name) const { return parameterSet.GetBool(name); }
  /// Sets the trigger; the motion consumes it at its next update. Every firing is recorded.
  void SetTrigger(std::string_view name) { parameterSet.SetTrigger(name); }
  /// Clears a trigger that has not acted yet.
  void ResetTrigger(std::string_view name) { parameterSet.ResetTrigger(name); }
  /// How many times the trigger fired since the animator was made.
  int TriggerCount(std::string_view name) const { return parameterSet.TriggerCount(name); }
  const AnimatorParameters& parameters() const { return parameterSet; }
  const RigMotion& motion() const { return rigMotion; }

  /// Inverse-kinematics goals; call these from OnAnimatorIK. Weights are clamped to 0..1.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).positionWeight = weight; }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).rotationWeight = weight; }
  void SetIKPosition(AvatarIKGoal goal, glm::vec3 position) { Goal(goal).position = position; }
  void SetIKRotation(AvatarIKGoal goal, glm::quat rotation) { Goal(goal).rotation = rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals[Index(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals[Index(goal)].rotationWeight; }
  /// World position of the hand as the arm is now (after the last update's pass).
  glm::vec3 HandPosition(AvatarIKGoal goal) const;

  /// Finds the limbs again and takes their current local poses as the rest pose.
  void Rebind();
  /// The limb found for a rig name, or nullptr.
  Transform* LimbTransform(Limb limb) const { return limbs[static_cast<int>(limb)].transform; }
  bool hasRig() const;

  /// Advances the motion by dt seconds (times speed), poses the limbs and runs the IK pass.
  void Evaluate(float dt);

  void Awake() override;
  void LateUpdate() override;
  void Describe(Fields& f) override;

 private:
  struct BoundLimb {
    Transform* transform = nullptr;
    glm::vec3 restPosition{0};
    glm::quat restRotation{1, 0, 0, 0};
    /// The pose angles the limb was last posed with and the local rotation they gave: a limb
    /// whose angles hold still (an idle body, legs at rest) is not worked out again. NaN at first,
    /// which equals no angles.
    glm::vec3 posedAngles{std::numeric_limits<float>::quiet_NaN()};
    glm::quat posedRotation{1, 0, 0, 0};
    /// The turns about x, y and z (AxisTurn) for the angles, bit for bit, of turnAngles: most poses
    /// swing a limb about one axis, so the other two turns are kept. None made at first.
    std::array<glm::quat, 3> turns{};
    glm::vec3 turnAngles{0};
    bool turnsMade = false;
  };
  struct IKGoal {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float positionWeight = 0, rotationWeight = 0;
  };
  /// A component of the animator's object that handles the IK pass, and its place among them.
  struct IKHandlerEntry {
    std::uint32_t place;
    const Component* component;
    IAnimatorIKHandler* handler;
  };
  static int Index(AvatarIKGoal goal) { return goal == AvatarIKGoal::LeftHand ? 0 : 1; }
  IKGoal& Goal(AvatarIKGoal goal) { return goals[Index(goal)]; }
  void ApplyPose(const RigPose& pose);
  void RunIKPass();
  /// Lists the IK handlers among the object's components as they are now.
  void ListIKHandlers();

  AnimatorParameters parameterSet;
  RigMotion rigMotion;
  std::array<BoundLimb, LimbCount> limbs{};
  // ForearmL, ForearmR, HandL, HandR: put back to rest before each pose, since the IK turns them.
  std::array<BoundLimb, 4> armJoints{};
  std::array<HandIK, 2> arms{};
  std::array<IKGoal, 2> goals{};
  bool bound = false;
  /// The object's IK handlers in component order, as of the object's componentsStamp
  /// ikHandlersStamp; listed again when components join or leave it.
  std::vector<IKHandlerEntry> ikHandlers;
  std::uint32_t ikHandlersStamp = 0;
  bool ikHandlersListed = false;
};

}  // namespace engine
