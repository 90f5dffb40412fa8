// The showcase's animator driver: held parameters every frame, triggers on their periods.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

TEST(ShowcaseActorTest, HoldsParametersAndFiresTriggersOnTheirPeriods) {
  test::TestGame game;
  game.Load(R"({"objects": [{"name": "Rig", "components": [{"type": "Animator"},
    {"type": "ShowcaseActor", "walkSpeed": 1.5, "attackEvery": 0.5, "attackType": 2, "damageEvery": 0, "aimType": 1}]}]})");
  const auto& animator = *game.scene().Find("Rig")->GetComponent<engine::Animator>();
  game.Step();
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
  EXPECT_EQ(animator.GetInteger("AttackType"), 2);
  EXPECT_EQ(animator.GetInteger("AimType"), 1);
  EXPECT_EQ(animator.TriggerCount("Attack"), 0);  // the first attack waits one period
  game.RunFor(1.0f);
  EXPECT_EQ(animator.TriggerCount("Attack"), 2);
  EXPECT_EQ(animator.TriggerCount("Damage"), 0);  // a period of 0 never fires
}

}  // namespace
