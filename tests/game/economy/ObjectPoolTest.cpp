// The object pool: what it makes at start-up, the order objects are handed out and taken back,
// the bullet ring and its timings, and the blood effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/epsilon.hpp>

#include "game/characters/CharacterTypes.h"
#include "game/characters/Friend.h"
#include "game/economy/Currency.h"
#include "game/economy/ObjectPool.h"
#include "platform/assets/ContentError.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "tests/game/economy/PoolTest.h"

namespace {

using game::Currency;
using game::ObjectPool;
using test::ExpectNear;

class ObjectPoolTest : public test::PoolTest {};

TEST_F(ObjectPoolTest, CurrenciesAreMadeInactiveAndHandedOutOldestFirst) {
  Load({.currencies = 3, .friends = 0});
  ASSERT_EQ(pool->availableCurrencies.size(), 3u);
  EXPECT_EQ(pool->spawnedCurrencies, pool->availableCurrencies);
  for (Currency* c : pool->availableCurrencies) {
    EXPECT_FALSE(c->sceneObject().activeSelf());
    EXPECT_FALSE(c->isActivated);
    EXPECT_EQ(c->transform().parent(), nullptr);
  }
  const std::vector<Currency*> made = pool->availableCurrencies;

  Currency* first = pool->GetCurrency();
  Currency* second = pool->GetCurrency();
  EXPECT_EQ(first, made[0]);
  EXPECT_EQ(second, made[1]);
  first->Activate(Data::GameData::Currency::Coins, true);
  pool->SaveCurrency(first);
  EXPECT_FALSE(first->sceneObject().activeSelf());
  EXPECT_FALSE(first->isActivated);
  pool->SaveCurrency(first);  // returned twice, listed once
  EXPECT_EQ(pool->availableCurrencies, (std::vector<Currency*>{made[2], first}));
  EXPECT_EQ(pool->GetCurrency(), made[2]);
  EXPECT_EQ(pool->GetCurrency(), first);
}

TEST_F(ObjectPoolTest, AnEmptyCurrencyListMakesANewOneThatJoinsWhenReturned) {
  Load({.currencies = 1, .friends = 0});
  Currency* kept = pool->GetCurrency();
  Currency* extra = pool->GetCurrency();
  ASSERT_NE(extra, nullptr);
  EXPECT_NE(extra, kept);
  EXPECT_FALSE(extra->sceneObject().activeSelf());
  EXPECT_EQ(pool->spawnedCurrencies.size(), 2u);
  EXPECT_TRUE(pool->availableCurrencies.empty());
  pool->SaveCurrency(extra);
  EXPECT_EQ(pool->availableCurrencies, std::vector<Currency*>{extra});
}

// What the pool makes in play has its room on the pool's lists from the moment it is made, so
// taking it back moves nothing in memory.
TEST_F(ObjectPoolTest, ObjectsMadeInPlayComeBackIntoRoomMadeWithThem) {
  Load({.currencies = 1, .friends = 1});
  std::vector<Currency*> currencies;
  std::vector<game::Friend*> friends;
  for (int i = 0; i < 5; ++i) currencies.push_back(pool->GetCurrency());
  for (int i = 0; i < 4; ++i) friends.push_back(pool->GetFriend());
  ASSERT_EQ(pool->spawnedCurrencies.size(), 5u);
  ASSERT_GE(pool->availableCurrencies.capacity(), 5u);
  ASSERT_GE(pool->availableFriends.capacity(), 4u);
  const Currency* const* currencyRoom = pool->availableCurrencies.data();
  game::Friend* const* friendRoom = pool->availableFriends.data();
  for (Currency* c : currencies) pool->SaveCurrency(c);
  for (game::Friend* f : friends) pool->SaveFriend(f);
  EXPECT_EQ(pool->availableCurrencies, currencies);
  EXPECT_EQ(pool->availableFriends, friends);
  EXPECT_EQ(pool->availableCurrencies.data(), currencyRoom);
  EXPECT_EQ(pool->availableFriends.data(), friendRoom);
}

TEST_F(ObjectPoolTest, FriendsAreNumberedInTheOrderTheyAreMadeAndSwitchedOff) {
  Load({.friends = 3});
  ASSERT_EQ(pool->availableFriends.size(), 3u);
  const char* names[] = {"Friend 00001", "Friend 00002", "Friend 00003"};
  for (size_t i = 0; i < 3; ++i) {
    game::Friend* made = pool->availableFriends[i];
    EXPECT_EQ(made->sceneObject().name, names[i]);
    EXPECT_FALSE(made->sceneObject().activeSelf());
    EXPECT_FALSE(made->isActivated);
    EXPECT_EQ(made->transform().parent(), nullptr);
  }
  const std::vector<game::Friend*> made = pool->availableFriends;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pool->GetFriend(), made[i]);
  game::Friend* later = pool->GetFriend();
  EXPECT_EQ(later->sceneObject().name, "Friend 00004");
  EXPECT_FALSE(later->sceneObject().activeSelf());

  later->sceneObject().SetActive(true);
  pool->SaveFriend(later);
  pool->SaveFriend(later);  // returned twice, listed once
  pool->SaveFriend(made[1]);
  EXPECT_FALSE(later->sceneObject().activeSelf());
  EXPECT_EQ(pool->availableFriends, (std::vector<game::Friend*>{later, made[1]}));

  pool->friendsSpawned = 123456;
  pool->availableFriends.clear();
  EXPECT_EQ(pool->GetFriend()->sceneObject().name, "Friend 123456");
  EXPECT_EQ(pool->friendsSpawned, 123457);
}

TEST_F(ObjectPoolTest, ReservingFriendsCountsTheOnesHandedOutAndMakesOnlyTheMissingOnes) {
  Load({.friends = 2});
  game::Friend* out = pool->GetFriend();
  pool->ReserveFriends(2);  // one out and one available: nothing to make
  EXPECT_EQ(pool->availableFriends.size(), 1u);
  pool->ReserveFriends(4);
  ASSERT_EQ(pool->availableFriends.size(), 3u);
  EXPECT_EQ(pool->availableFriends[1]->sceneObject().name, "Friend 00003");
  EXPECT_EQ(pool->availableFriends[2]->sceneObject().name, "Friend 00004");
  EXPECT_FALSE(pool->availableFriends[2]->sceneObject().activeSelf());
  pool->SaveFriend(out);
  pool->ReserveFriends(4);
  EXPECT_EQ(pool->availableFriends.size(), 4u);
  EXPECT_EQ(pool->friendsSpawned, 5);
}

TEST_F(ObjectPoolTest, BulletsFormARingUnderThePoolThatTheEleventhShotWrapsAround) {
  Load({.friends = 0, .bullets = 10});
  ASSERT_EQ(pool->bulletParticleSystems.size(), 10u);
  EXPECT_EQ(pool->bulletsSpawned, 10);
  for (auto* effect : pool->bulletParticleSystems) {
    EXPECT_EQ(effect->transform().parent(), &pool->transform());
    EXPECT_FLOAT_EQ(effect->startSpeed, 120);
  }
  for (int shot = 0; shot < 10; ++shot) pool->PlayBullet({static_cast<float>(shot), 1, 0}, {static_cast<float>(shot), 1, 5});
  EXPECT_EQ(pool->bulletIndex, 0);
  // The first effect still plays; the ring takes it anyway.
  EXPECT_TRUE(pool->bulletParticleSystems[0]->isPlaying());
  pool->PlayBullet({7, 1, 7}, {7, 1, 0});
  ExpectNear(pool->bulletParticleSystems[0]->transform().position(), {7, 1, 7});
  ExpectNear(pool->bulletParticleSystems[0]->transform().forward(), {0, 0, -1});
  ExpectNear(pool->bulletParticleSystems[1]->transform().position(), {1, 1, 0});
  EXPECT_EQ(pool->bulletIndex, 1);
}

TEST_F(ObjectPoolTest, ABulletsFlightTimeAndLifetimeFollowItsDistance) {
  Load({.friends = 0, .bullets = 2});
  struct Case {
    glm::vec3 from, to;
    float flight, lifetime;  // the effects are scaled 2: lifetime is d x 0.8 / (120 x 2)
  };
  const Case cases[] = {{{0, 1, 0}, {0, 1, 12}, 0.09f, 0.04f},
                        {{1, 1, 1}, {4, 1, 5}, 5 * 0.9f / 120, 5 * 0.8f / 240},
                        {{0, 4, 0}, {0, 1, 4}, 5 * 0.9f / 120, 5 * 0.8f / 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flight);
    auto* effect = pool->bulletParticleSystems[static_cast<size_t>(pool->bulletIndex)];
    EXPECT_NEAR(pool->PlayBullet(c.from, c.to), c.flight, 1e-6f);
    EXPECT_NEAR(effect->startLifetime, c.lifetime, 1e-6f);
    EXPECT_TRUE(effect->isPlaying());
    ExpectNear(effect->transform().forward(), glm::normalize(c.to - c.from));
  }
  // A shot of no length shows nothing flying and keeps the effect's facing.
  auto* effect = pool->bulletParticleSystems[static_cast<size_t>(pool->bulletIndex)];
  const glm::quat facing = effect->transform().rotation();
  EXPECT_EQ(pool->PlayBullet({2, 1, 2}, {2, 1, 2}), 0.0f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(effect->transform().rotation(), facing, 1e-5f)));
  pool->bulletSpeed = 60;
  EXPECT_NEAR(pool->PlayBullet({0, 0, 0}, {0, 0, 12}), 0.18f, 1e-6f);
}

TEST_F(ObjectPoolTest, BloodOfAKindIsMovedAndReplayed) {
  Load({.friends = 0});
  auto* friendBlood = game.scene().Find("FriendBlood")->GetComponent<engine::ParticleEffect>();
  auto* enemyBlood = game.scene().Find("EnemyBlood")->GetComponent<engine::ParticleEffect>();
  const glm::quat turned = engine::EulerDegrees({0, 90, 0});
  pool->PlayBlood(ObjectPool::BloodType::Enemy, {2, 1, 3}, turned);
  EXPECT_TRUE(enemyBlood->isPlaying());
  EXPECT_FALSE(friendBlood->isPlaying());
  ExpectNear(enemyBlood->transform().position(), {2, 1, 3});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(enemyBlood->transform().rotation(), turned, 1e-5f)));
  game.Step();
  int firstBurst = enemyBlood->particleCount();
  ASSERT_GT(firstBurst, 0);
  pool->PlayBlood(ObjectPool::BloodType::Enemy, {-4, 1, 0}, glm::quat(1, 0, 0, 0));
  ExpectNear(enemyBlood->transform().position(), {-4, 1, 0});
  game.Step();
  EXPECT_GT(enemyBlood->particleCount(), firstBurst);  // a second burst beside the first
  pool->PlayBlood(ObjectPool::BloodType::Friend, {0, 1, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(friendBlood->isPlaying());
}

TEST_F(ObjectPoolTest, APoolWithoutATemplateItMakesFromIsAContentError) {
  game::RegisterCharacterTypes();
  test::ProvideEconomyTemplates();
  for (const char* field :
       {"currencyTemplate", "friendTemplate", "bulletTemplate", "healthBarTemplate", "healthBarCanvasTemplate"}) {
    SCOPED_TRACE(field);
    nlohmann::json scene = nlohmann::json::parse(test::EconomyScene({}));
    scene["objects"][3]["components"][0].erase(field);
    try {
      game.Load(scene.dump());
      ADD_FAILURE() << "the scene loaded";
    } catch (const engine::ContentError& e) {
      ASSERT_EQ(e.issues().size(), 1u) << e.what();
      EXPECT_EQ(e.issues()[0].objectPath, "Pool");
      EXPECT_EQ(e.issues()[0].field, std::string("ObjectPool.") + field);
    }
  }
}

}  // namespace
