// The gun: model selection, pose blends between rest, aim and recoil, level shots with their
// flight time, and the hands pinned to the model during the animator's IK pass.
#include <gtest/gtest.h>

#include "game/audio/SoundManager.h"
#include "game/characters/Gun.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/GameManager.h"
#include "tests/game/characters/Fighters.h"

namespace {

using game::Gun;

class GunTest : public test::FightArena {
 protected:
  void SetUp() override {
    Load({test::FriendFighter("A", {0, 0, 0})}, {.bulletSpeed = 20});
    F("A").SetupFriend(0, 2);
    gun = F("A").gun;
  }
  // Whether the model holds the pose of point: its local position and world rotation.
  bool At(const engine::Transform* point) const {
    return glm::distance(gun->gunTR->localPosition, point->localPosition) < 1e-4f &&
           std::abs(glm::dot(gun->gunTR->rotation(), point->rotation())) > 1 - 1e-5f;
  }
  Gun* gun = nullptr;
};

TEST_F(GunTest, SelectingAModelShowsOnlyItAndEasesToRest) {
  game.RunFor(0.3f);
  EXPECT_TRUE(At(gun->IdlePoint));
  gun->Aim();
  game.RunFor(0.3f);
  ASSERT_TRUE(At(gun->AimPoint));
  gun->SetGun(0);  // the same model again
  EXPECT_TRUE(gun->GunHolders[0]->sceneObject().activeSelf());
  EXPECT_TRUE(gun->idle);
  game.RunFor(0.3f);
  EXPECT_TRUE(At(gun->IdlePoint));
  gun->SetGun(1);
  EXPECT_FALSE(gun->GunHolders[0]->sceneObject().activeSelf());
  EXPECT_TRUE(gun->GunHolders[1]->sceneObject().activeSelf());
  EXPECT_EQ(gun->gunTR, &gun->GunHolders[1]->transform());
  EXPECT_EQ(gun->bulletPoint, gun->GunHolders[1]->BulletPoint);
  EXPECT_EQ(gun->LeftHandTR(), gun->GunHolders[1]->LeftHandPoint);
  EXPECT_EQ(gun->RightHandTR(), gun->GunHolders[1]->RightHandPoint);
  // The muzzle flash moves to the new muzzle.
  EXPECT_EQ(gun->shotParticleSystem->transform().parent(), gun->gunTR);
  EXPECT_LT(glm::distance(gun->shotParticleSystem->transform().position(), gun->bulletPoint->position()), 1e-5f);
  gun->HideGun();
  for (auto* model : gun->GunHolders) EXPECT_FALSE(model->sceneObject().activeSelf());
  EXPECT_TRUE(gun->sceneObject().activeSelf());
}

// A pose eases linearly over 0.25 s towards the pose point, read afresh every frame.
TEST_F(GunTest, APoseBlendsOverAQuarterOfASecond) {
  game.RunFor(0.3f);
  glm::vec3 from = gun->gunTR->localPosition;
  gun->Aim();
  game.Step(7);  // 8 frames of the blend's 15 have run, counting the first at the call
  glm::vec3 halfway = from + (gun->AimPoint->localPosition - from) * (8.0f / 15);
  EXPECT_LT(glm::distance(gun->gunTR->localPosition, halfway), 1e-4f);
  gun->AimPoint->localPosition += glm::vec3(0, 0.1f, 0);
  game.Step(8);
  EXPECT_TRUE(At(gun->AimPoint));
}

// A shot recoils to the fire pose in 0.05 s and back to aim in 0.2 s, then takes the pose of the
// last pose command; a second shot restarts the recoil from wherever the gun is.
TEST_F(GunTest, AShotRecoilsAndReturnsToTheLastPose) {
  struct Row {
    bool aimFirst;
    int secondShotAfter;  // frames; 0: none
  };
  for (Row row : {Row{true, 0}, Row{false, 0}, Row{true, 2}}) {
    if (row.aimFirst)
      gun->Aim();
    else
      gun->Idle();
    game.RunFor(0.3f);
    gun->Fire({0, 1, 10});
    if (row.secondShotAfter) {
      game.Step(row.secondShotAfter);
      gun->Fire({0, 1, 10});
    }
    game.Step(2);
    EXPECT_TRUE(At(gun->FirePoint));
    game.Step(12);
    EXPECT_TRUE(At(gun->AimPoint));
    game.RunFor(0.3f);
    EXPECT_TRUE(At(row.aimFirst ? gun->AimPoint : gun->IdlePoint)) << "aim first " << row.aimFirst;
  }
}

// Bullets fly level at the muzzle's height; the flight time is the level distance x 0.9 / the
// pool's bullet speed.
TEST_F(GunTest, ShotsFlyLevelAtMuzzleHeight) {
  game::GameManager::Sound = true;
  game::ObjectPool& pool = *game::ObjectPool::instance;
  for (float height : {-3.0f, 0.0f, 4.0f}) {
    glm::vec3 enemy = gun->bulletPoint->position() + glm::vec3(3, height, 4);
    int shot = pool.bulletIndex;
    float flight = gun->Fire(enemy);
    // The recoil's first step has already moved the muzzle the bullet starts from.
    glm::vec3 muzzle = gun->bulletPoint->position();
    EXPECT_NEAR(flight, glm::length(glm::vec2(enemy.x - muzzle.x, enemy.z - muzzle.z)) * 0.9f / 20, 1e-5f) << height;
    engine::ParticleEffect* bullet = pool.bulletParticleSystems[shot];
    EXPECT_TRUE(bullet->isPlaying());
    EXPECT_LT(glm::distance(bullet->transform().position(), muzzle), 1e-5f);
    EXPECT_NEAR(bullet->transform().forward().y, 0, 1e-5f);
    EXPECT_TRUE(gun->shotParticleSystem->isPlaying());
    game.Step(30);
  }
  // The gun sound plays at the muzzle.
  glm::vec3 muzzle = gun->bulletPoint->position();
  gun->Fire(muzzle + glm::vec3(0, 0, 5));
  engine::AudioSource* sound = game::SoundManager::instance->gunSources.front();
  EXPECT_TRUE(sound->isPlaying());
  EXPECT_LT(glm::distance(sound->transform().position(), gun->bulletPoint->position()), 1e-5f);
}

// During the animator's IK pass each hand with a point is pinned to it; without a point, or with
// the hands off, the animation alone places it.
TEST_F(GunTest, HandsArePinnedToTheirPointsOnly) {
  game::IKHands& hands = *F("A").iKHands;
  engine::Animator& animator = *hands.Animator;
  using Goal = engine::AvatarIKGoal;
  struct Row {
    bool active, left, right;
  };
  for (Row row : {Row{true, true, true}, Row{true, false, true}, Row{false, true, true}}) {
    hands.isActive = row.active;
    hands.leftHandPoint = row.left ? gun->LeftHandTR() : nullptr;
    hands.rightHandPoint = row.right ? gun->RightHandTR() : nullptr;
    game.Step();
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(Goal::LeftHand), row.active && row.left ? 1 : 0);
    EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(Goal::LeftHand), row.active && row.left ? 1 : 0);
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(Goal::RightHand), row.active && row.right ? 1 : 0);
    EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(Goal::RightHand), row.active && row.right ? 1 : 0);
  }
}

}  // namespace
