// Level set-ups: a friend's model, health, weapon, caps and hands by friend and gun level; a
// zombie's model and values by level; holders copied, never changed; table indices that content
// does not cover are reported once and clamped.
#include <gtest/gtest.h>

#include "game/characters/CharacterHolder.h"
#include "game/characters/MoveScript.h"
#include "game/flow/EnemyUnit.h"
#include "platform/physics/Physics.h"
#include "tests/game/characters/Fighters.h"

namespace {

using game::CharacterHolder;
using game::Enemy;
using game::Friend;
using Status = game::Character::Status;
using SetupTest = test::FightArena;

int ActiveIndex(const std::vector<engine::SceneObject*>& objects) {
  int found = -1;
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]->activeSelf()) found = found == -1 ? static_cast<int>(i) : -2;
  return found;
}

std::vector<engine::SceneObject*> HolderObjects(const std::vector<CharacterHolder*>& holders) {
  std::vector<engine::SceneObject*> out;
  for (auto* h : holders) out.push_back(&h->sceneObject());
  return out;
}

// Friend level 3 always hits for 100 every 1.5 s on average; every shooter has health 5; gun
// level 1 shows the bat, 0 nothing, 2 and above gun and cap of index gun level - 2.
TEST_F(SetupTest, AFriendTakesModelHealthWeaponAndCapFromItsLevels) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  Friend& a = F("A");
  struct Row {
    int friendLevel, gunLevel;
    float health, damage, reload;
    bool bat;
    int gunModel;  // -1: none shown
  };
  for (Row row : {Row{0, 0, 20, 8, 0.8f, false, -1}, Row{1, 1, 40, 12, 1.0f, true, -1}, Row{3, 0, 100, 100, 1.5f, false, -1},
                  Row{0, 2, 5, 5, 0.6f, false, 0}, Row{2, 4, 5, 30, 1.2f, false, 2}, Row{3, 3, 5, 100, 1.5f, false, 1}}) {
    SCOPED_TRACE("friend level " + std::to_string(row.friendLevel) + ", gun level " + std::to_string(row.gunLevel));
    a.SetupFriend(row.friendLevel, row.gunLevel);
    const test::GunRow& g = test::GunRows[row.gunLevel];
    CharacterHolder& holder = *a.characterHolders[row.friendLevel];
    EXPECT_EQ(ActiveIndex(HolderObjects(a.characterHolders)), row.friendLevel);
    EXPECT_EQ(a.animator, holder.Animator);
    EXPECT_EQ(a.iKHands, holder.IKHands);
    EXPECT_FLOAT_EQ(a.health, row.health);
    EXPECT_FLOAT_EQ(a.startHealth, row.health);
    EXPECT_FLOAT_EQ(a.attackDamage, row.damage);
    EXPECT_FLOAT_EQ(a.attackReloadTime, row.reload);
    EXPECT_FLOAT_EQ(a.attackReloadTimeOffset, g.reloadOffset);
    EXPECT_FLOAT_EQ(a.attackDistance, g.distance);
    EXPECT_FLOAT_EQ(a.attackAnimDelay, g.delay);
    EXPECT_EQ(a.animator->GetInteger("IdleType"), g.idle);
    EXPECT_EQ(a.animator->GetInteger("AttackType"), g.attack);
    EXPECT_EQ(a.animator->GetInteger("AimType"), g.aim);
    EXPECT_EQ(a.batObject->activeSelf(), row.bat);
    EXPECT_EQ(a.isShooter, row.gunModel >= 0);
    EXPECT_EQ(a.useWalkBack, row.gunModel >= 0);
    EXPECT_EQ(a.iKHands->isActive, row.gunModel >= 0);
    EXPECT_EQ(a.CurrentStatus(), Status::Idle);
    std::vector<engine::SceneObject*> guns, caps;
    for (auto* h : a.gun->GunHolders) guns.push_back(&h->sceneObject());
    for (auto* r : a.Caps->meshRenderers) caps.push_back(&r->sceneObject());
    EXPECT_EQ(ActiveIndex(guns), row.gunModel);
    EXPECT_EQ(a.Caps->sceneObject().activeSelf(), row.gunModel >= 0);
    // The renderers are the holder's, plus the cap for a shooter: none kept from earlier set-ups.
    EXPECT_EQ(a.meshRenderers.size(), holder.MeshRenderers.size() + (row.gunModel >= 0 ? 1 : 0));
    if (row.gunModel >= 0) {
      EXPECT_EQ(ActiveIndex(caps), row.gunModel);
      EXPECT_EQ(a.meshRenderers.back(), a.Caps->meshRenderers[row.gunModel]);
      EXPECT_EQ(a.iKHands->leftHandPoint, a.gun->GunHolders[row.gunModel]->LeftHandPoint);
      EXPECT_EQ(a.iKHands->rightHandPoint, a.gun->GunHolders[row.gunModel]->RightHandPoint);
    }
    // Gun and bat sit at the model's mounts.
    EXPECT_EQ(a.gun->transform().parent(), holder.GunMirrorTR);
    EXPECT_EQ(a.batObject->transform.parent(), holder.BatMirrorTR);
    EXPECT_LT(glm::distance(a.gun->transform().position(), holder.GunMirrorTR->position()), 1e-5f);
    EXPECT_LT(glm::distance(a.batObject->transform.position(), holder.BatMirrorTR->position()), 1e-5f);
  }
}

TEST_F(SetupTest, AShootersCapFlashesWithItsBody) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  Friend& a = F("A");
  a.SetupFriend(0, 4);
  engine::MeshRenderer* cap = a.Caps->meshRenderers[2];
  EXPECT_EQ(cap->sharedMaterial(), a.regularMaterial);
  a.Damage(1);
  EXPECT_EQ(cap->sharedMaterial(), a.damageMaterial);
  game.RunFor(0.3f);
  EXPECT_EQ(cap->sharedMaterial(), a.regularMaterial);
}

// Set-ups copy the holder's renderer list, so the caps a friend adds never reach the holder.
TEST_F(SetupTest, SettingUpTwiceFromOneHolderLeavesItsListAsItWas) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  Friend& a = F("A");
  CharacterHolder& holder = *a.characterHolders[0];
  std::vector<engine::MeshRenderer*> authored = holder.MeshRenderers;
  a.SetupFriend(0, 2);
  a.SetupFriend(0, 3);
  EXPECT_EQ(holder.MeshRenderers, authored);
  EXPECT_EQ(a.meshRenderers.size(), authored.size() + 1);
  EXPECT_EQ(a.meshRenderers.back(), a.Caps->meshRenderers[1]);
}

// A friend back from the pool and set up again is whole: full health, rag-doll off, Idle, and the
// new levels' model and weapon.
TEST_F(SetupTest, AFriendSetUpAgainAfterDeathIsWhole) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  Friend& a = F("A");
  a.SetupFriend(0, 2);
  a.Kill(false);
  game.RunFor(5);
  ASSERT_FALSE(a.sceneObject().activeSelf());
  a.SetupFriend(2, 1);
  EXPECT_TRUE(a.sceneObject().activeSelf());
  EXPECT_EQ(a.CurrentStatus(), Status::Idle);
  EXPECT_FLOAT_EQ(a.health, 60);
  EXPECT_EQ(ActiveIndex(HolderObjects(a.characterHolders)), 2);
  EXPECT_TRUE(a.batObject->activeSelf());
  EXPECT_FALSE(a.Caps->sceneObject().activeSelf());
  for (engine::Rigidbody* limb : a.ragDoll.rigidbodies) EXPECT_TRUE(limb->isKinematic());
  for (engine::Collider* c : a.ragDoll.colliders) EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(a.collisionCollider->enabled());
  EXPECT_TRUE(a.animator->enabled());
  EXPECT_FALSE(a.thisRigidBody->isKinematic());
}

// Level 1 wears the first model, and so does level 0; the values come from the data of the level
// itself.
TEST_F(SetupTest, AZombiesLevelPicksItsModelAndItsData) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  Enemy& zombie = Z();
  struct Row {
    int level, model;
    float health, damage;
  };
  for (Row row : {Row{0, 0, 30, 10}, Row{1, 0, 50, 15}, Row{2, 1, 80, 20}}) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    zombie.SetLevel(row.level);
    CharacterHolder& holder = *zombie.characterHolders[row.model];
    EXPECT_EQ(zombie.level, row.level);
    EXPECT_EQ(ActiveIndex(HolderObjects(zombie.characterHolders)), row.model);
    EXPECT_EQ(zombie.animator, holder.Animator);
    EXPECT_EQ(zombie.skinnedMeshRenderers, holder.SkinnedMeshRenderers);
    EXPECT_EQ(zombie.meshRenderers, holder.MeshRenderers);
    EXPECT_EQ(zombie.forceApplicationRigidbody, holder.ForceApplicationRigidbody);
    EXPECT_EQ(zombie.ragDoll.rigidbodies, holder.RagDoll.rigidbodies);
    EXPECT_FLOAT_EQ(zombie.health, row.health);
    EXPECT_FLOAT_EQ(zombie.startHealth, row.health);
    EXPECT_FLOAT_EQ(zombie.attackDamage, row.damage);
    EXPECT_FLOAT_EQ(zombie.attackReloadTime, 1 + row.level * 0.1f);
    EXPECT_EQ(zombie.animator->GetInteger("IdleType"), row.level);
    EXPECT_EQ(zombie.animator->GetInteger("AttackType"), 2 - row.level);
    for (engine::Rigidbody* limb : zombie.ragDoll.rigidbodies) EXPECT_TRUE(limb->isKinematic());
  }
}

// Levels beyond the tables are content errors: each field is reported once, naming the object and
// the field, and the nearest entry is used.
TEST_F(SetupTest, LevelsOutsideTheTablesAreReportedOnceAndClamped) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {3, 0, 0})});
  Enemy& zombie = Z();
  testing::internal::CaptureStderr();
  zombie.SetLevel(5);
  zombie.SetLevel(7);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Zombie, Enemy.characterHolders: index 4 is outside its 2 entries; entry 1 is used"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Zombie, Enemy.enemyDatas: index 5 is outside its 3 entries; entry 2 is used"), std::string::npos) << log;
  EXPECT_EQ(log.find("index 7"), std::string::npos) << log;
  EXPECT_EQ(ActiveIndex(HolderObjects(zombie.characterHolders)), 1);
  EXPECT_FLOAT_EQ(zombie.health, 80);

  Friend& a = F("A");
  testing::internal::CaptureStderr();
  a.SetupFriend(6, 9);
  log = testing::internal::GetCapturedStderr();
  for (const char* field :
       {"A, Friend.friendsData: index 6", "A, Friend.characterHolders: index 6", "A, Friend.gunsData: index 9",
        "GunMount/Gun, Gun.GunHolders: index 7", "A/Caps, CharacterCaps.meshRenderers: index 7"})
    EXPECT_NE(log.find(field), std::string::npos) << field << " in " << log;
  EXPECT_EQ(ActiveIndex(HolderObjects(a.characterHolders)), 3);
  EXPECT_TRUE(a.isShooter);
  EXPECT_FLOAT_EQ(a.attackDamage, 30);
  EXPECT_TRUE(a.gun->GunHolders[2]->sceneObject().activeSelf());
  EXPECT_TRUE(a.Caps->meshRenderers[2]->sceneObject().activeSelf());
}

TEST_F(SetupTest, ANegativeZombieLevelUsesTheFirstEntries) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  Enemy& zombie = Z();
  testing::internal::CaptureStderr();
  zombie.SetLevel(-1);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Enemy.enemyDatas: index -1 is outside its 3 entries; entry 0 is used"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(zombie.health, 30);
  EXPECT_EQ(ActiveIndex(HolderObjects(zombie.characterHolders)), 0);
}

// Before its unit gives it a model, a zombie has no animator; its first frame must not need one.
TEST_F(SetupTest, AZombiesFirstFrameNeedsNoAnimator) {
  Load({});
  engine::SceneObject& bare = game.scene().CreateObject("Bare");
  bare.transform.SetPosition({2, 0, 3});
  Enemy& zombie = bare.AddComponent<Enemy>();
  ASSERT_EQ(zombie.animator, nullptr);
  game.Step();
  EXPECT_EQ(zombie.CurrentStatus(), Status::Idle);
  EXPECT_EQ(zombie.spawnPoint, glm::vec3(2, 0, 3));
}

// Every hit a zombie takes fires "Damage", the killing one too.
TEST_F(SetupTest, EveryHitAZombieTakesFiresDamage) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  Enemy& zombie = Z();
  for (int hit = 1; hit <= 3; ++hit) {
    zombie.Damage(20);
    EXPECT_EQ(Triggers(zombie, "Damage"), hit);
  }
  EXPECT_EQ(zombie.CurrentStatus(), Status::Dead);
}

// A zombie of a unit leaves it at its death while its body still lies there; one that runs out of
// opponents walks back to its spawn point.
TEST_F(SetupTest, AZombieLeavesItsUnitAtDeathAndGoesHomeWithoutOpponents) {
  game.Load(
      test::Arena({{{"name", "Unit"},
                    {"position", {0, 0, 0}},
                    {"components", {{{"type", "EnemyUnit"}, {"Enemies", {"Unit/Zombie", "Unit/Other"}}, {"EnemiesLevel", 2}}}},
                    {"children", {test::Zombie("Zombie", {0, 0, 0}), test::Zombie("Other", {4, 0, 0})}}},
                   test::FriendFighter("A", {0, 0, 3})}));
  engine::Physics::IgnoreLayerCollision(14, 15);
  game.Step();
  auto& unit = *game.scene().Find("Unit")->GetComponent<game::EnemyUnit>();
  Enemy& zombie = *game.scene().Find("Unit/Zombie")->GetComponent<Enemy>();
  Enemy& other = *game.scene().Find("Unit/Other")->GetComponent<Enemy>();
  EXPECT_EQ(zombie.attachedUnit, &unit);
  EXPECT_EQ(zombie.level, 2);
  Friend& a = F("A");
  a.health = 1e6f;
  other.SpotCharacter(&a);
  game.RunFor(2);
  ASSERT_GT(glm::distance(At(other), other.spawnPoint), 2);
  a.Kill(false);
  game.RunFor(6);
  EXPECT_EQ(other.CurrentStatus(), Status::Idle);
  EXPECT_LT(glm::distance(At(other), other.spawnPoint), game::MoveScript::walkAroundMaxDistance + 0.2f);

  zombie.Kill(false);
  EXPECT_EQ(unit.Enemies, std::vector<Enemy*>{&other});
  game.RunFor(4);
  EXPECT_TRUE(zombie.sceneObject().activeSelf());
}

}  // namespace
