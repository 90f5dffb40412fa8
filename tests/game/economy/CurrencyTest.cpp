// Currencies: the drop and where it lands, flights into the player and between two points, the
// dropped-currency record in the store, and crediting it at stage completion and at scene start,
// including saves edited by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "platform/core/Scene.h"
#include "tests/game/economy/PoolTest.h"

namespace {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;
using game::Currency;
using game::CurrencyAnimator;
using game::ObjectPool;
using test::ExpectNear;

constexpr float Frame = 1.0f / 60.0f;

class CurrencyTest : public test::PoolTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    PoolTest::Load({.currencies = 6, .friends = 0});
    animator = CurrencyAnimator::instance;
    ASSERT_NE(animator, nullptr);
    game.Step();
  }
  // Drops one currency and returns the object that fell.
  Currency* Drop(glm::vec3 position, GameData::Currency kind) {
    Currency* next = pool->availableCurrencies.empty() ? nullptr : pool->availableCurrencies.front();
    animator->DropCurrency(position, kind);
    return next ? next : pool->spawnedCurrencies.back();
  }
  bool InPool(const Currency* c) {
    return std::find(pool->availableCurrencies.begin(), pool->availableCurrencies.end(), c) != pool->availableCurrencies.end();
  }
  int Shown() {
    int shown = 0;
    for (Currency* c : pool->spawnedCurrencies) shown += c->sceneObject().activeSelf();
    return shown;
  }
  engine::Transform& Player() { return game.scene().Find("Player")->transform; }

  CurrencyAnimator* animator = nullptr;
};

TEST_F(CurrencyTest, ActivateShowsTheModelOfItsKindAndNamesItsCarriedKey) {
  Currency* c = pool->GetCurrency();
  struct Case {
    GameData::Currency kind;
    bool isTrigger;
    const char* name;
    int index;
  };
  for (const Case k : {Case{GameData::Currency::Coins, true, "Coins", 1}, Case{GameData::Currency::Brains, false, "Brains", 0}}) {
    SCOPED_TRACE(k.name);
    c->transform().localScale = glm::vec3(0.3f);
    c->Activate(k.kind, k.isTrigger);
    EXPECT_TRUE(c->isActivated);
    EXPECT_TRUE(c->sceneObject().activeSelf());
    EXPECT_STREQ(c->CurrencyName(), k.name);
    EXPECT_EQ(c->CurrencyIndex(), k.index);
    EXPECT_EQ(c->currencyObjects[0]->activeSelf(), k.index == 0);
    EXPECT_EQ(c->currencyObjects[1]->activeSelf(), k.index == 1);
    EXPECT_EQ(c->triggerCollider->enabled(), k.isTrigger);
    EXPECT_EQ(c->transform().localScale, glm::vec3(1));
  }
  ExpectNear(c->SurfaceOffset(), {0, 0.25f, 0});
  c->DeActivate();
  EXPECT_FALSE(c->isActivated);
  EXPECT_FALSE(c->sceneObject().activeSelf());
}

TEST_F(CurrencyTest, DropsLandWithinTheRadiusOnTheirSurfaceOffsetAndStayCollectable) {
  const glm::vec3 from{5, 1.5f, -2};
  std::vector<Currency*> dropped;
  for (int i = 0; i < 30; ++i) {
    Currency* c = Drop(from, i % 2 ? GameData::Currency::Coins : GameData::Currency::Brains);
    EXPECT_TRUE(c->triggerCollider->enabled());  // collectable while it still falls
    dropped.push_back(c);
  }
  game.RunFor(0.5f);
  bool someAirborne = false;
  for (Currency* c : dropped) someAirborne |= c->transform().position().y > from.y;
  EXPECT_TRUE(someAirborne);  // the drop curve lifts them on the way
  game.RunFor(0.5f + 2 * Frame);
  float farthest = 0;
  for (Currency* c : dropped) {
    glm::vec3 p = c->transform().position();
    float offset = c->CurrencyIndex() == 0 ? 0.25f : 0.1f;
    EXPECT_NEAR(p.y, from.y + offset, 1e-5f);
    float horizontal = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
    EXPECT_LE(horizontal, 2 + 1e-4f);
    farthest = std::max(farthest, horizontal);
    ExpectNear(c->transform().up(), {0, 1, 0});  // the tumbling ends flat
    EXPECT_TRUE(c->sceneObject().activeSelf());
    EXPECT_TRUE(c->triggerCollider->enabled());
  }
  EXPECT_GT(farthest, 1.0f);                       // spread over the radius, not piled on the drop point
  EXPECT_EQ(pool->spawnedCurrencies.size(), 30u);  // 6 made at start-up, 24 more when the list ran dry
}

TEST_F(CurrencyTest, TheRecordCountsDropsAndPickUpsInTheStore) {
  for (int i = 0; i < 3; ++i) Drop({0, 0, 0}, GameData::Currency::Brains);
  Currency* coin = Drop({0, 0, 0}, GameData::Currency::Coins);
  Drop({0, 0, 0}, GameData::Currency::Coins);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", -1), 3);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 2);
  Currency* brain = pool->spawnedCurrencies[0];
  animator->PickUp(brain, &Player());
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", -1), 2);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 2);
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(0), 2);
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(1), 2);
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(2), 0);  // no such kind

  // The record never goes below 0.
  animator->PickUp(coin, &Player());
  animator->PickUp(coin, &Player());
  animator->PickUp(coin, &Player());
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(1), 0);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 0);
}

TEST_F(CurrencyTest, APickUpTouchedWhileFallingFliesIntoThePlayerAndIsBackInThePoolAfterTheFlight) {
  Currency* c = Drop({0, 0, 0}, GameData::Currency::Coins);
  game.Step(10);
  c->triggerCollider->SetEnabled(false);  // as the player does on contact
  animator->PickUp(c, &Player());
  Player().SetPosition({6, 0, 1});  // the token follows a walking player
  game.Step(16);
  EXPECT_TRUE(c->sceneObject().activeSelf());
  glm::vec3 nearEnd = c->transform().position();
  EXPECT_LT(glm::distance(nearEnd, glm::vec3(6, 0.2f, 1)), 1.0f);
  EXPECT_LT(c->transform().localScale.x, 1.0f);  // the scale curve shrinks it on the way
  game.Step(2);                                  // 0.3 s after contact
  EXPECT_FALSE(c->sceneObject().activeSelf());
  EXPECT_FALSE(c->isActivated);
  EXPECT_TRUE(InPool(c));
  game.RunFor(1);
  // The drop it was in never resumes.
  EXPECT_FALSE(c->sceneObject().activeSelf());
  EXPECT_LT(glm::distance(c->transform().position(), glm::vec3(6, 0.2f, 1)), 0.2f);
}

TEST_F(CurrencyTest, ATokenFliesBetweenTwoPointsWithoutBeingCollectable) {
  EXPECT_FLOAT_EQ(animator->PropertyUpdateDelay(), 0.3f);
  Currency* token = pool->availableCurrencies.front();
  const glm::vec3 start = glm::vec3(1, 0, 1) + CurrencyAnimator::PickUpOffset, end{1, 3, 9};
  animator->MoveFromTo(GameData::Currency::Brains, start, end, false, false);
  EXPECT_TRUE(token->sceneObject().activeSelf());
  EXPECT_FALSE(token->triggerCollider->enabled());
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", 0), 0);  // a token is not on the ground
  glm::quat heading = token->transform().rotation();
  game.Step(8);  // halfway: 9 frames of 18 have passed
  glm::vec3 halfway = token->transform().position();
  ExpectNear(halfway, (start + end) * 0.5f + glm::vec3(0, 1, 0), 1e-3f);  // moveYCurve peaks at 1
  EXPECT_EQ(token->transform().rotation(), heading);                      // no spin
  EXPECT_EQ(token->transform().localScale, glm::vec3(1));                 // no scaling
  game.Step(10);
  EXPECT_FALSE(token->sceneObject().activeSelf());
  EXPECT_TRUE(InPool(token));
}

TEST_F(CurrencyTest, StageCompletionCreditsTheRecordOnceAndLeavesWhatLiesThereUncollectable) {
  PlayerPrefsExtra::SetInt("Brains", 7);
  for (int i = 0; i < 3; ++i) Drop({0, 0, 0}, GameData::Currency::Brains);
  for (int i = 0; i < 2; ++i) Drop({0, 0, 0}, GameData::Currency::Coins);
  game.RunFor(1.1f);
  PlayerPrefsExtra::SetInt("DroppedBrains", 40);  // the in-memory record is what counts
  animator->CollectDroppedCurrencies();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), 10);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), 2);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", -1), 0);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 0);
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(0), 0);
  // Still in sight, but their volumes are off, so nothing credited can be collected again.
  EXPECT_EQ(Shown(), 5);
  for (Currency* c : pool->spawnedCurrencies) {
    if (c->isActivated) {
      EXPECT_FALSE(c->triggerCollider->enabled());
    }
  }
  // A later drop is counted and collectable as usual.
  Currency* later = Drop({0, 0, 0}, GameData::Currency::Coins);
  EXPECT_TRUE(later->triggerCollider->enabled());
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 1);
}

TEST_F(CurrencyTest, PickUpsLeftOnTheGroundAreCreditedAtTheNextStartAndNotShownAgain) {
  PlayerPrefsExtra::SetInt("Coins", 5);
  for (int i = 0; i < 4; ++i) Drop({0, 0, 0}, GameData::Currency::Brains);
  Drop({0, 0, 0}, GameData::Currency::Coins);
  game.RunFor(1.1f);

  Load();  // the game starts again on the same save
  EXPECT_EQ(Shown(), 0);
  animator->LoadAndCollectDroppedCurrencies();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), 4);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), 6);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", -1), 0);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 0);
  EXPECT_EQ(animator->GetDroppedCurrencyAmount(0), 0);
  animator->LoadAndCollectDroppedCurrencies();  // nothing is credited twice
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), 4);
}

TEST_F(CurrencyTest, SavedValuesEditedByHandAreClampedToWhatTheyCanHold) {
  struct Case {
    const char* name;
    int carried, dropped, credited;
  };
  const Case cases[] = {
      {"ordinary", 3, 4, 7},
      {"negative count credits nothing", 3, -50, 3},
      {"negative carried counts as 0", -9, 2, 2},
      {"sum stops at the largest amount", INT_MAX - 1, 5, INT_MAX},
      {"largest of both", INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefsExtra::SetInt("Coins", c.carried);
    PlayerPrefsExtra::SetInt("DroppedCoins", c.dropped);
    animator->LoadAndCollectDroppedCurrencies();
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), c.credited);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", -1), 0);
  }
  // The same holds when a stage completion credits the record onto a carried amount edited by hand.
  PlayerPrefsExtra::SetInt("Brains", INT_MAX);
  Drop({0, 0, 0}, GameData::Currency::Brains);
  animator->CollectDroppedCurrencies();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), INT_MAX);
}

}  // namespace
