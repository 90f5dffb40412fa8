/*
 * Pulls each hand to a given point in the animator's IK pass, or lets it go. Switching isActive
 * off passes a null point to Pin, which reads it as weight 0, so one path serves both cases.
 */
#include "game/characters/IKHands.h"

#include "platform/assets/Fields.h"

namespace game {

void IKHands::Describe(engine::Fields& f) {
  f("isActive", isActive)("leftHandPoint", leftHandPoint)("rightHandPoint", rightHandPoint)("Animator", Animator);
}

void IKHands::Awake() {
  if (!Animator) Animator = GetComponent<engine::Animator>();
}

void IKHands::OnAnimatorIK(int /*layerIndex*/) {
  if (!Animator) return;
  Pin(engine::AvatarIKGoal::LeftHand, isActive ? leftHandPoint : nullptr);
  Pin(engine::AvatarIKGoal::RightHand, isActive ? rightHandPoint : nullptr);
}

void IKHands::Pin(engine::AvatarIKGoal goal, const engine::Transform* point) {
  float weight = point ? 1.0f : 0.0f;
  // Written even without a point, so that a hand pinned in an earlier pass is released.
  Animator->SetIKPositionWeight(goal, weight);
  Animator->SetIKRotationWeight(goal, weight);
  if (!point) return;
  Animator->SetIKPosition(goal, point->position());
  Animator->SetIKRotation(goal, point->rotation());
}

}  // namespace game
