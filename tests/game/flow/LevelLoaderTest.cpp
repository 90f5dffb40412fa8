// The level loader on small made-up levels: which level and stage it places for what is saved
// (hand-edited values included), the progress bar it sets up, the saved progress after a finished
// stage or level, and the rank it seeds.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/ProgressBar.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::LevelLoader;
using nlohmann::json;

constexpr int MaxLevel = 5;
// Stages of each made-up level.
constexpr int StagesOf(int level) { return level <= 2 ? 2 : 3; }

std::string LayoutName(int level, int stage) { return "Layout " + std::to_string(level) + " " + std::to_string(stage); }

// The loader comes first in the file: its creation work must still see the game manager's level
// and the progress bar registered.
std::string Scene() {
  json markers = json::array(), stages = json::array();
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Stage " + std::to_string(i);
    markers.push_back({{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
    stages.push_back({{"MarkerObject", "UI/Bar/" + name}, {"SolidImage", "UI/Bar/" + name}});
  }
  auto label = [](const char* name) {
    return json{{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}};
  };
  markers.push_back(label("Start"));
  markers.push_back(label("End"));
  markers.push_back({{"name", "Fill"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}});
  json loader = {{"name", "Loader"},
                 {"components",
                  {{{"type", "LevelLoader"},
                    {"progressBar", "UI/Bar"},
                    {"MaxLevel", MaxLevel},
                    {"SpawnPosition", {1, 0, 9}},
                    {"RankData", "Data/Test Rank"}}}}};
  json manager = {{"name", "Game Manager"}, {"components", {{{"type", "GameManager"}, {"GameData", "Data/Test Game"}}}}};
  json ui = {{"name", "UI"},
             {"components", {{{"type", "Canvas"}}}},
             {"children",
              {{{"name", "Bar"},
                {"components",
                 {{{"type", "RectTransform"}},
                  {{"type", "ProgressBar"},
                   {"barLength", 600},
                   {"startText", "UI/Bar/Start"},
                   {"endText", "UI/Bar/End"},
                   {"movePartTransform", "UI/Bar/Fill"},
                   {"stages", stages}}}},
                {"children", markers}}}}};
  return json{{"objects", {loader, manager, ui}}}.dump();
}

// The made-up content; call after the test game exists (it opens the content afresh).
void ProvideContent() {
  using engine::Content::Provide;
  Provide("Data/Test Game", {{"type", "GameData"}, {"KeysToDelete", {"EnemyField", "Rank"}}});
  Provide("Data/Test Rank", {{"type", "PropertyData"}, {"Upgrades", json::array()}});
  for (int level = 1; level <= MaxLevel; ++level) {
    Provide("LevelData/LevelData " + std::to_string(level), {{"type", "LevelData"}, {"LevelStagesAmount", StagesOf(level)}});
    for (int stage = 1; stage <= StagesOf(level); ++stage)
      Provide(
          "Levels/Level " + std::to_string(level) + " " + std::to_string(stage),
          {{"root", {{"name", LayoutName(level, stage)}, {"rotation", {0, 90, 0}}, {"components", {{{"type", "EnemyField"}}}}}}});
  }
}

class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ProvideContent(); }
  void Load() {
    game.Load(Scene());
    game.Step();
  }
  LevelLoader& Loader() { return *LevelLoader::instance; }

  test::TestGame game;
};

TEST(LevelLoaderTableTest, PlacesTheSavedStageClampedToTheContent) {
  struct Case {
    const char* what;
    std::optional<int> level, stage;
    int levelIndex, loadedStage;
    const char* shownLevel;
    int currentStage;
  };
  const std::vector<Case> cases = {
      {"a fresh save", std::nullopt, std::nullopt, 1, 1, "1", 1},
      {"a stage within a level", 3, 2, 3, 2, "3", 2},
      {"a level beyond the content plays the last level and shows its own number", 7, 3, 5, 3, "7", 3},
      {"a level below 1 plays and shows level 1", -5, 1, 1, 1, "1", 1},
      {"stage 0 plays the first stage", 2, 0, 2, 1, "2", 1},
      {"stage 999 plays the level's last stage", 4, 999, 4, 3, "4", 3},
      {"the largest level plays as the one before it, which has a next", INT_MAX, 1, 5, 1, "2147483646", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame fresh;
    ProvideContent();
    if (c.level) PlayerPrefsExtra::SetInt("Level", *c.level);
    if (c.stage) PlayerPrefsExtra::SetInt("Stage", *c.stage);
    fresh.Load(Scene());
    fresh.Step();
    ASSERT_NE(LevelLoader::instance, nullptr);
    EXPECT_EQ(LevelLoader::instance->levelIndex, c.levelIndex);
    EXPECT_EQ(LevelLoader::instance->stage, c.loadedStage);
    EXPECT_EQ(fresh.scene().Find("UI/Bar/Start")->GetComponent<engine::Text>()->text, c.shownLevel);
    EXPECT_EQ(game::ProgressBar::instance->currentStage, c.currentStage);
    EXPECT_EQ(game::ProgressBar::instance->totalStages, StagesOf(c.levelIndex));
    engine::SceneObject* layout = fresh.scene().Find(LayoutName(c.levelIndex, c.loadedStage));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->transform.position(), glm::vec3(1, 0, 9));
    // The layout keeps its own rotation: a quarter turn about y puts its forward on +x.
    const glm::vec3 forward = layout->transform.rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    EXPECT_NEAR(forward.z, 0, 1e-4f);
  }
}

TEST(LevelLoaderTableTest, FinishAdvancesTheStageOrTheLevel) {
  struct Case {
    const char* what;
    int level, stage;
    int savedLevel, savedStage;
    bool recordKept, rankKept;
  };
  const std::vector<Case> cases = {
      {"a stage before the last moves to the next stage", 3, 1, 3, 2, false, true},
      {"the last stage moves to the next level's first", 3, 3, 4, 1, false, false},
      {"a level beyond the content still counts on from its own number", 7, 3, 8, 1, false, false},
      {"a hand-edited stage past the end finishes the level", 4, 999, 5, 1, false, false},
      {"the largest level counts on no further", INT_MAX, 3, INT_MAX, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame fresh;
    ProvideContent();
    PlayerPrefsExtra::SetInt("Level", c.level);
    PlayerPrefsExtra::SetInt("Stage", c.stage);
    PlayerPrefsExtra::SetInt("Rank", 2000000);
    fresh.Load(Scene());
    fresh.Step();
    PlayerPrefsExtra::SetString("EnemyField", "0:1;");
    LevelLoader::instance->Finish();
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Level", 0), c.savedLevel);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 0), c.savedStage);
    EXPECT_EQ(PlayerPrefsExtra::HasKey("EnemyField"), c.recordKept);
    EXPECT_EQ(PlayerPrefsExtra::HasKey("Rank"), c.rankKept);
    // The running scene keeps what it loaded; the reload reads the new values.
    EXPECT_EQ(LevelLoader::instance->stage, std::min(c.stage, StagesOf(LevelLoader::instance->levelIndex)));
    const auto events = fresh.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["call"], "LevelCompleted");
    // The largest level plays as the one before it.
    EXPECT_EQ(events.back()["level"], std::min(c.level, INT_MAX - 1));
    if (c.savedStage == 1) {
      EXPECT_FALSE(events.back().contains("missionType"));
    } else {
      EXPECT_EQ(events.back()["missionType"], "Stage " + std::to_string(c.stage));
    }
  }
}

TEST_F(LevelLoaderTest, IsFinalStageOnlyOnTheLevelsLastStage) {
  PlayerPrefsExtra::SetInt("Level", 3);
  PlayerPrefsExtra::SetInt("Stage", 2);
  Load();
  EXPECT_FALSE(Loader().IsFinalStage());
  Loader().stage = 3;
  EXPECT_TRUE(Loader().IsFinalStage());
}

TEST_F(LevelLoaderTest, LoadRankSeedsTheRankOfTheUnlockedUpgrades) {
  Load();
  struct Case {
    const char* what;
    std::vector<int> unlockLevels;
    int level;
    std::optional<int> existing;
    std::optional<int> stored;
  };
  const std::vector<Case> cases = {
      {"level 1 never seeds", {1, 1, 3, 5}, 1, std::nullopt, std::nullopt},
      {"leading upgrades unlocked below the level", {1, 1, 3, 5}, 4, std::nullopt, 3000000},
      {"the count stops at the first upgrade not yet unlocked", {1, 4, 1, 1}, 4, std::nullopt, 1000000},
      {"an empty table still gives rank 1", {}, 4, std::nullopt, 1000000},
      {"a first unlock at the level gives rank 1", {4, 5}, 4, std::nullopt, 1000000},
      {"a saved rank is never overwritten", {1, 1, 3, 5}, 9, 5000123, 5000123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data::Property::PropertyData table;
    for (int unlock : c.unlockLevels) table.Upgrades.push_back({Data::GameData::Currency::Brains, 10, unlock});
    Loader().RankData = &table;
    PlayerPrefsExtra::DeleteKey("Rank");
    if (c.existing) PlayerPrefsExtra::SetInt("Rank", *c.existing);
    Loader().LoadRank(c.level);
    ASSERT_EQ(PlayerPrefsExtra::HasKey("Rank"), c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", 0), *c.stored);
    }
  }
}

TEST_F(LevelLoaderTest, EnteringALevelSeedsTheRankOnce) {
  engine::Content::Provide("Data/Test Rank", {{"type", "PropertyData"},
                                              {"Upgrades",
                                               {{{"price", 1}, {"unlockLevel", 1}},
                                                {{"price", 1}, {"unlockLevel", 1}},
                                                {{"price", 1}, {"unlockLevel", 3}},
                                                {{"price", 1}, {"unlockLevel", 5}}}}});
  PlayerPrefsExtra::SetInt("Level", 4);
  Load();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", 0), 3000000);
}

}  // namespace
