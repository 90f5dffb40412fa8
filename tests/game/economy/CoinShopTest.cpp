// The coin shop: one brain leaves the player every BuyDelay seconds while it stands in the zone
// and carries brains, and each becomes a coin pick-up 0.3 s later, also after the player left.
#include <gtest/gtest.h>

#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CoinShop.h"
#include "game/economy/CurrencyAnimator.h"
#include "platform/core/Scene.h"
#include "tests/game/economy/PropertyFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::CoinShop;
using nlohmann::json;

class CoinShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proptest::ProvideData(5, 0.1f);
    json scene = json::parse(proptest::Scene({}));
    scene["objects"].push_back(
        {{"name", "Coin Shop"}, {"tag", "CoinShop"}, {"position", {4, 0, 4}}, {"components", {{{"type", "CoinShop"}}}}});
    game.Load(scene.dump());
    game.Step();
  }
  CoinShop& Shop() { return *game.scene().Find("Coin Shop")->GetComponent<CoinShop>(); }
  int Brains() { return PlayerPrefsExtra::GetInt("Brains", 0); }
  int CoinsDropped() { return game::CurrencyAnimator::instance->GetDroppedCurrencyAmount(1); }

  test::TestGame game;
};

TEST_F(CoinShopTest, EachBrainBecomesACoinThreeTenthsOfASecondLater) {
  PlayerPrefsExtra::SetInt("Brains", 3);
  Shop().Enter();
  // {time after entering, brains carried, coins dropped}
  struct Sample {
    float at;
    int brains, coins;
  };
  const std::vector<Sample> samples{{0.05f, 2, 0}, {0.15f, 1, 0}, {0.25f, 0, 0}, {0.35f, 0, 1},
                                    {0.45f, 0, 2}, {0.55f, 0, 3}, {2.0f, 0, 3}};
  float now = 0;
  for (const Sample& s : samples) {
    game.RunFor(s.at - now);
    now = s.at;
    EXPECT_EQ(Brains(), s.brains) << s.at;
    EXPECT_EQ(CoinsDropped(), s.coins) << s.at;
  }
  EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", 0), 3);
  // Still inside: a brain carried again is turned into a coin within one BuyDelay.
  PlayerPrefsExtra::SetInt("Brains", 1);
  game.RunFor(0.1f);
  EXPECT_EQ(Brains(), 0);
  game.RunFor(0.35f);
  EXPECT_EQ(CoinsDropped(), 4);
}

TEST_F(CoinShopTest, LeavingStopsNewConversionsButFinishesTheStartedOne) {
  PlayerPrefsExtra::SetInt("Brains", 5);
  Shop().Enter();
  game.RunFor(0.05f);
  Shop().Exit();
  game.RunFor(1);
  EXPECT_EQ(Brains(), 4);
  EXPECT_EQ(CoinsDropped(), 1);
}

TEST_F(CoinShopTest, NoBrainsNoCoins) {
  PlayerPrefsExtra::SetInt("Brains", -3);
  Shop().Enter();
  game.RunFor(1);
  EXPECT_EQ(Brains(), -3);
  EXPECT_EQ(CoinsDropped(), 0);
}

}  // namespace
