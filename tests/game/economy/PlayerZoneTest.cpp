// What the player's trigger volume does: a pick-up touched is collected once into the carried
// amount (which never wraps or goes below 0), and the heal zone switches the spotter off and heals
// a hurt player up to full health, stopping when the player leaves.
#include <gtest/gtest.h>

#include <climits>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/CharacterSpotter.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "tests/game/economy/PlayerScene.h"

namespace {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;
using game::CurrencyAnimator;
using game::ObjectPool;

class PlayerZoneTest : public test::PlayerTest {
 protected:
  // One pick-up dropped onto the player's feet: it lands where it is dropped.
  game::Currency* DropOnPlayer(GameData::Currency kind) {
    CurrencyAnimator::instance->dropRadius = 0;
    ObjectPool& pool = *ObjectPool::instance;
    game::Currency* next = pool.availableCurrencies.empty() ? nullptr : pool.availableCurrencies.front();
    CurrencyAnimator::instance->DropCurrency(At(), kind);
    return next ? next : pool.spawnedCurrencies.back();
  }
  bool InPool(const game::Currency* c) const {
    const auto& available = ObjectPool::instance->availableCurrencies;
    return std::find(available.begin(), available.end(), c) != available.end();
  }
};

TEST_F(PlayerZoneTest, APickUpIsCollectedOnceIntoTheCarriedAmount) {
  struct Case {
    GameData::Currency kind;
    const char* key;
    bool saved;
    int before, after;
  };
  const Case cases[] = {{GameData::Currency::Brains, "Brains", false, 0, 1},
                        {GameData::Currency::Coins, "Coins", true, 41, 42},
                        {GameData::Currency::Brains, "Brains", true, INT_MAX, INT_MAX},
                        {GameData::Currency::Coins, "Coins", true, -5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.before));
    Load();
    if (c.saved) PlayerPrefsExtra::SetInt(c.key, c.before);
    game::Currency* currency = DropOnPlayer(c.kind);
    ASSERT_EQ(CurrencyAnimator::instance->GetDroppedCurrencyAmount(static_cast<int>(c.kind)), 1);
    // The body and the trigger volume both touch the pick-up in the same step.
    game.RunFor(0.1f);
    EXPECT_EQ(PlayerPrefsExtra::GetInt(c.key, 0), c.after);
    EXPECT_FALSE(currency->triggerCollider->enabled());
    EXPECT_EQ(CurrencyAnimator::instance->GetDroppedCurrencyAmount(static_cast<int>(c.kind)), 0);
    game.RunFor(1);
    EXPECT_TRUE(InPool(currency));
    EXPECT_EQ(PlayerPrefsExtra::GetInt(c.key, 0), c.after);
  }
}

TEST_F(PlayerZoneTest, AtFullHealthTheHealZoneOnlySwitchesTheSpotterOffUntilLeft) {
  Load();
  MoveTo(test::HealZoneCentre);
  EXPECT_FALSE(SpotterOn());
  EXPECT_FALSE(player->HealCor.IsRunning());
  EXPECT_FALSE(player->healParticleSystem->isPlaying());
  MoveTo({0, 0, 0});
  EXPECT_TRUE(SpotterOn());
}

TEST_F(PlayerZoneTest, TheHealZoneHealsUpToFullHealthAndPutsTheBarAway) {
  Load();
  player->Damage(6);
  ASSERT_NE(player->healthBar, nullptr);
  MoveTo(test::HealZoneCentre);
  EXPECT_TRUE(player->HealCor.IsRunning());
  EXPECT_TRUE(player->healParticleSystem->isPlaying());
  // 5 a second from 4 of 10.
  game.RunFor(0.5f);
  EXPECT_NEAR(player->health, 4 + 5 * 0.55f, 5 * 0.1f);
  EXPECT_NE(player->healthBar, nullptr);
  game.RunFor(0.8f);
  EXPECT_EQ(player->health, player->startHealth);
  EXPECT_FALSE(player->HealCor.IsRunning());
  EXPECT_FALSE(player->healParticleSystem->isPlaying());
  EXPECT_EQ(player->healthBar, nullptr);
  EXPECT_FALSE(SpotterOn());
}

TEST_F(PlayerZoneTest, LeavingTheHealZoneStopsHealingAndKeepsTheBar) {
  Load();
  player->Damage(6);
  MoveTo(test::HealZoneCentre);
  game.RunFor(0.3f);
  MoveTo({0, 0, 0});
  const float healed = player->health;
  EXPECT_GT(healed, 4);
  EXPECT_LT(healed, 10);
  game.RunFor(1);
  EXPECT_EQ(player->health, healed);
  EXPECT_TRUE(SpotterOn());
  EXPECT_FALSE(player->healParticleSystem->isPlaying());
  EXPECT_NE(player->healthBar, nullptr);
}

}  // namespace
