// The coin gift of a level's first start in the play scene: ten coins fall around the drop point
// once, the key that gates them is cleared in the same frame, and a later load drops nothing.
#include <gtest/gtest.h>

#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/flow/Tutorial.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;

void Collect(engine::Transform& object, std::vector<game::Currency*>& found) {
  if (auto* currency = object.sceneObject().GetComponent<game::Currency>(); currency && currency->isActivated)
    found.push_back(currency);
  for (engine::Transform* child : object.Children()) Collect(*child, found);
}

std::vector<game::Currency*> LyingCurrencies(engine::Scene& scene) {
  std::vector<game::Currency*> found;
  for (engine::Transform* root : scene.Roots()) Collect(*root, found);
  return found;
}

TEST(TutorialTest, ALevelsFirstStartDropsTenCoinsOnceAroundTheDropPoint) {
  struct Case {
    const char* name;
    int savedFirstStart;  // -1: no key
    int coins;
  };
  for (const Case& c : {Case{"fresh save", -1, 10}, Case{"first start pending", 1, 10}, Case{"already started", 0, 0}}) {
    SCOPED_TRACE(c.name);
    test::TestGame game;
    if (c.savedFirstStart >= 0) PlayerPrefsExtra::SetInt("LevelFirstStart", c.savedFirstStart);
    game.Load("Scenes/Game");
    game.Step();
    EXPECT_EQ(game::Tutorial::instance->isLevelFirstStart, c.coins > 0);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("LevelFirstStart", -1), 0);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", 0), c.coins);
    game.RunFor(1.5f);
    const glm::vec3 dropPoint = game::Tutorial::instance->coinsDropPoint->position();
    const float radius = game::CurrencyAnimator::instance->dropRadius;
    const auto lying = LyingCurrencies(game.scene());
    ASSERT_EQ(static_cast<int>(lying.size()), c.coins);
    for (const game::Currency* coin : lying) {
      EXPECT_EQ(coin->currencyType, Data::GameData::Currency::Coins);
      glm::vec3 offset = coin->transform().position() - dropPoint;
      offset.y = 0;
      EXPECT_LE(glm::length(offset), radius + 0.01f);
    }
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), 0);
  }
}

}  // namespace
