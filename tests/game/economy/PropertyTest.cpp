// Properties: what the saved value (level x 1000000 + bank) brings at start-up, including values
// edited by hand; paying in steps while standing still; the step that completes an upgrade; the
// joystick and a short purse holding payments back; and the price label facing the camera.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Property.h"
#include "game/economy/RepairGUI.h"
#include "game/flow/GameManager.h"
#include "game/ui/Joystick.h"
#include "platform/assets/Content.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/Camera.h"
#include "tests/game/economy/PropertyFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::GameManager;
using game::Property;

// The smallest kind of property: it records what the property asks of its kind.
class ProbeProperty : public Property {
 public:
  std::vector<std::pair<int, bool>> activations;
  int blocks = 0;

 protected:
  void OnBlockUpgrade() override { ++blocks; }
  void Activation(int toLevel, bool isFirstTime) override { activations.emplace_back(toLevel, isFirstTime); }
};

// Rows: 10 coins, 20 coins, 30 brains, all on level 1.
const std::vector<proptest::Row> ThreeRows{{"Coins", 10, 1}, {"Coins", 20, 1}, {"Brains", 30, 1}};

class PropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ComponentTypes::Register<ProbeProperty>("ProbeProperty");
    game::Joystick::isPressed = false;
  }
  void TearDown() override { game::Joystick::isPressed = false; }

  void Load(const std::vector<proptest::Row>& rows, nlohmann::json fields = nlohmann::json::object(), int level = 1) {
    PlayerPrefsExtra::SetInt("Level", level);
    proptest::ProvideData();
    proptest::ProvideTable("Probe Table", rows);
    game.Load(proptest::Scene({proptest::Building("Shed", "ProbeProperty", "Probe Table", std::move(fields))}));
    game.Step();
  }
  ProbeProperty& Shed() { return *game.scene().Find("Shed")->GetComponent<ProbeProperty>(); }
  game::RepairGUI& Label() { return *Shed().RepairGUI; }
  std::string Shown() { return Label().amountText->text; }
  bool LabelShown() { return Label().sceneObject().activeSelf(); }
  int Saved() { return PlayerPrefsExtra::GetInt("Shed", -1); }
  int Coins() { return PlayerPrefsExtra::GetInt("Coins", 0); }
  const engine::Sprite* Icon(int kind) { return GameManager::instance->GameData->CurrencySprites[kind]; }

  test::TestGame game;
};

TEST_F(PropertyTest, StartUpFollowsTheSavedValueClampedToTheTable) {
  struct Case {
    const char* what;
    int saved;  // INT_MIN: no key
    bool alwaysRepaired;
    int level, bank;
    bool repaired, blocked;
    std::vector<std::pair<int, bool>> activations;
    const char* label;
    float fill;
    int icon;
  };
  const std::vector<Case> cases{
      {"nothing saved", INT_MIN, false, 0, 0, false, false, {}, "10", 0, 1},
      {"two bought, 15 paid", 2 * 1000000 + 15, false, 2, 15, true, false, {{1, true}}, "15", 0.5f, 0},
      {"always repaired from nothing", 0, true, 0, 0, false, false, {{0, true}}, "10", 0, 1},
      {"fully upgraded", 3 * 1000000, false, 3, 0, true, true, {{2, true}}, nullptr, 0, 0},
      // Edited by hand: a level past the table, a bank at or past the price, a negative value,
      // the largest value the store holds.
      {"level past the table", 99 * 1000000 + 7, false, 3, 0, true, true, {{2, true}}, nullptr, 0, 0},
      {"bank equal to the price", 1000000 + 20, false, 1, 19, true, false, {{0, true}}, "1", 0.95f, 1},
      {"negative", -5, false, 0, 0, false, false, {}, "10", 0, 1},
      {"largest value", INT_MAX, true, 3, 0, false, true, {{3, true}}, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefsExtra::DeleteKey("Shed");
    if (c.saved != INT_MIN) PlayerPrefsExtra::SetInt("Shed", c.saved);
    Load(ThreeRows, {{"IsAwlaysRepaired", c.alwaysRepaired}});
    EXPECT_EQ(Shed().PropertyLevel(), c.level);
    EXPECT_EQ(Shed().Bank(), c.bank);
    EXPECT_EQ(Shed().IsRepaired(), c.repaired);
    EXPECT_EQ(game.scene().Find("Shed/Repaired")->activeSelf(), c.repaired);
    EXPECT_EQ(game.scene().Find("Shed/Broken")->activeSelf(), !c.repaired);
    EXPECT_EQ(Shed().IsBlocked(), c.blocked);
    EXPECT_EQ(Shed().activations, c.activations);
    EXPECT_EQ(Shed().TriggerCollider->enabled(), !c.blocked);
    EXPECT_EQ(LabelShown(), !c.blocked);
    EXPECT_EQ(Shed().blocks, c.blocked ? 1 : 0);
    if (c.label) {
      EXPECT_EQ(Shown(), c.label);
      EXPECT_FLOAT_EQ(Label().FillFraction(), c.fill);
      EXPECT_EQ(Label().iconImage->sprite, Icon(c.icon));
    }
    EXPECT_TRUE(game.scene().Find("Shed")->activeSelf());
  }
}

TEST_F(PropertyTest, LockedRowsBlockAndABuildingOfALaterLevelIsHidden) {
  // Row 0 opens on level 1, row 1 on level 3: on level 2 a repaired shed is blocked but stays.
  PlayerPrefsExtra::SetInt("Shed", 1000000);
  Load({{"Coins", 10, 1}, {"Coins", 20, 3}}, nlohmann::json::object(), 2);
  EXPECT_TRUE(Shed().IsBlocked());
  EXPECT_FALSE(LabelShown());
  EXPECT_TRUE(game.scene().Find("Shed")->activeSelf());
  // A shed whose first row opens on level 3 does not exist yet on level 2.
  PlayerPrefsExtra::DeleteKey("Shed");
  Load({{"Coins", 10, 3}}, nlohmann::json::object(), 2);
  EXPECT_FALSE(game.scene().Find("Shed")->activeSelf());
  Shed().Enter();
  game.RunFor(0.5f);
  EXPECT_EQ(Saved(), -1);
}

TEST_F(PropertyTest, StandingStillPaysInStepsThatShrinkToWhatIsLeft) {
  // 5 per step, 0.1 s apart, an upgrade of 23 coins and 40 carried.
  PlayerPrefsExtra::SetInt("Coins", 40);
  Load({{"Coins", 23, 1}, {"Coins", 23, 1}});
  Shed().Enter();
  EXPECT_EQ(Coins(), 35);
  EXPECT_EQ(Saved(), 5);
  game.RunFor(0.05f);
  const std::vector<std::pair<int, int>> expected{{30, 10}, {25, 15}, {20, 20}};
  for (const auto& [coins, saved] : expected) {
    game.RunFor(0.1f);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Saved(), saved);
  }
  // The fifth step is the 3 that are left, and it completes the upgrade.
  game.RunFor(0.1f);
  EXPECT_EQ(Coins(), 17);
  EXPECT_EQ(Saved(), 1000000);
  // The label follows each token when it lands, 0.3 s after its step.
  EXPECT_EQ(Shown(), "13");
  EXPECT_EQ(Shed().PropertyLevel(), 0);
  game.RunFor(0.3f);
  EXPECT_EQ(Shed().PropertyLevel(), 1);
  EXPECT_EQ(Shed().activations, (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_TRUE(Shed().IsRepaired());
  EXPECT_EQ(Shown(), "23");
  // The next upgrade is paid 1 s after the level rose, still in steps of 3.
  game.RunFor(0.9f);
  EXPECT_EQ(Coins(), 17);
  game.RunFor(0.1f);
  EXPECT_EQ(Coins(), 14);
  EXPECT_EQ(Saved(), 1000003);
}

TEST_F(PropertyTest, TheCompletingStepShowsTheNextPriceNotAnEmptyFullBar) {
  PlayerPrefsExtra::SetInt("Coins", 10);
  Load({{"Coins", 10, 1}, {"Brains", 40, 1}});
  Shed().Enter();
  game.RunFor(0.15f);
  EXPECT_EQ(Coins(), 0);
  // The token of the completing step lands 0.3 s after it; however the label's own updates line
  // up with the completion, the next upgrade's price and an empty bar stay.
  for (int i = 0; i < 60; ++i) {
    game.Step();
    if (Shed().PropertyLevel() == 1) {
      EXPECT_EQ(Shown(), "40");
      EXPECT_FLOAT_EQ(Label().FillFraction(), 0);
    }
  }
  EXPECT_EQ(Shed().PropertyLevel(), 1);
  EXPECT_EQ(Shown(), "40");
  EXPECT_FLOAT_EQ(Label().FillFraction(), 0);
  EXPECT_EQ(Label().iconImage->sprite, Icon(0));
}

TEST_F(PropertyTest, LeavingWhileTheLastTokenFliesLosesNothing) {
  PlayerPrefsExtra::SetInt("Coins", 10);
  Load({{"Coins", 10, 1}, {"Coins", 40, 1}});
  Shed().Enter();
  // Step frame by frame to the frame that pays the last 5: the level is saved with it.
  while (Coins() > 0) game.Step();
  EXPECT_EQ(Saved(), 1000000);
  Shed().Exit();
  game.RunFor(0.5f);
  EXPECT_EQ(Shed().PropertyLevel(), 1);
  EXPECT_TRUE(Shed().IsRepaired());
  EXPECT_EQ(Shed().activations, (std::vector<std::pair<int, bool>>{{0, false}}));
  EXPECT_EQ(Shown(), "40");
  EXPECT_EQ(Saved(), 1000000);
}

TEST_F(PropertyTest, AReloadDuringTheLastTokensFlightKeepsTheUpgrade) {
  PlayerPrefsExtra::SetInt("Coins", 10);
  Load({{"Coins", 10, 1}, {"Coins", 40, 1}});
  Shed().Enter();
  while (Coins() > 0) game.Step();
  // The app goes away before the token lands; the next start has the shed repaired.
  Load({{"Coins", 10, 1}, {"Coins", 40, 1}});
  EXPECT_EQ(Shed().PropertyLevel(), 1);
  EXPECT_EQ(Shed().Bank(), 0);
  EXPECT_EQ(Shed().activations, (std::vector<std::pair<int, bool>>{{0, true}}));
  EXPECT_EQ(Shown(), "40");
}

TEST_F(PropertyTest, ReEnteringWhileTheLastTokenFliesWaitsForTheNewLevel) {
  PlayerPrefsExtra::SetInt("Coins", 30);
  Load({{"Coins", 10, 1}, {"Coins", 10, 1}});
  Shed().Enter();
  while (Coins() > 20) game.Step();
  Shed().Exit();
  Shed().Enter();
  game.RunFor(0.2f);
  // Nothing is paid towards a price that is already met.
  EXPECT_EQ(Coins(), 20);
  game.RunFor(0.2f);
  EXPECT_EQ(Shed().PropertyLevel(), 1);
  // The new stay pays the next upgrade at once.
  EXPECT_EQ(Coins(), 15);
  EXPECT_EQ(Saved(), 1000005);
}

TEST(PropertySaveTest, TheCompletingPaymentIsCommittedTogetherWithItsLevel) {
  engine::ComponentTypes::Register<ProbeProperty>("ProbeProperty");
  test::TestGame game({.memoryStore = false});
  PlayerPrefsExtra::SetInt("Coins", 10);
  proptest::ProvideData();
  proptest::ProvideTable("Probe Table", {{"Coins", 10, 1}, {"Coins", 40, 1}});
  game.Load(proptest::Scene({proptest::Building("Shed", "ProbeProperty", "Probe Table")}));
  game.Step();
  game.scene().Find("Shed")->GetComponent<ProbeProperty>()->Enter();
  while (PlayerPrefsExtra::GetInt("Coins", 0) > 0) game.Step();
  // What the file holds once that frame has ended, as the next start would read it.
  engine::SqlitePrefsStore file(engine::SqlitePrefsStore::FileIn(game.dataDir()));
  EXPECT_EQ(file.GetInt("Coins", -1), 0);
  EXPECT_EQ(file.GetInt("Shed", -1), 1000000);
}

TEST_F(PropertyTest, HeldJoystickAndAShortPurseHoldPaymentsBack) {
  PlayerPrefsExtra::SetInt("Coins", 40);
  Load({{"Coins", 100, 1}});
  game::Joystick::isPressed = true;
  Shed().Enter();
  game.RunFor(0.5f);
  EXPECT_EQ(Coins(), 40);
  game::Joystick::isPressed = false;
  game.Step();
  EXPECT_EQ(Coins(), 35);
  Shed().Exit();

  // Less than a step is never paid; more carried later is paid within a second.
  PlayerPrefsExtra::SetInt("Coins", 4);
  Shed().Enter();
  game.RunFor(3);
  EXPECT_EQ(Coins(), 4);
  EXPECT_EQ(Saved(), 5);
  PlayerPrefsExtra::SetInt("Coins", 9);
  game.RunFor(1.05f);
  EXPECT_EQ(Coins(), 4);
  EXPECT_EQ(Saved(), 10);
}

TEST_F(PropertyTest, LeavingKeepsTheBankAndComingBackGoesOnFromIt) {
  PlayerPrefsExtra::SetInt("Coins", 40);
  Load({{"Coins", 100, 1}});
  Shed().Enter();
  game.RunFor(0.25f);
  Shed().Exit();
  EXPECT_EQ(Saved(), 15);
  game.RunFor(1);
  EXPECT_EQ(Coins(), 25);
  Load({{"Coins", 100, 1}});
  EXPECT_EQ(Shed().Bank(), 15);
  EXPECT_EQ(Shown(), "85");
  Shed().Enter();
  EXPECT_EQ(Saved(), 20);
  EXPECT_EQ(Coins(), 20);
}

TEST_F(PropertyTest, ABlockedPropertyTakesNoPayment) {
  PlayerPrefsExtra::SetInt("Coins", 40);
  PlayerPrefsExtra::SetInt("Shed", 3000000);
  Load(ThreeRows);
  Shed().Enter();
  game.RunFor(1);
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(Saved(), 3000000);
}

TEST_F(PropertyTest, ThePriceLabelFacesTheCamera) {
  Load(ThreeRows);
  engine::Transform& camera = engine::Camera::main()->transform();
  auto facing = [&] { return glm::dot(Label().transform().rotation(), camera.rotation()); };
  EXPECT_NEAR(std::abs(facing()), 1, 1e-5f);
  camera.SetRotation(engine::EulerDegrees({30, 40, 0}));
  game.Step();
  EXPECT_NEAR(std::abs(facing()), 1, 1e-5f);
}

}  // namespace
