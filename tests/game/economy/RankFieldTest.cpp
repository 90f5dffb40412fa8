// The rank field: each rank lengthens the base field's line (at most 12 places), a rank bought in
// play does so when its token lands, and the end-of-level check blocks the field and shows the
// coin shop when the brains carried and lying about cannot buy the ranks still open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/RankField.h"
#include "game/economy/RepairGUI.h"
#include "game/flow/Field.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "tests/game/economy/PropertyFixture.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;
using game::Field;
using game::RankField;
using nlohmann::json;

class RankFieldTest : public ::testing::Test {
 protected:
  void Load(const std::vector<proptest::Row>& rows, int level = 1) {
    PlayerPrefsExtra::SetInt("Level", level);
    proptest::ProvideData();
    proptest::ProvideTable("Rank Table", rows);
    const json fields = {{"PropertyName", "Rank"}, {"IsAwlaysRepaired", true}, {"coinShopObject", "Coin Shop"}};
    json scene = json::parse(proptest::Scene({proptest::Building("Rank", "RankField", "Rank Table", fields)}));
    scene["objects"].push_back(stage::BaseField());
    scene["objects"].push_back(
        {{"name", "Coin Shop"}, {"tag", "CoinShop"}, {"active", false}, {"components", {{{"type", "CoinShop"}}}}});
    game.Load(scene.dump());
    game.Step();
  }
  static std::vector<proptest::Row> Ranks(int count, int price = 5) {
    return std::vector<proptest::Row>(count, {"Brains", price, 1});
  }
  RankField& Rank() { return *RankField::instance; }
  bool CoinShopShown() { return game.scene().Find("Coin Shop")->activeSelf(); }

  test::TestGame game;
};

TEST_F(RankFieldTest, EachRankAddsAPlaceToTheLineUpToTwelve) {
  struct Case {
    int saved;
    int lineLimit;
  };
  for (const Case& c : std::vector<Case>{{0, 2}, {3000000, 5}, {7000000 + 2, 9}, {12000000, 12}, {13000000, 12}}) {
    SCOPED_TRACE(c.saved);
    PlayerPrefsExtra::SetInt("Rank", c.saved);
    Load(Ranks(14));
    EXPECT_EQ(Field::instance->lineLimit, c.lineLimit);
    EXPECT_EQ(Field::instance->linePoints.size(), static_cast<size_t>(c.lineLimit));
    EXPECT_FALSE(Rank().IsBlocked());
    EXPECT_FALSE(CoinShopShown());
  }
}

TEST_F(RankFieldTest, ARankBoughtInPlayLengthensTheLineWhenItsTokenLands) {
  PlayerPrefsExtra::DeleteKey("Rank");
  PlayerPrefsExtra::SetInt("Brains", 5);
  Load(Ranks(3));
  Rank().Enter();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", 0), 1000000);
  EXPECT_EQ(Field::instance->lineLimit, 2);
  game.RunFor(0.35f);
  EXPECT_EQ(Field::instance->lineLimit, 3);
}

TEST_F(RankFieldTest, AFieldFullyRankedAtStartUpShowsTheCoinShop) {
  PlayerPrefsExtra::SetInt("Rank", 3000000);
  Load(Ranks(3));
  EXPECT_TRUE(Rank().IsBlocked());
  EXPECT_TRUE(CoinShopShown());
  EXPECT_FALSE(Rank().TriggerCollider->enabled());
  EXPECT_EQ(Field::instance->lineLimit, 5);
}

TEST_F(RankFieldTest, TheLevelsEndBlocksTheRanksThatAreOutOfReach) {
  // Open ranks of 10 and 10 with 5 paid (15 still needed); a third rank opens only on level 3.
  struct Case {
    int carried, onGround;
    bool blocked;
  };
  for (const Case& c : std::vector<Case>{{8, 4, true}, {12, 4, false}, {15, 0, false}, {0, 14, true}, {-20, 15, false}}) {
    SCOPED_TRACE(std::to_string(c.carried) + " carried, " + std::to_string(c.onGround) + " on the ground");
    PlayerPrefsExtra::SetInt("Rank", 5);
    PlayerPrefsExtra::SetInt("Brains", c.carried);
    Load({{"Brains", 10, 1}, {"Brains", 10, 1}, {"Brains", 10, 3}});
    for (int i = 0; i < c.onGround; ++i) game::CurrencyAnimator::instance->DropCurrency({0, 0, 0}, GameData::Currency::Brains);
    Rank().CheckForAvailableFinishing();
    EXPECT_EQ(Rank().IsBlocked(), c.blocked);
    EXPECT_EQ(CoinShopShown(), c.blocked);
    EXPECT_EQ(Rank().RepairGUI->sceneObject().activeSelf(), !c.blocked);
  }
}

TEST_F(RankFieldTest, TheGamesRanksArePricedInBrainsAndReachTheLongestLine) {
  // The level's end counts brains only, so a rank priced in coins could never be reached by it.
  const auto& ranks = engine::Content::Load<Data::Property::PropertyData>("Data/Property/Rank")->Upgrades;
  for (const auto& rank : ranks) {
    EXPECT_EQ(rank.currency, GameData::Currency::Brains);
    EXPECT_GT(rank.price, 0);
  }
  // A repair and then one rank per extra place, up to 12.
  EXPECT_EQ(ranks.size(), static_cast<size_t>(RankField::maxFieldLevel + 1));
}

}  // namespace
