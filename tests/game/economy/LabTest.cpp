// Labs: nothing from a broken lab, the first friend 0.1 s after production starts, one friend per
// production delay while the line has room, friends set up by the lab's kind and level, the look
// of each level, and production paused during a fight and started again when it is lost.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Friend.h"
#include "game/economy/Lab.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/PercentBar.h"
#include "game/flow/Field.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "tests/game/economy/PropertyFixture.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::Field;
using game::Friend;
using game::Lab;
using nlohmann::json;

json LabBuilding(const char* kind) {
  json looks = json::array(), icons = json::array(), children = json::array();
  for (int i = 0; i < 3; ++i) {
    looks.push_back("Lab/Look " + std::to_string(i));
    icons.push_back("Lab/Icon " + std::to_string(i));
    children.push_back({{"name", "Look " + std::to_string(i)}, {"active", i == 0}});
    children.push_back({{"name", "Icon " + std::to_string(i)}, {"active", i == 0}});
  }
  children.push_back({{"name", "Spawn"}, {"position", {2, 0, -1}}, {"rotation", {0, 90, 0}}});
  children.push_back({{"name", "Upgrade"}, {"components", {{{"type", "ParticleEffect"}, {"burst", 2}}}}});
  children.push_back({{"name", "Progress"},
                      {"components", {{{"type", "PercentBar"}, {"movePartTransform", "Lab/Progress/Fill"}}}},
                      {"children", {{{"name", "Fill"}}}}});
  json fields = {{"SpawnFriendType", kind},      {"SpawnPoint", "Lab/Spawn"},
                 {"percentBar", "Lab/Progress"}, {"activationParticleSystem", "Lab/Upgrade"},
                 {"levelObjects", looks},        {"iconsObjects", icons}};
  return proptest::Building("Lab", "Lab", "Lab Table", fields, children);
}

class LabTest : public ::testing::Test {
 protected:
  void Load(const char* kind = "FirstLine") {
    PlayerPrefsExtra::SetInt("Level", 1);
    proptest::ProvideData();
    proptest::ProvideTable("Lab Table", {{"Coins", 10, 1}, {"Coins", 10, 1}, {"Coins", 10, 1}, {"Coins", 10, 1}});
    json scene = json::parse(proptest::Scene({LabBuilding(kind)}, 3));
    scene["objects"].push_back(stage::BaseField());
    game.Load(scene.dump());
    game.Step();
  }
  Lab& TheLab() { return *game.scene().Find("Lab")->GetComponent<Lab>(); }
  Field& TheField() { return *Field::instance; }
  size_t InLine() { return TheField().lineFriends.size(); }
  float Bar() { return game.scene().Find("Lab/Progress/Fill")->transform.localScale.x; }
  bool Shown(const std::string& path) { return game.scene().Find(path)->activeSelf(); }
  // Runs until the line holds count friends; the seconds that took, or -1.
  float SecondsUntilInLine(size_t count, float timeout) {
    float waited = 0;
    while (InLine() < count && waited < timeout) {
      game.Step();
      waited += 1.0f / 60.0f;
    }
    return InLine() >= count ? waited : -1;
  }

  test::TestGame game;
};

TEST_F(LabTest, ABrokenLabProducesNothingAndARepairProducesATenthOfASecondLater) {
  PlayerPrefsExtra::SetInt("Coins", 10);
  Load();
  game.RunFor(3);
  EXPECT_EQ(InLine(), 0u);
  EXPECT_FALSE(game.scene().Find("Lab/Upgrade")->GetComponent<engine::ParticleEffect>()->isPlaying());
  // Two steps of 5, the repair lands with the second token 0.3 s later.
  TheLab().Enter();
  game.RunFor(0.1f);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Lab", 0), 1000000);
  const float untilRepair = 0.3f;
  const float seconds = SecondsUntilInLine(1, 2);
  EXPECT_NEAR(seconds, untilRepair + Lab::firstFriendDelay, 2.5f / 60);
  EXPECT_TRUE(TheLab().IsRepaired());
  EXPECT_EQ(TheLab().Level(), 0);
  EXPECT_TRUE(game.scene().Find("Lab/Upgrade")->GetComponent<engine::ParticleEffect>()->isPlaying());
  EXPECT_TRUE(Shown("Lab/Look 0"));
  EXPECT_TRUE(Shown("Lab/Icon 0"));
}

TEST_F(LabTest, FriendsComeEveryDelayWhileTheLineHasRoom) {
  PlayerPrefsExtra::SetInt("Lab", 1000000);
  Load();
  EXPECT_FLOAT_EQ(TheLab().ProductionDelay(), 2);
  EXPECT_NEAR(SecondsUntilInLine(1, 1), Lab::firstFriendDelay, 1.5f / 60);
  Friend* first = TheField().lineFriends.front();
  EXPECT_NEAR(first->transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(first->transform().position().z, -1, 1e-4f);
  EXPECT_TRUE(first->sceneObject().activeSelf());
  game.RunFor(1);
  EXPECT_NEAR(Bar(), 0.5f, 0.02f);
  EXPECT_NEAR(SecondsUntilInLine(2, 3), 1, 1.5f / 60);
  // The line of two is full: nobody is taken from the pool, and the bar stays where it stopped.
  const size_t available = game::ObjectPool::instance->availableFriends.size();
  game.RunFor(4);
  EXPECT_EQ(InLine(), 2u);
  EXPECT_EQ(game::ObjectPool::instance->availableFriends.size(), available);
  const float stopped = Bar();
  game.RunFor(1);
  EXPECT_FLOAT_EQ(Bar(), stopped);
  // A place opens: it is filled on the next frame, by a friend the pool made for two lines of
  // three when the line grew.
  TheField().SetLevel(1);
  EXPECT_EQ(game::ObjectPool::instance->availableFriends.size() + InLine(), 6u);
  game.Step();
  EXPECT_EQ(InLine(), 3u);
  EXPECT_EQ(game::ObjectPool::instance->availableFriends.size() + InLine(), 6u);
}

TEST_F(LabTest, EachKindSetsItsFriendsUpByTheLabsLevel) {
  struct Case {
    const char* kind;
    int labLevel;
    int friendLevel, gunLevel;
  };
  const std::vector<Case> cases{
      {"FirstLine", 0, 0, 1}, {"FirstLine", 2, 2, 1}, {"SecondLine", 1, 0, 3}, {"SecondLine", 0, 0, 2}, {"Power", 2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at level " + std::to_string(c.labLevel));
    PlayerPrefsExtra::SetInt("Lab", (c.labLevel + 1) * 1000000);
    Load(c.kind);
    EXPECT_EQ(TheLab().Level(), c.labLevel);
    EXPECT_FLOAT_EQ(TheLab().ProductionDelay(), 2 + 0.2f * static_cast<float>(c.labLevel));
    ASSERT_GT(SecondsUntilInLine(1, 1), 0);
    const Friend& made = *TheField().lineFriends.front();
    EXPECT_EQ(made.friendLevel, c.friendLevel);
    EXPECT_EQ(made.gunLevel, c.gunLevel);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Shown("Lab/Look " + std::to_string(i)), i == c.labLevel) << i;
      EXPECT_EQ(Shown("Lab/Icon " + std::to_string(i)), i == c.labLevel) << i;
    }
  }
  EXPECT_EQ(Lab::FriendLevels(static_cast<Lab::FriendType>(7), 4), (std::pair<int, int>{0, 0}));
}

TEST_F(LabTest, ALevelPastTheLastLookKeepsTheLookShown) {
  PlayerPrefsExtra::SetInt("Lab", 4000000);
  Load();
  EXPECT_EQ(TheLab().Level(), 3);
  EXPECT_TRUE(Shown("Lab/Look 0"));
  EXPECT_FALSE(Shown("Lab/Look 2"));
}

TEST_F(LabTest, AnUpgradeRestartsProductionWithALongerDelay) {
  PlayerPrefsExtra::SetInt("Lab", 1000000);
  PlayerPrefsExtra::SetInt("Coins", 10);
  Load();
  ASSERT_GT(SecondsUntilInLine(1, 1), 0);
  game.RunFor(0.5f);
  TheLab().Enter();
  // Bought 0.1 s after entering, level up when the token lands 0.3 s later, a friend 0.1 s on.
  EXPECT_NEAR(SecondsUntilInLine(2, 2), 0.5f, 2.5f / 60);
  EXPECT_EQ(TheLab().Level(), 1);
  EXPECT_FLOAT_EQ(TheLab().ProductionDelay(), 2.2f);
  EXPECT_TRUE(Shown("Lab/Look 1"));
  EXPECT_FALSE(Shown("Lab/Look 0"));
}

TEST_F(LabTest, AFightPausesProductionAndALostFightStartsItAgain) {
  PlayerPrefsExtra::SetInt("Lab", 1000000);
  Load();
  ASSERT_GT(SecondsUntilInLine(1, 1), 0);
  Friend* fighter = TheField().lineFriends.front();
  game.RunFor(1);
  TheField().StartFight();
  ASSERT_TRUE(TheField().IsFightActive());
  // The friend that would have come 1 s later never comes while the fight runs.
  game.RunFor(4);
  EXPECT_EQ(InLine(), 0u);
  // The last fighter falls: the fight is lost, and the first friend follows 0.1 s later.
  TheField().OnFriendDeath(fighter);
  ASSERT_FALSE(TheField().IsFightActive());
  EXPECT_NEAR(SecondsUntilInLine(1, 1), Lab::firstFriendDelay, 1.5f / 60);
  // A won fight raises no end: the labs stay stopped.
  TheField().StartFight();
  TheField().OnStopRound();
  game.RunFor(4);
  EXPECT_EQ(InLine(), 0u);
}

TEST_F(LabTest, TheGamesThreeKindsOpenAtRisingLevels) {
  int previous = 0;
  for (const char* kind : {"FirstLine", "SecondLine", "Power"}) {
    SCOPED_TRACE(kind);
    const auto& rows =
        engine::Content::Load<Data::Property::PropertyData>(std::string("Data/Property/") + kind + " Lab")->Upgrades;
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.front().unlockLevel, previous);
    previous = rows.front().unlockLevel;
    // A first-line lab's friends take its level, and friend level 3 is the power friend's.
    if (std::string(kind) == "FirstLine") {
      EXPECT_LE(rows.size(), static_cast<size_t>(Friend::powerLevel));
    }
    for (const auto& row : rows) {
      EXPECT_EQ(row.currency, Data::GameData::Currency::Coins);
      EXPECT_GT(row.price, 0);
    }
  }
}

}  // namespace
