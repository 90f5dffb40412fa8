#pragma once
// The inverse-kinematics pass of an animator. After the rig has posed the limbs, the animator
// calls OnAnimatorIK on every live component of its own object that implements the handler;
// the handler sets hand goals (SetIKPosition, SetIKRotation and their weights) on the animator,
// which then bends the arms towards them. Goal weights start at 0 in every pass, so a hand
// nobody sets a goal for stays where the animation put it.
namespace engine {

enum class AvatarIKGoal { LeftHand, RightHand };

class IAnimatorIKHandler {
 public:
  virtual ~IAnimatorIKHandler() = default;
  /// Once per animator update, after the pose and before the hand goals are applied.
  virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace engine
