// Hits, the health bar and the hit flash; death with its currency drop, rag-doll throw and the
// body that rests, sinks and hides; and what a death or a deactivation leaves in the spotted lists.
#include <gtest/gtest.h>

#include "game/audio/SoundManager.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/HealthBar.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/GameManager.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"
#include "tests/game/characters/Fighters.h"

namespace {

using game::Character;
using Status = game::Character::Status;
using DamageDeathTest = test::FightArena;

std::vector<const engine::Material*> Looks(const Character& c) {
  std::vector<const engine::Material*> looks;
  for (auto* r : c.skinnedMeshRenderers) looks.push_back(r->sharedMaterial());
  for (auto* r : c.meshRenderers) looks.push_back(r->sharedMaterial());
  return looks;
}

bool AllLook(const Character& c, const engine::Material* m) {
  auto looks = Looks(c);
  return !looks.empty() && std::all_of(looks.begin(), looks.end(), [m](auto* l) { return l == m; });
}

TEST_F(DamageDeathTest, TheHitFlashEndsAFifteenthOfASecondAfterTheLatestHit) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  game::Friend& a = F("A");
  ASSERT_NE(a.damageMaterial, a.regularMaterial);
  EXPECT_TRUE(AllLook(a, a.regularMaterial));
  a.Damage(1);
  EXPECT_TRUE(AllLook(a, a.damageMaterial));
  game.Step(6);
  a.Damage(1);
  game.Step(7);  // 0.22 s after the first hit, 0.12 s after the second
  EXPECT_TRUE(AllLook(a, a.damageMaterial));
  game.Step(3);
  EXPECT_TRUE(AllLook(a, a.regularMaterial));
}

// The first hit takes a bar from the pool and shows the health left; a hit of exactly the health
// left kills and gives the bar back in the same call.
TEST_F(DamageDeathTest, TheHealthBarComesWithTheFirstHitAndGoesBackAtDeath) {
  Load({test::FriendFighter("A", {0, 0, 0}), test::FriendFighter("B", {3, 0, 0})});
  game::ObjectPool& pool = *game::ObjectPool::instance;
  size_t available = pool.availableHealthBars.size();
  game::Friend& a = F("A");
  a.Damage(5);
  ASSERT_NE(a.healthBar, nullptr);
  EXPECT_EQ(pool.availableHealthBars.size(), available - 1);
  EXPECT_TRUE(a.healthBar->sceneObject().activeSelf());
  EXPECT_EQ(a.healthBar->movePartImage->color, a.healthBarColor);
  EXPECT_FLOAT_EQ(a.healthBar->movePartImage->transform().localScale.x, 15.0f / 20);
  a.Damage(15);
  EXPECT_EQ(a.CurrentStatus(), Status::Dead);
  EXPECT_EQ(a.healthBar, nullptr);
  EXPECT_EQ(pool.availableHealthBars.size(), available);

  game::Friend& b = F("B");
  b.Damage(100);
  EXPECT_EQ(b.CurrentStatus(), Status::Dead);
  EXPECT_EQ(b.healthBar, nullptr);
  EXPECT_EQ(pool.availableHealthBars.size(), available);
  // Hits on the dead are ignored.
  b.Damage(5);
  EXPECT_EQ(pool.availableHealthBars.size(), available);
}

TEST_F(DamageDeathTest, DeathDropsOneCurrencyOfItsKindOnlyWhenAsked) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::Zombie("Spared", {3, 0, 0}), test::FriendFighter("A", {-3, 0, 0})});
  auto& dropped = game::CurrencyAnimator::instance->droppedCurrencies;
  Z().Kill(true);
  EXPECT_EQ(dropped[0], 1);  // zombies drop brains
  F("A").Damage(1000);       // a killing hit drops too: friends drop coins
  EXPECT_EQ(dropped[1], 1);
  Z("Spared").Kill(false);
  EXPECT_EQ(dropped[0], 1);
}

// The throw is the hit's direction made horizontal, plus up, normalised: 1.5 for every limb and 7
// for the force limb. A hit from straight above throws straight up.
TEST_F(DamageDeathTest, DeathThrowsTheLimbsAwayFromTheHitterAndUp) {
  struct Row {
    glm::vec3 hitDirection, throwDirection;
  };
  const float h = std::sqrt(0.5f);
  for (Row row : {Row{{1, 0, 0}, {h, h, 0}}, Row{{0, -1, 0}, {0, 1, 0}}, Row{{0, 0.3f, -2}, {0, h, -h}}}) {
    Load({test::Zombie("Zombie", {0, 0, 0})});
    game::Enemy& zombie = Z();
    glm::vec3 head = zombie.headPoint->position();
    zombie.Damage(zombie.health, head - row.hitDirection);
    ASSERT_EQ(zombie.CurrentStatus(), Status::Dead);
    for (engine::Rigidbody* limb : zombie.ragDoll.rigidbodies) {
      float speed = limb == zombie.forceApplicationRigidbody ? 7.0f : 1.5f;
      glm::vec3 v = limb->velocity();
      EXPECT_NEAR(glm::distance(v, row.throwDirection * speed), 0, 1e-4f) << limb->sceneObject().name;
      EXPECT_FALSE(limb->isKinematic());
      EXPECT_FLOAT_EQ(limb->drag(), 1);
    }
    for (engine::Collider* c : zombie.ragDoll.colliders) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(zombie.collisionCollider->enabled());
    EXPECT_FALSE(zombie.animator->enabled());
    EXPECT_FALSE(zombie.ShadowObject()->activeSelf());
  }
}

// Kill makes the body fall backwards: the hit comes from one unit in front.
TEST_F(DamageDeathTest, AKilledCharacterFallsBackwards) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  game::Enemy& zombie = Z();
  zombie.transform().SetRotation(engine::LookRotation({1, 0, 0}, {0, 1, 0}, glm::quat(1, 0, 0, 0)));
  zombie.Kill(false);
  const float h = std::sqrt(0.5f);
  EXPECT_LT(glm::distance(zombie.forceApplicationRigidbody->velocity(), glm::vec3(-h, h, 0) * 7.0f), 1e-4f);
  EXPECT_FLOAT_EQ(zombie.health, 0);
}

float Lowest(const Character& c) {
  float lowest = 1e9f;
  for (engine::Rigidbody* limb : c.ragDoll.rigidbodies) lowest = std::min(lowest, limb->transform().position().y);
  return lowest;
}

// The body lies 3 s on the ground (never through it), then sinks one unit in 1.5 s and hides.
TEST_F(DamageDeathTest, ADeadBodyRestsOnTheGroundThenSinksAndHides) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  game::Enemy& zombie = Z();
  zombie.Kill(true);
  for (int frame = 0; frame < 175; ++frame) {
    game.Step();
    ASSERT_NEAR(At(zombie).y, 0, 0.01f) << "frame " << frame;
    ASSERT_GT(Lowest(zombie), -0.05f) << "frame " << frame;
  }
  float lying = Lowest(zombie);
  game.Step(6);  // past 3 s
  for (engine::Rigidbody* limb : zombie.ragDoll.rigidbodies) EXPECT_TRUE(limb->isKinematic());
  for (engine::Collider* c : zombie.ragDoll.colliders) EXPECT_FALSE(c->enabled());
  game.RunFor(0.75f);
  EXPECT_NEAR(At(zombie).y, -0.5f, 0.05f);
  EXPECT_NEAR(Lowest(zombie), lying - 0.5f, 0.06f);
  EXPECT_TRUE(zombie.sceneObject().activeSelf());
  game.RunFor(0.8f);
  EXPECT_FALSE(zombie.sceneObject().activeSelf());
  EXPECT_NEAR(At(zombie).y, -1, 1e-4f);
}

bool AllAsleep(const Character& c) {
  return std::all_of(c.ragDoll.rigidbodies.begin(), c.ragDoll.rigidbodies.end(),
                     [](const engine::Rigidbody* limb) { return limb->IsSleeping(); });
}

// The thrown body flies and falls awake; once it lies still its limbs sleep where they lie, on the
// ground, until the sinking takes them. The player's body, which never sinks, sleeps as well.
TEST_F(DamageDeathTest, AThrownBodyFallsAsleepWhereItCameToRest) {
  for (bool deathAnim : {true, false}) {
    Load({test::Zombie("Zombie", {0, 0, 0})});
    game::Enemy& zombie = Z();
    zombie.useDeathAnim = deathAnim;
    const float standing = zombie.forceApplicationRigidbody->transform().position().y;
    zombie.Kill(false);
    game.RunFor(0.1f);
    EXPECT_FALSE(std::any_of(zombie.ragDoll.rigidbodies.begin(), zombie.ragDoll.rigidbodies.end(),
                             [](const engine::Rigidbody* limb) { return limb->IsSleeping(); }));
    EXPECT_GT(zombie.forceApplicationRigidbody->transform().position().y, standing);
    ASSERT_TRUE(game.RunUntil([&] { return AllAsleep(zombie); }, 2.5f)) << "death animation " << deathAnim;
    const float lying = Lowest(zombie);
    EXPECT_GT(lying, -0.05f);
    game.RunFor(0.3f);
    EXPECT_TRUE(AllAsleep(zombie));
    EXPECT_FLOAT_EQ(Lowest(zombie), lying);
  }
}

// Limbs on a layer that does not touch the ground are a content error: reported, and moved to the
// ground's layer so the body still lies on it.
TEST_F(DamageDeathTest, RagDollLimbsThatCannotTouchTheGroundAreMovedToItsLayer) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  game::Enemy& zombie = Z();
  for (engine::Collider* c : zombie.ragDoll.colliders) c->sceneObject().layer = 20;
  engine::Physics::IgnoreLayerCollision(20, Character::groundLayer);
  testing::internal::CaptureStderr();
  zombie.Kill(false);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("rag-doll limb \"Body\" of \"Zombie\" is on layer 20"), std::string::npos) << log;
  for (engine::Collider* c : zombie.ragDoll.colliders) EXPECT_EQ(c->sceneObject().layer, Character::groundLayer);
  game.RunFor(2.5f);
  EXPECT_GT(Lowest(zombie), -0.05f);
}

TEST_F(DamageDeathTest, WithoutTheDeathAnimationTheBodyStaysWhereItFell) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  game::Enemy& zombie = Z();
  zombie.useDeathAnim = false;
  zombie.Kill(false);
  game.RunFor(6);
  EXPECT_TRUE(zombie.sceneObject().activeSelf());
  EXPECT_NEAR(At(zombie).y, 0, 0.01f);
  for (engine::Rigidbody* limb : zombie.ragDoll.rigidbodies) EXPECT_FALSE(limb->isKinematic());
}

TEST_F(DamageDeathTest, SwitchingOnWhatIsOnChangesNothing) {
  Load({test::FriendFighter("A", {0, 0, 0})});
  game::Friend& a = F("A");
  int idles = Triggers(a, "Idle");
  a.ChangeStatusOnly(Status::Aim);
  a.Activate(true, true);
  EXPECT_EQ(a.CurrentStatus(), Status::Aim);
  EXPECT_EQ(Triggers(a, "Idle"), idles);
}

// A hit on its way never lands once its attacker died; one whose target died lands nowhere, yet
// the attacker's after-delay hook (the zombie's sound) still runs.
TEST_F(DamageDeathTest, AHitOnItsWayNeedsALivingAttackerAndTarget) {
  game::GameManager::Sound = true;
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 1}), test::Zombie("Other", {8, 0, 0}),
        test::FriendFighter("B", {8, 0, 1})});
  game::Enemy& zombie = Z();
  game::Friend& a = F("A");
  zombie.SpotCharacter(&a);
  ASSERT_TRUE(game.RunUntil([&] { return Triggers(zombie, "Attack") == 1; }, 1));
  float before = a.health;
  zombie.Kill(false);
  game.RunFor(1);
  EXPECT_FLOAT_EQ(a.health, before);

  game::Enemy& other = Z("Other");
  game::Friend& b = F("B");
  other.SpotCharacter(&b);
  ASSERT_TRUE(game.RunUntil([&] { return Triggers(other, "Attack") == 2; }, 2));
  // A fresh groan on one of the zombie channels, placed at the zombie.
  auto freshGroans = [&] {
    int count = 0;
    for (engine::AudioSource* s : game::SoundManager::instance->zombieSources)
      if (s->isPlaying() && s->time() < 0.1f && glm::distance(s->transform().position(), At(other)) < 0.2f) ++count;
    return count;
  };
  b.Kill(false);
  game.Step();
  EXPECT_EQ(freshGroans(), 0);
  game.RunFor(other.attackAnimDelay);
  EXPECT_EQ(freshGroans(), 1);
}

// A friend that dies leaves every list it was spotted in, so once it is back from the pool and
// set up again it is not chased from an old entry.
TEST_F(DamageDeathTest, ADeadFriendIsNotChasedOnceReused) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 1}), test::FriendFighter("B", {0, 0, -4})},
       {.pooledFriends = 0});
  game::Enemy& zombie = Z();
  game::Friend& a = F("A");
  game::Friend& b = F("B");
  a.health = 1e6f;
  zombie.SpotCharacter(&a);
  zombie.SpotCharacter(&b);
  game::GameManager::Sound = true;
  b.Kill(false);
  EXPECT_TRUE(game::SoundManager::instance->friendDeathSource->isPlaying());
  EXPECT_FALSE(Listed(zombie, &b));
  EXPECT_TRUE(b.spottedCharacters.empty());
  game.RunFor(5);  // b's body sinks and goes back to the pool
  ASSERT_FALSE(b.sceneObject().activeSelf());
  b.SetupFriend(0, 0);
  ASSERT_EQ(b.CurrentStatus(), Status::Idle);
  a.Kill(false);
  game.RunFor(0.3f);
  EXPECT_EQ(zombie.targetCharacter, nullptr);
  EXPECT_EQ(zombie.CurrentStatus(), Status::Idle);
  EXPECT_TRUE(zombie.spottedCharacters.empty());
}

// A character whose object goes inactive is lost by everyone who spotted it at once, and forgets
// whom it had spotted.
TEST_F(DamageDeathTest, ADeactivatedCharacterIsLostByItsSpotters) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 2}), test::FriendFighter("C", {0, 0, -3})});
  game::Enemy& zombie = Z();
  game::Friend& a = F("A");
  zombie.SpotCharacter(&a);
  zombie.SpotCharacter(&F("C"));
  a.SpotCharacter(&zombie);
  ASSERT_EQ(zombie.targetCharacter, &a);
  a.sceneObject().SetActive(false);
  EXPECT_FALSE(Listed(zombie, &a));
  EXPECT_EQ(zombie.targetCharacter, &F("C"));
  EXPECT_TRUE(a.spottedCharacters.empty());
}

// A shooter steered by other means (no movement component, as the player) fights without backing
// off, and a full stop leaves its movement alone.
TEST_F(DamageDeathTest, AFighterWithoutMovementFightsAndStopsWithoutOne) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 1})});
  game::Friend& a = F("A");
  a.SetupFriend(0, 2);
  ASSERT_TRUE(a.useWalkBack);
  a.useMoveScript = false;
  a.moveScript = nullptr;
  game::Enemy& zombie = Z();
  zombie.health = 1000;
  a.SpotCharacter(&zombie);
  game.RunFor(2);
  EXPECT_LT(zombie.health, 1000 - 2 * a.attackDamage);
  a.FullStop();
  EXPECT_EQ(a.CurrentStatus(), Status::Idle);
}

}  // namespace
