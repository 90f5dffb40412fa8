// What the player sees of a payment: each step's token leaves the player, flies to the price label
// without spinning or growing, and is back in the pool when it lands; a coin shop's brain flies
// from the player to the shop the same way.
#include <gtest/gtest.h>

#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CoinShop.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/Property.h"
#include "game/economy/RepairGUI.h"
#include "tests/game/economy/PlayerScene.h"
#include "tests/game/economy/PropertyFixture.h"

namespace {

using Data::GameData;
using Extra::Prefs::PlayerPrefsExtra;
using game::Currency;
using game::CurrencyAnimator;
using nlohmann::json;

class PropertyTokenTest : public test::PlayerTest {
 protected:
  void LoadWith(std::vector<json> objects) {
    PlayerPrefsExtra::SetInt("Level", 1);
    proptest::ProvideData();
    objects.push_back(
        {{"name", "Game Manager"}, {"components", {{{"type", "GameManager"}, {"GameData", "Data/Test Property GameData"}}}}});
    Load(objects);
  }
  // The currencies out of the pool that fly without a pick-up volume.
  std::vector<Currency*> Flying() {
    std::vector<Currency*> out;
    for (Currency* c : game::ObjectPool::instance->spawnedCurrencies)
      if (c->isActivated && !c->triggerCollider->enabled()) out.push_back(c);
    return out;
  }
};

TEST_F(PropertyTokenTest, EachStepFliesATokenFromThePlayerToTheLabel) {
  proptest::ProvideTable("Token Table", {{"Coins", 100, 1}});
  json shed = proptest::Building(
      "Shed", "Lab", "Token Table", {{"SpawnPoint", "Shed"}, {"percentBar", "Shed/Progress"}},
      json::array({{{"name", "Progress"}, {"components", {{{"type", "PercentBar"}, {"movePartTransform", "Shed/Progress"}}}}}}));
  shed["position"] = {6, 0, 6};
  PlayerPrefsExtra::SetInt("Coins", 10);
  LoadWith({shed});
  game::Property& property = *game.scene().Find("Shed")->GetComponent<game::Property>();
  const glm::vec3 start = player->transform().position() + CurrencyAnimator::PickUpOffset;
  const glm::vec3 end = property.RepairGUI->transform().position();
  property.Enter();
  std::vector<Currency*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  Currency* token = flying.front();
  EXPECT_EQ(token->currencyType, GameData::Currency::Coins);
  const glm::quat heading = token->transform().rotation();
  game.RunFor(0.15f);
  // About halfway along the straight line (the test's flight curves add no height).
  const glm::vec3 along = end - start, at = token->transform().position() - start;
  const float share = glm::dot(at, along) / glm::dot(along, along);
  EXPECT_GT(share, 0.4f);
  EXPECT_LT(share, 0.7f);
  EXPECT_NEAR(glm::length(at - along * share), 0, 1e-3f);
  EXPECT_NEAR(std::abs(glm::dot(token->transform().rotation(), heading)), 1, 1e-5f);
  EXPECT_EQ(token->transform().localScale, glm::vec3(1));
  game.RunFor(0.2f);
  EXPECT_FALSE(token->isActivated);
  EXPECT_EQ(Flying().size(), 1u);  // the second step's token
}

TEST_F(PropertyTokenTest, ACoinShopsBrainFliesFromThePlayerToTheShop) {
  PlayerPrefsExtra::SetInt("Brains", 1);
  LoadWith({{{"name", "Coin Shop"}, {"tag", "CoinShop"}, {"position", {-6, 0, 6}}, {"components", {{{"type", "CoinShop"}}}}}});
  game.scene().Find("Coin Shop")->GetComponent<game::CoinShop>()->Enter();
  std::vector<Currency*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_EQ(flying.front()->currencyType, GameData::Currency::Brains);
  game.RunFor(0.29f);
  EXPECT_NEAR(glm::distance(flying.front()->transform().position(), glm::vec3(-6, 0, 6)), 0, 0.4f);
}

}  // namespace
