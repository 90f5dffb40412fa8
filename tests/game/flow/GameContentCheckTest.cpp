// The content checker walks what the game computes: levels and stages from the loader's MaxLevel,
// the levels layouts hand to zombies and labs hand to friends, the ranks that lengthen the line.
// A small play scene on disk, tidy, then broken one way at a time; each fault is named by file,
// object path and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Object(const std::string& name, json components, json children = json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Two levels of one stage each; one SecondLine lab of two rows (gun levels 2 and 3), a rank field
// of one row that is always repaired (lines of 2 and 3 slots).
std::map<std::string, json> TidyFiles() {
  std::map<std::string, json> files;
  files["Scenes/scenes"] = {"Scenes/Play"};
  auto text = [](const std::string& name) { return Object(name, {{{"type", "RectTransform"}}, {{"type", "Text"}}}); };
  auto property = [&](const std::string& name, json component) {
    component["TriggerCollider"] = name + "/Zone";
    component["RepairGUI"] = name + "/Label";
    return Object(
        name, {component},
        {Object("Zone", {{{"type", "BoxCollider"}, {"isTrigger", true}}}),
         Object("Label", {{{"type", "RepairGUI"}, {"amountText", name + "/Label/Amount"}, {"movePartTR", name + "/Label"}}},
                {text("Amount")}),
         Object("Bar", {{{"type", "PercentBar"}, {"movePartTransform", name + "/Bar"}}})});
  };
  json lab = property("Lab", {{"type", "Lab"},
                              {"PropertyData", "Data/Lab"},
                              {"PropertyName", "Lab"},
                              {"SpawnFriendType", "SecondLine"},
                              {"SpawnPoint", "Lab"},
                              {"percentBar", "Lab/Bar"}});
  json rank = property("Rank", {{"type", "RankField"},
                                {"PropertyData", "Data/Rank"},
                                {"PropertyName", "Rank"},
                                {"IsAwlaysRepaired", true},
                                {"coinShopObject", "Rank"}});
  json points = json::array(), markers = json::array();
  for (int i = 0; i < 3; ++i) {
    markers.push_back(Object("P" + std::to_string(i), {{{"type", "RectTransform"}}}));
    points.push_back("Field/Line/First/P" + std::to_string(i));
  }
  json field = Object("Field", {{{"type", "Field"}, {"FieldLine", "Field/Line"}}},
                      {Object("Line",
                              {{{"type", "RectTransform"}},
                               {{"type", "FieldLine"},
                                {"BackgroundRectTransform", "Field/Line"},
                                {"PointsFirst", points},
                                {"PointsSecond", json::array()}}},
                              {Object("First", json::array(), markers)})});
  json bar = Object("Bar",
                    {{{"type", "RectTransform"}},
                     {{"type", "ProgressBar"},
                      {"startText", "UI/Bar/Start"},
                      {"endText", "UI/Bar/End"},
                      {"movePartTransform", "UI/Bar"},
                      {"stages", json::array()}}},
                    {text("Start"), text("End")});
  json pool = Object("Pool", {{{"type", "ObjectPool"},
                               {"currencyTemplate", "Prefabs/Thing"},
                               {"friendTemplate", "Prefabs/Friend"},
                               {"bulletTemplate", "Prefabs/Thing"},
                               {"healthBarTemplate", "Prefabs/Thing"},
                               {"healthBarCanvasTemplate", "Prefabs/Thing"}}});
  json loader = Object("Level Loader", {{{"type", "LevelLoader"},
                                         {"progressBar", "UI/Bar"},
                                         {"MaxLevel", 2},
                                         {"RankData", "Data/Rank"},
                                         {"firstUpgradedLab", "Lab"}}});
  json sound = Object("Sound", {{{"type", "SoundManager"}, {"gunLevelPitches", {1.0, 1.1}}}});
  files["Scenes/Play"] = {{"objects", {loader, Object("UI", {{{"type", "Canvas"}}}, {bar}), pool, sound, lab, rank, field}}};

  files["Prefabs/Thing"] = {{"root", Object("Thing", json::array())}};
  files["Prefabs/Friend"] = {
      {"root", Object("Friend",
                      {{{"type", "Friend"},
                        {"friendsData", {"Data/Friend"}},
                        {"gunsData", {"Data/Gun", "Data/Gun", "Data/Gun", "Data/Gun"}},
                        {"characterHolders", {"Model"}},
                        {"gun", "Gun"}}},
                      {Object("Model", {{{"type", "CharacterHolder"}}}),
                       Object("Gun", {{{"type", "Gun"}, {"GunHolders", {"Gun/A", "Gun/B"}}}},
                              {Object("A", {{{"type", "GunHolder"}}}), Object("B", {{{"type", "GunHolder"}}})})})}};
  for (int level = 1; level <= 2; ++level) {
    files["LevelData/LevelData " + std::to_string(level)] = {{"type", "LevelData"}, {"LevelStagesAmount", 1}};
    json zombie =
        Object("Z", {{{"type", "Enemy"}, {"enemyDatas", {"Data/Enemy", "Data/Enemy"}}, {"characterHolders", {"Unit/Z/Model"}}}},
               {Object("Model", {{{"type", "CharacterHolder"}}})});
    json unit = Object("Unit", {{{"type", "EnemyUnit"}, {"Enemies", {"Unit/Z"}}, {"EnemiesLevel", 1}}}, {zombie});
    json chest = Object("Chest", {{{"type", "Finish"},
                                   {"emptyParticleSystem", "Chest"},
                                   {"lidTransform", "Chest"},
                                   {"itemSpawnPoint", "Chest"},
                                   {"canvas", "Chest"},
                                   {"triggerCollider", "Chest"}},
                                  {{"type", "ParticleEffect"}},
                                  {{"type", "Canvas"}},
                                  {{"type", "BoxCollider"}, {"isTrigger", true}}});
    files["Levels/Level " + std::to_string(level) + " 1"] = {
        {"root", Object("Stage", {{{"type", "EnemyField"}, {"finish", "Chest"}}}, {unit, chest})}};
  }
  auto row = [](const char* currency, int price) { return json{{"currency", currency}, {"price", price}, {"unlockLevel", 1}}; };
  files["Data/Lab"] = {{"type", "PropertyData"}, {"Upgrades", {row("Coins", 10), row("Coins", 20)}}};
  files["Data/Rank"] = {{"type", "PropertyData"}, {"Upgrades", {row("Brains", 5)}}};
  files["Data/Game"] = {
      {"type", "GameData"}, {"CurrencySprites", {"Sprites/Dot", "Sprites/Dot"}}, {"KeysToDelete", {"EnemyField"}}};
  files["Data/Move"] = {{"type", "MoveData"}, {"StopDistance", 0.1}, {"IdleDistance", 0.3}};
  files["Data/Enemy"] = {{"type", "EnemyData"}, {"Health", 10}};
  files["Data/Friend"] = {{"type", "FriendData"}, {"Health", 10}};
  files["Data/Gun"] = {{"type", "GunData"}};
  files["Sprites/Dot"] = {{"type", "Sprite"}, {"shape", "circle"}, {"size", 8}};
  return files;
}

class GameContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { assets = test::TempDir("zedfield-gamecheck"); }
  void TearDown() override { fs::remove_all(assets); }

  std::vector<std::string> Check(const std::map<std::string, json>& files) {
    fs::remove_all(assets);
    for (const auto& [path, content] : files) {
      fs::path file = assets / (path + ".json");
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::trunc) << content.dump(1);
    }
    engine::Content::Open(assets);
    std::vector<std::string> texts;
    for (const auto& issue : engine::Content::CheckAll()) texts.push_back(issue.Text());
    return texts;
  }

  fs::path assets;
  test::TestGame game;
};

TEST_F(GameContentCheckTest, TidyPlaySceneHasNoProblems) { EXPECT_EQ(Check(TidyFiles()), std::vector<std::string>{}); }

TEST_F(GameContentCheckTest, EachComputedFaultIsNamedByFileObjectAndField) {
  using Files = std::map<std::string, json>;
  struct Case {
    const char* what;
    std::function<void(Files&)> breakIt;
    std::string message;
  };
  auto component = [](Files& f, const std::string& file, size_t object) -> json& {
    return f[file]["objects"][object]["components"][0];
  };
  auto stage = [](Files& f, int level) -> json& { return f["Levels/Level " + std::to_string(level) + " 1"]["root"]; };
  const std::vector<Case> cases = {
      {"a level past the data", [&](Files& f) { component(f, "Scenes/Play", 0)["MaxLevel"] = 3; },
       "assets/Scenes/Play.json: object \"Level Loader\": field \"LevelLoader.MaxLevel\": level 3 of 3 has no data: no file "
       "assets/LevelData/LevelData 3.json"},
      {"no levels at all", [&](Files& f) { component(f, "Scenes/Play", 0)["MaxLevel"] = 0; },
       "assets/Scenes/Play.json: object \"Level Loader\": field \"LevelLoader.MaxLevel\": expected at least 1, got 0"},
      {"a stage past the layouts", [](Files& f) { f["LevelData/LevelData 2"]["LevelStagesAmount"] = 2; },
       "assets/LevelData/LevelData 2.json: field \"LevelData.LevelStagesAmount\": stage 2 of 2 has no layout: no file "
       "assets/Levels/Level 2 2.json"},
      {"a level without stages", [](Files& f) { f["LevelData/LevelData 1"]["LevelStagesAmount"] = 0; },
       "assets/LevelData/LevelData 1.json: field \"LevelData.LevelStagesAmount\": expected at least 1 stage, got 0"},
      {"more stages than the bar has markers",
       [&](Files& f) {
         f["LevelData/LevelData 2"]["LevelStagesAmount"] = 2;
         f["Levels/Level 2 2"] = f["Levels/Level 2 1"];
       },
       "assets/Scenes/Play.json: object \"UI/Bar\": field \"ProgressBar.stages\": a level of 2 stages shows 1 markers, but the "
       "bar "
       "has 0"},
      {"a zombie level past its values", [&](Files& f) { stage(f, 2)["children"][0]["components"][0]["EnemiesLevel"] = 2; },
       "assets/Levels/Level 2 1.json: object \"Stage/Unit\": field \"EnemyUnit.EnemiesLevel\": level 2 reads Enemy.enemyDatas of "
       "\"Stage/Unit/Z\": entry 2 is read, but the table has 2 entries"},
      {"a zombie level past its models", [&](Files& f) { stage(f, 1)["children"][0]["components"][0]["EnemiesLevel"] = 2; },
       "assets/Levels/Level 1 1.json: object \"Stage/Unit\": field \"EnemyUnit.EnemiesLevel\": level 2 reads "
       "Enemy.characterHolders of \"Stage/Unit/Z\": entry 1 is read, but the table has 1 entries"},
      {"a null value entry a zombie reads",
       [&](Files& f) { stage(f, 1)["children"][0]["children"][0]["components"][0]["enemyDatas"][1] = nullptr; },
       "assets/Levels/Level 1 1.json: object \"Stage/Unit\": field \"EnemyUnit.EnemiesLevel\": level 1 reads Enemy.enemyDatas of "
       "\"Stage/Unit/Z\": entry 1 is read, but it is null"},
      {"a layout without its chest named", [&](Files& f) { stage(f, 1)["components"][0].erase("finish"); },
       "assets/Levels/Level 1 1.json: object \"Stage\": field \"EnemyField.finish\": required in a stage layout"},
      {"a layout without a chest",
       [&](Files& f) {
         stage(f, 1)["components"][0].erase("finish");
         stage(f, 1)["children"].erase(1);
       },
       "assets/Levels/Level 1 1.json: object \"Stage\": a stage layout needs a chest"},
      {"a layout without its field", [&](Files& f) { stage(f, 2)["components"] = json::array(); },
       "assets/Levels/Level 2 1.json: object \"Stage\": a stage layout's root needs an EnemyField"},
      {"a lab row past the friend's guns",
       [](Files& f) {
         f["Data/Lab"]["Upgrades"].push_back({{"currency", "Coins"}, {"price", 30}, {"unlockLevel", 2}});
       },
       "assets/Prefabs/Friend.json: object \"Friend\": field \"Friend.gunsData\": \"Lab\" at level 2 makes friends of level 0 "
       "with "
       "gun level 4: entry 4 is read, but the table has 4 entries"},
      {"a lab row past the gun models",
       [](Files& f) {
         f["Data/Lab"]["Upgrades"].push_back({{"currency", "Coins"}, {"price", 30}, {"unlockLevel", 2}});
       },
       "assets/Prefabs/Friend.json: object \"Friend/Gun\": field \"Gun.GunHolders\": \"Lab\" at level 2 makes friends of level 0 "
       "with gun level 4: entry 2 is read, but the table has 2 entries"},
      {"a lab row past the shot pitches",
       [](Files& f) {
         f["Data/Lab"]["Upgrades"].push_back({{"currency", "Coins"}, {"price", 30}, {"unlockLevel", 2}});
       },
       "assets/Scenes/Play.json: object \"Sound\": field \"SoundManager.gunLevelPitches\": \"Lab\" at level 2"},
      {"a rank paid in coins", [](Files& f) { f["Data/Rank"]["Upgrades"][0]["currency"] = "Coins"; },
       "assets/Data/Rank.json: field \"PropertyData.Upgrades[0].currency\": expected Brains: \"Rank\" is paid in brains"},
      {"a rank field under another key",
       [&](Files& f) { f["Scenes/Play"]["objects"][5]["components"][0]["PropertyName"] = "Ranks"; },
       "assets/Scenes/Play.json: object \"Rank\": field \"RankField.PropertyName\": expected \"Rank\""},
      {"a loader seeding another table", [&](Files& f) { component(f, "Scenes/Play", 0)["RankData"] = "Data/Lab"; },
       "assets/Scenes/Play.json: object \"Level Loader\": field \"LevelLoader.RankData\": expected the rank field's table"},
      {"a line longer than its slots",
       [](Files& f) { f["Scenes/Play"]["objects"][6]["children"][0]["components"][1]["PointsFirst"].erase(2); },
       "assets/Scenes/Play.json: object \"Field/Line\": field \"FieldLine.PointsFirst\": rank 1 shows 3 slots: entry 2 is read, "
       "but "
       "the table has 2 entries"},
      {"a free upgrade", [](Files& f) { f["Data/Lab"]["Upgrades"][1]["price"] = 0; },
       "assets/Data/Lab.json: field \"PropertyData.Upgrades[1].price\": expected a price above 0, got 0"},
      {"a first lab the tutorial's coins cannot repair", [](Files& f) { f["Data/Lab"]["Upgrades"][0]["currency"] = "Brains"; },
       "assets/Data/Lab.json: field \"PropertyData.Upgrades[0].currency\": expected Coins: the tutorial has the player repair "
       "\"Lab\""},
      {"an idle distance within the stop distance", [](Files& f) { f["Data/Move"]["IdleDistance"] = 0.1; },
       "assets/Data/Move.json: field \"MoveData.IdleDistance\": expected more than StopDistance"},
      {"a kill record kept past the level", [](Files& f) { f["Data/Game"]["KeysToDelete"] = json::array(); },
       "assets/Data/Game.json: field \"GameData.KeysToDelete\": expected \"EnemyField\" among the keys"},
      {"a currency without its icon", [](Files& f) { f["Data/Game"]["CurrencySprites"] = {"Sprites/Dot"}; },
       "assets/Data/Game.json: field \"GameData.CurrencySprites\": entry 1 is read, but the table has 1 entries (the price "
       "label's "
       "icon for Coins)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = TidyFiles();
    c.breakIt(files);
    const auto issues = Check(files);
    EXPECT_TRUE(std::any_of(issues.begin(), issues.end(), [&](const std::string& i) { return i.rfind(c.message, 0) == 0; }))
        << "expected \"" << c.message << "\"; got:\n"
        << ::testing::PrintToString(issues);
  }
}

}  // namespace
