#pragma once
// Pins a shooter's hands to the gun during its animator's inverse-kinematics pass. Sits on the
// animator's object.
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorIK.h"
#include "platform/core/Component.h"

namespace game {

class IKHands : public engine::Component, public engine::IAnimatorIKHandler {
 public:
  /// Hands pinned to their points; off leaves them to the animation.
  bool isActive = true;
  engine::Transform* leftHandPoint = nullptr;
  engine::Transform* rightHandPoint = nullptr;
  /// The animator on this object; taken from the object at creation when not authored.
  engine::Animator* Animator = nullptr;

  /// Creation: finds the animator on this object if none was authored.
  void Awake() override;
  void Describe(engine::Fields& f) override;
  /// Each IK pass: each hand with a point gets full weights and that point's pose.
  void OnAnimatorIK(int layerIndex) override;

 private:
  void Pin(engine::AvatarIKGoal goal, const engine::Transform* point);
};

}  // namespace game
