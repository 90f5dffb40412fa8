#pragma once
// Bends one arm so that its hand reaches a goal.
//
// An arm is a chain below the animator: the upper arm ("ArmL"), an optional forearm below it
// ("ForearmL") and an optional hand below that ("HandL"). Each joint's object has its origin at
// the joint and hangs along its local -y. Without a hand object the hand is the tip of the last
// segment, reach world units along its -y. With a forearm the elbow bends (two-bone solve in the
// plane the arm already bends in); without one the arm only swings, so a goal beyond its length is
// pointed at, not reached. The rotation goal turns the hand object, or without one twists the
// last segment about its own length.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

class HandIK {
 public:
  HandIK() = default;
  HandIK(Transform* upper, Transform* lower, Transform* hand) : upper(upper), lower(lower), hand(hand) {}

  bool valid() const { return upper != nullptr; }
  /// World position of the hand with the arm as it is now.
  glm::vec3 HandPosition(float reach) const;
  /// Moves the hand towards position by positionWeight and turns it towards rotation by
  /// rotationWeight (0: as animated, 1: the goal).
  void Solve(glm::vec3 position, float positionWeight, glm::quat rotation, float rotationWeight, float reach) const;

 private:
  Transform* Last() const { return lower ? lower : upper; }
  void Reach(glm::vec3 target, float reach) const;
  void Turn(glm::quat rotation, float weight, float reach) const;

  Transform* upper = nullptr;
  Transform* lower = nullptr;
  Transform* hand = nullptr;
};

}  // namespace engine
