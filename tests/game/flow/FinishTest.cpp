// The stage-end chest on a small stage placed by the level loader: one unit of one zombie, the
// authored chest 30 units ahead, the rank field gating a level's last stage and the screen cover.
// The player's trigger volume is stood in for by calling Enter, as it would on touching the zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Enemy.h"
#include "game/economy/Player.h"
#include "game/economy/RankField.h"
#include "game/flow/Cover.h"
#include "game/flow/EnemyField.h"
#include "game/flow/Finish.h"
#include "game/flow/Floor.h"
#include "game/flow/GameManager.h"
#include "game/flow/Item.h"
#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Canvas.h"
#include "tests/game/economy/PlayerScene.h"
#include "tests/game/economy/PropertyFixture.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::Finish;
using game::RankField;
using nlohmann::json;

// One step of the test clock, used as a margin on either side of the times checked below.
constexpr float Frame = 1.0f / 60.0f;
constexpr float ChestZ = 30;

// Tests name just the options they change, as in {.stage = 2}. Designated initializers must follow
// the order of declaration, so reordering these fields breaks the calls that set several.
struct Options {
  int level = 1;
  int stage = 1;
  /// The rank table; every row costs brains.
  std::vector<proptest::Row> ranks{{"Brains", 10, 1}, {"Brains", 10, 1}};
  /// The reward; empty: an empty chest.
  std::string item = "Prefabs/Items/Crown";
  /// World z of each unit of one zombie.
  std::vector<float> units{20};
};

// Load saves the progress, provides the tables and layouts, and lets the level loader place the
// stage. ClearStage then kills the zombies, which opens the chest's zone, and a test calls Enter
// on the chest. Saved values other than level and stage must be set before Load, so that the scene
// starts from them.
class FinishTest : public ::testing::Test {
 protected:
  void Load(const Options& o) {
    PlayerPrefsExtra::SetInt("Level", o.level);
    PlayerPrefsExtra::SetInt("Stage", o.stage);
    proptest::ProvideData();
    proptest::ProvideTable("Rank Table", o.ranks);
    stage::ProvideData({});
    // With two stages to a level, stage 1 is one before the last and stage 2 is the last, the one
    // where the rank decides whether the chest opens.
    for (int level : {1, 2})
      engine::Content::Provide("LevelData/LevelData " + std::to_string(level), {{"type", "LevelData"}, {"LevelStagesAmount", 2}});
    json chest = {{"template", "Prefabs/Chest"}, {"name", "Chest"}, {"position", {0, 0, ChestZ}}};
    // The reward is overridden on the template's root object; a null template is what makes the
    // chest empty.
    chest["overrides"]["."]["components"]["Finish"]["itemTemplate"] = o.item.empty() ? json(nullptr) : json(o.item);
    json children = json::array();
    for (size_t u = 0; u < o.units.size(); ++u) {
      // The zombie's path starts at its unit, not at the stage root, because the layout is written
      // relative to that root.
      const std::string name = "Unit " + std::to_string(u), zombie = name + "/Zombie 0";
      children.push_back({{"name", name},
                          {"position", {0, 0, o.units[u]}},
                          {"components", {{{"type", "EnemyUnit"}, {"Enemies", {zombie}}}}},
                          {"children",
                           {stage::Fighter("Zombie 0", zombie, 9, "Enemy", "Friend",
                                           {{"enemyDatas", {"Data/Stage Zombie", "Data/Stage Zombie"}}, {"bloodType", 1}},
                                           "Enemy", {0, 0, 0})}}});
    }
    children.push_back(chest);
    const json layout = {
        {"root", {{"name", "Stage"}, {"components", {{{"type", "EnemyField"}, {"finish", "Chest"}}}}, {"children", children}}}};
    // Every level and stage used here gets the same layout, so a test's outcome depends on the
    // saved progress and the ranks, not on which stage was loaded.
    for (const char* path : {"Levels/Level 1 1", "Levels/Level 1 2", "Levels/Level 2 1", "Levels/Level 2 2"})
      engine::Content::Provide(path, layout);

    const json rankFields = {{"PropertyName", "Rank"}, {"IsAwlaysRepaired", true}, {"coinShopObject", "Coin Shop"}};
    json scene = json::parse(proptest::Scene({proptest::Building("Rank", "RankField", "Rank Table", rankFields)}));
    auto& objects = scene["objects"];
    // The chest's hint canvas is expected to use the main camera, so the shared player scene is
    // patched to name one.
    for (json& object : objects)
      if (object["name"] == "Game Manager") object["components"][0]["mainCamera"] = "Camera";
    // Starts inactive, so that finding it active later proves that the blocked rank field switched
    // it on.
    objects.push_back({{"name", "Coin Shop"}, {"active", false}, {"components", {{{"type", "CoinShop"}}}}});
    objects.push_back(json::parse(R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Cover", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 1]}, {"type": "Cover", "ThisImage": "UI/Cover", "SceneIndex": 0}]},
      {"name": "Progress", "components": [{"type": "RectTransform"},
        {"type": "ProgressBar", "startText": "UI/Progress/Start", "endText": "UI/Progress/End",
         "movePartTransform": "UI/Progress/Fill"}],
       "children": [{"name": "Start", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "End", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "Fill", "components": [{"type": "RectTransform"}]}]},
      {"name": "Joystick", "components": [{"type": "RectTransform"},
        {"type": "Joystick", "Radius": 100, "BackgroundRectTR": "UI/Joystick/Background",
         "HandleRectTR": "UI/Joystick/Background/Handle", "BackgroundImage": "UI/Joystick/Background"}],
       "children": [{"name": "Background", "components": [{"type": "RectTransform"}, {"type": "Image"}],
                     "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}]}]})"));
    objects.push_back({{"name", "Floor"},
                       {"components",
                        {{{"type", "Floor"},
                          {"animationSpeed", 10},
                          {"floorMaterial", "Materials/FloorGround"},
                          {"grassParent", "Floor"},
                          {"grassAC", {{0, 0}, {1, 1}}}}}}});
    objects.push_back(
        {{"name", "Level Loader"},
         {"components",
          {{{"type", "LevelLoader"}, {"progressBar", "UI/Progress"}, {"MaxLevel", 2}, {"RankData", "Data/Rank Table"}}}}});
    // The loader, floor, cover and rank field must all be in the scene by now, since the stage is
    // placed as part of loading.
    game.Load(scene.dump());
    units = o.units.size();
    ASSERT_NE(Finish::instance, nullptr);
  }
  // Lets the scene start and the cover fade in, then kills the stage's last zombie.
  void ClearStage() {
    // The wait outlasts the opening cover, so a cover seen active later belongs to the chest's own
    // fade.
    game.RunFor(0.6f);
    for (size_t u = 0; u < units; ++u) Zombie(u).Kill(false);
  }
  Finish& Chest() { return *Finish::instance; }
  RankField& Rank() { return *RankField::instance; }
  game::Enemy& Zombie(size_t unit = 0) {
    return *game.scene().Find("Stage/Unit " + std::to_string(unit) + "/Zombie 0")->GetComponent<game::Enemy>();
  }
  bool ZoneOpen() { return Chest().triggerCollider->enabled(); }
  bool HintShown() { return Chest().canvas->sceneObject().activeSelf(); }
  // The cover object is active only while it has something to cover, so after the opening fade
  // this turns true again when the closing fade begins.
  bool Fading() { return game::Cover::instance->sceneObject().activeSelf(); }
  // The reward is created as a root object and not under the chest, so looking through the roots
  // is enough to find it and to notice a second one.
  std::vector<game::Item*> Rewards() {
    std::vector<game::Item*> items;
    for (engine::Transform* root : game.scene().Roots())
      if (auto* item = root->sceneObject().GetComponent<game::Item>()) items.push_back(item);
    return items;
  }
  game::Item* Reward() { return Rewards().empty() ? nullptr : Rewards().front(); }
  // Counts the completion events sent to analytics, which shows whether a stage was advanced once
  // or twice.
  int Completions() {
    const auto calls = game.EventCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "publisherAnalytics.LevelCompleted"));
  }

  test::TestGame game;
  size_t units = 0;
};

TEST_F(FinishTest, TheZoneOpensOnlyWhenTheLastUnitGoes) {
  Load({});
  // The authored chest: a zone the player's volume meets, shut, with the hint seen through the
  // main camera.
  const engine::SceneObject& zone = Chest().triggerCollider->sceneObject();
  EXPECT_EQ(zone.tag, "Finish");
  EXPECT_EQ(zone.layer, 11);
  EXPECT_EQ(zone.GetComponent<Finish>(), &Chest());
  EXPECT_TRUE(Chest().triggerCollider->isTrigger());
  ASSERT_NE(game::GameManager::instance->MainCamera(), nullptr);
  EXPECT_EQ(Chest().canvas->worldCamera, game::GameManager::instance->MainCamera());
  // A rotation and its negated quaternion are the same turn, so the absolute dot product is
  // compared with 1.
  EXPECT_GT(std::abs(glm::dot(Chest().lidTransform->rotation(), engine::EulerDegrees(Finish::LidClosedEuler))), 1 - 1e-5f);
  game.RunFor(0.6f);
  EXPECT_FALSE(ZoneOpen());
  EXPECT_FALSE(game::GameManager::Finished);
  Zombie().Kill(false);
  EXPECT_TRUE(ZoneOpen());
  EXPECT_TRUE(game::GameManager::Finished);
  // Opening the zone does not bring up the hint; that takes an entry that the rank turns away.
  EXPECT_FALSE(HintShown());
}

TEST_F(FinishTest, AStageBeforeTheLastOpensAtTheFirstEntryWhateverTheRank) {
  // Ranks the player could still pay for, and a rank field already blocked (fully upgraded).
  for (int rank : {0, 2000000}) {
    SCOPED_TRACE(rank);
    PlayerPrefsExtra::SetInt("Rank", rank);
    PlayerPrefsExtra::SetInt("Brains", 100);
    Load({});
    ClearStage();
    // At rank 0 the 100 brains cover both rows at 10 each, so the field is open. The saved value
    // 2000000 means two ranks bought, which leaves nothing to buy and blocks it.
    EXPECT_EQ(Rank().IsBlocked(), rank != 0);
    Chest().Enter();
    EXPECT_FALSE(ZoneOpen());
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(Chest().AnimationCor.IsRunning());
    EXPECT_FALSE(game::Joystick::instance->sceneObject().activeSelf());
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 0), 2);
    // The list of dead zombies belongs to the stage just finished, so it must be gone before the
    // next one loads.
    EXPECT_FALSE(PlayerPrefsExtra::HasKey("EnemyField"));
  }
}

TEST_F(FinishTest, OpeningTimesFromEntryToTheFade) {
  struct Case {
    std::string item;
    float fadeAt;  // seconds from entering to the cover's fade to black
  };
  for (const Case& c : {Case{"Prefabs/Items/Crown", 3.8f}, Case{"", 4.3f}}) {
    SCOPED_TRACE(c.item);
    Load({.item = c.item});
    ClearStage();
    Chest().Enter();
    EXPECT_TRUE(Chest().IsTimeToHideTutorial());
    // Two frames short of half a second the lid has not moved yet. The next wait ends one frame
    // past 0.8 seconds, by when it must be fully open.
    game.RunFor(0.5f - 2 * Frame);
    EXPECT_LT(glm::distance(Chest().lidTransform->rotation() * glm::vec3(0, 1, 0),
                            engine::EulerDegrees(Finish::LidClosedEuler) * glm::vec3(0, 1, 0)),
              1e-4f);
    game.RunFor(0.3f + 3 * Frame);
    const glm::quat open = engine::EulerDegrees(Finish::LidOpenEuler);
    EXPECT_GT(std::abs(glm::dot(Chest().lidTransform->rotation(), open)), 1 - 1e-5f);
    const glm::vec3 spawn = Chest().itemSpawnPoint->position();
    if (!c.item.empty()) {
      game::Item* item = Reward();
      ASSERT_NE(item, nullptr);
      EXPECT_LT(item->transform().localScale.x, 0.2f);  // just out of the chest, still growing
      game.RunFor(0.5f);
      EXPECT_EQ(item->transform().localScale, glm::vec3(1));
      // By one frame past 1.3 seconds the reward has reached full size and risen one unit above
      // its spawn point.
      EXPECT_LT(glm::distance(item->transform().position(), spawn + glm::vec3(0, 1, 0)), 1e-4f);
      EXPECT_EQ(item->ItemName(), "GOLDEN CROWN");
    } else {
      EXPECT_EQ(Reward(), nullptr);
      EXPECT_TRUE(Chest().emptyParticleSystem->isPlaying());
      game.RunFor(0.5f);
    }
    // The progress is saved at the entry, whatever the chest holds.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 0), 2);
    // The clock stands at 1.3 seconds plus one frame, so this stops two frames before the fade:
    // for the crown, 3.8 seconds less two frames. The three frames after it end one frame past the
    // fade's start, which pins the moment closely from both sides.
    game.RunFor(c.fadeAt - 1.3f - 3 * Frame);
    EXPECT_FALSE(Fading());
    game.RunFor(3 * Frame);
    EXPECT_TRUE(Fading());
    EXPECT_LT(game::Cover::instance->ThisImage->color.a, 0.1f);
    PlayerPrefsExtra::SetInt("Stage", 1);
  }
}

TEST_F(FinishTest, EnteringTwiceOpensAndAdvancesOnce) {
  Load({});
  ClearStage();
  Chest().Enter();
  game.RunFor(1);
  Chest().Enter();
  // Starting the animation directly must be as harmless as a second entry while the chest is
  // already opening.
  Chest().StartAnimation();
  game.RunFor(1);
  EXPECT_EQ(Completions(), 1);
  EXPECT_FALSE(ZoneOpen());
  EXPECT_EQ(Rewards().size(), 1u);
}

TEST_F(FinishTest, OnTheLastStageTheHintStaysUntilTheRemainingRanksAreBought) {
  PlayerPrefsExtra::SetInt("Rank", 0);
  PlayerPrefsExtra::SetInt("Brains", 20);
  Load({.stage = 2});
  ClearStage();
  EXPECT_FALSE(Rank().IsBlocked());  // 20 brains pay for both ranks
  Chest().Enter();
  EXPECT_TRUE(HintShown());
  // The zone stays open when the rank turns the player away, otherwise the chest could not be
  // entered again after buying.
  EXPECT_TRUE(ZoneOpen());
  EXPECT_FALSE(Chest().AnimationCor.IsRunning());
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Level", 0), 1);

  Rank().Enter();
  // Paying takes time, so the test runs until the field blocks, for ten seconds at most.
  ASSERT_TRUE(game.RunUntil([&] { return Rank().IsBlocked(); }, 10));
  // Blocked because both ranks are bought, not by a check misled by the payments on the way.
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", 0), 2000000);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", -1), 0);
  Rank().Exit();
  EXPECT_TRUE(HintShown());
  // The hint outlasts the purchase by about half a second after the player leaves the rank field,
  // hence the check on both sides of that wait.
  game.RunFor(0.5f + Frame);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(Chest().AnimationCor.IsRunning());  // the chest waits for the next entry

  Chest().Enter();
  EXPECT_TRUE(Chest().AnimationCor.IsRunning());
  // Finishing the last stage raises the level by one and starts again at stage 1.
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Level", 0), 2);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 0), 1);
}

TEST_F(FinishTest, BrainsSpentElsewhereAfterTheCheckStillLetTheLevelEnd) {
  PlayerPrefsExtra::SetInt("Rank", 0);
  PlayerPrefsExtra::SetInt("Brains", 20);
  Load({.stage = 2});
  ClearStage();
  game.Step();
  EXPECT_FALSE(Rank().IsBlocked());
  // 12 brains would pay for one rank but not for both, which cost 20. The field must notice the
  // drop by itself, without being entered, or the player could neither finish the ranks nor leave
  // the level.
  PlayerPrefsExtra::SetInt("Brains", 12);  // paid into another building
  game.Step(2);
  EXPECT_TRUE(Rank().IsBlocked());
  EXPECT_TRUE(game.scene().Find("Coin Shop")->activeSelf());
  Chest().Enter();
  EXPECT_TRUE(Chest().AnimationCor.IsRunning());
}

// A stage resumed with every enemy dead reaches the chest while the loader is still placing the
// layout: before the rank is seeded, the dropped brains credited and the rank field's saved value
// read. The check must judge what the player really has once all of that is in place.
TEST_F(FinishTest, ResumingAtTheOpenChestOfALevelsLastStageJudgesTheRealBalance) {
  struct Case {
    int carried, dropped;
    bool blocked;
  };
  // Level 2 seeds two ranks bought; the two left cost 20.
  for (const Case& c : {Case{5, 3, true}, Case{15, 5, false}, Case{0, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.carried) + " carried, " + std::to_string(c.dropped) + " dropped");
    // Without a saved rank the loader seeds the one that level 2 starts with; a value left by the
    // previous case would hide that step.
    PlayerPrefsExtra::DeleteKey("Rank");
    PlayerPrefsExtra::SetInt("Brains", c.carried);
    PlayerPrefsExtra::SetInt("DroppedBrains", c.dropped);
    // Marks the only zombie as dead, so the zone is already open when Load returns.
    PlayerPrefsExtra::SetString("EnemyField", "0:0;");
    // The fifth row belongs to level 3 and must not count. If it did, the ranks left would cost
    // 30, and the case with 15 carried and 5 dropped would wrongly be blocked.
    Load({.level = 2,
          .stage = 2,
          .ranks = {{"Brains", 10, 1}, {"Brains", 10, 1}, {"Brains", 10, 2}, {"Brains", 10, 2}, {"Brains", 10, 3}}});
    EXPECT_TRUE(ZoneOpen());
    game.Step(3);
    // The floor heads past the chest from the start.
    EXPECT_TRUE(game::Floor::instance->SetCor.IsRunning());
    EXPECT_GT(game::Floor::instance->currentZ, 4);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", 0), 2000000);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), c.carried + c.dropped);
    EXPECT_EQ(Rank().IsBlocked(), c.blocked);
    Chest().Enter();
    EXPECT_EQ(Chest().AnimationCor.IsRunning(), c.blocked);
    EXPECT_EQ(HintShown(), !c.blocked);
    // A blocked rank lets the level end, and the saved level goes on to 3 although the loader's
    // MaxLevel is 2. Otherwise the entry changes nothing.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Level", 0), c.blocked ? 3 : 2);
    PlayerPrefsExtra::DeleteKey("Level");
  }
}

TEST_F(FinishTest, ClearedUnitsPullTheFloorUpToTheNextOneAndTheLastPastTheChest) {
  Load({.units = {20, 26}});
  game.RunFor(0.6f);
  const game::Floor& floor = *game::Floor::instance;
  Zombie(0).Kill(false);
  game.RunFor(2.5f);
  // The boundary stops at 23, short of the second unit at 26, and waits there until that unit is
  // cleared.
  EXPECT_EQ(floor.currentZ, 23);
  Zombie(1).Kill(false);
  // At 10 units a second the way from 23 to 35 takes 1.2 seconds. After one second the boundary is
  // still under way, and after 1.3 it has arrived.
  game.RunFor(1.0f);
  EXPECT_GT(floor.currentZ, 23);
  EXPECT_LT(floor.currentZ, 35);
  game.RunFor(0.3f);
  EXPECT_EQ(floor.currentZ, ChestZ + 5);
  EXPECT_EQ(floor.floorMaterial->GetFloat("_Origin"), ChestZ + 5);
  game.RunFor(1);
  EXPECT_EQ(floor.currentZ, ChestZ + 5);
}

TEST_F(FinishTest, TheRewardSpinsAboutTheWorldAxes) {
  Load({});
  ClearStage();
  Chest().Enter();
  // By now the reward has finished growing and rising, so only its spin is left to measure.
  game.RunFor(1.3f);
  game::Item* item = Reward();
  ASSERT_NE(item, nullptr);
  item->rotationSpeed = {0, 90, 0};
  const glm::quat before = item->transform().rotation();
  game.RunFor(1);
  // One second at 90 degrees a second is a quarter turn. Multiplying it in front of the old
  // rotation turns about the world's vertical; behind it, the turn would follow the reward's own
  // tilted axis.
  const glm::quat turned = engine::EulerDegrees({0, 90, 0}) * before;
  EXPECT_GT(std::abs(glm::dot(item->transform().rotation(), turned)), 1 - 1e-4f);
}

// The real player beside a chest of its own, outside any stage: the opening holds the player still.
TEST(FinishPlayerTest, OpeningHoldsThePlayerStill) {
  test::TestGame game;
  game.Load(test::PlayerScene({{{"template", "Prefabs/Chest"}, {"name", "Chest"}, {"position", {0, 0, 6}}}}));
  game.Step();
  engine::Rigidbody& body = *game::Player::instance->ThisRigidbody();
  ASSERT_FALSE(body.isKinematic());
  // No enemy field is here to open the zone, so the test does it by hand before entering.
  Finish::instance->Activate();
  Finish::instance->Enter();
  EXPECT_TRUE(body.isKinematic());
  EXPECT_TRUE(Finish::instance->AnimationCor.IsRunning());
}

}  // namespace
