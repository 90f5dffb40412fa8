// The data assets as content authors write them: the game's own GameData, nested upgrade records
// with currencies by name, the gun's authoring aid, and a precise message for a wrong value.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/GameComponents.h"
#include "game/flow/data/GameData.h"
#include "game/flow/data/GunData.h"
#include "game/flow/data/PropertyData.h"
#include "platform/assets/Content.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Content::Provide;
using nlohmann::json;

// Checks data assets by loading them through engine::Content by path and reading the typed fields
// back. The assets are either the game's own or small JSON documents that a test registers with
// Provide before it loads the same path. The game member is built anew for each test, before its
// body runs, so the content is already open by then.
class DataAssetsTest : public ::testing::Test {
 protected:
  test::TestGame game;  // opens the game's content
};

TEST_F(DataAssetsTest, GameDataOfTheGameLoadsWithSpritesPerCurrency) {
  const auto* data = engine::Content::Load<Data::GameData>("Data/GameData");
  // Asserted, not just expected, because the next line indexes the list by the currency's enum
  // value and must not run on a shorter list.
  ASSERT_EQ(data->CurrencySprites.size(), 2u);
  EXPECT_EQ(data->CurrencySprites[static_cast<int>(Data::GameData::Currency::Coins)]->path(), "Sprites/Coin");
  // EnemyField is the preference key that holds the stage's kill record.
  EXPECT_NE(std::find(data->KeysToDelete.begin(), data->KeysToDelete.end(), "EnemyField"), data->KeysToDelete.end());
  EXPECT_STREQ(Data::CurrencyName(Data::GameData::Currency::Brains), "Brains");
  EXPECT_STREQ(Data::CurrencyName(Data::GameData::Currency::Coins), "Coins");
}

TEST_F(DataAssetsTest, UpgradeTableReadsCurrenciesByName) {
  Provide("Data/TestRank", json::parse(R"({"type": "PropertyData", "Upgrades": [
      {"currency": "Coins", "price": 10, "unlockLevel": 1}, {"currency": "Brains", "price": 25, "unlockLevel": 3}]})"));
  const auto* rank = engine::Content::Load<Data::Property::PropertyData>("Data/TestRank");
  ASSERT_EQ(rank->Upgrades.size(), 2u);
  EXPECT_EQ(rank->Upgrades[0].currency, Data::GameData::Currency::Coins);
  EXPECT_EQ(rank->Upgrades[1].price, 25);
  EXPECT_EQ(rank->Upgrades[1].unlockLevel, 3);
}

TEST_F(DataAssetsTest, DpsToDamageMultipliesReloadTimeByDps) {
  Data::Gun::GunData gun;
  gun.AttackReloadTime = 0.5f;
  gun.Dps = 40;
  // Fills AttackDamage from the two fields set above: 0.5 * 40 = 20.
  gun.DpsToDamage();
  EXPECT_FLOAT_EQ(gun.AttackDamage, 20.0f);
}

TEST_F(DataAssetsTest, WrongCurrencyNamesTheFileAndField) {
  Provide("Data/TestBroken", json::parse(R"({"type": "PropertyData", "Upgrades": [{"currency": "Gems", "price": 1}]})"));
  try {
    engine::Content::Load<Data::Property::PropertyData>("Data/TestBroken");
    // Reached only when Load returns normally; without it a silently accepted currency would pass,
    // as the checks below run only in the handler.
    FAIL() << "loaded a currency that does not exist";
  } catch (const engine::ContentError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("Data/TestBroken"), std::string::npos) << message;
    // The index counts from zero, so the table's only record is Upgrades[0].
    EXPECT_NE(message.find("Upgrades[0].currency"), std::string::npos) << message;
    EXPECT_NE(message.find("Gems"), std::string::npos) << message;
  }
}

}  // namespace
