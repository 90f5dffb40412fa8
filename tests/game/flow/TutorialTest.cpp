// The player's guide in the play scene with the tutorial template placed: the coin gift of a
// level's first start, the first-level steps, the arrows, the finish hint, the need-currency label
// and the unlock presentation of levels 2 and 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Lab.h"
#include "game/economy/Player.h"
#include "game/economy/Property.h"
#include "game/economy/RankField.h"
#include "game/economy/RepairGUI.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/Tutorial.h"
#include "game/ui/Joystick.h"
#include "platform/anim/Animation.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::Tutorial;

// The play scene with its tutorial object replaced by the template, the loader told which lab the
// first-level steps watch, and a stage-end chest.
std::string GameSceneWithTutorial() {
  // The scene is edited as a local JSON copy and handed back as text, which TestGame::Load takes
  // just as it takes a scene name.
  nlohmann::json scene = engine::Content::Json("Scenes/Game");
  scene["objects"].push_back({{"template", "Prefabs/Chest"}, {"name", "Chest"}, {"position", {0, 0, 6}}});
  for (nlohmann::json& object : scene["objects"]) {
    // The whole object is replaced, so nothing authored on the old one survives but its name. The
    // replacement has no "components" key, so the check on the next line skips it.
    if (object.value("name", "") == "Tutorial") object = {{"template", "Prefabs/Tutorial"}, {"name", "Tutorial"}};
    if (!object.contains("components")) continue;
    for (nlohmann::json& component : object["components"])
      if (component.value("type", "") == "LevelLoader") component["firstUpgradedLab"] = "FirstLine Lab";
  }
  return scene.dump();
}

// Walks the tree depth first and appends to found without clearing it, so one vector can gather
// several roots. A currency that is present but not activated is passed over, while its children
// are still visited.
void Collect(engine::Transform& object, std::vector<game::Currency*>& found) {
  if (auto* currency = object.sceneObject().GetComponent<game::Currency>(); currency && currency->isActivated)
    found.push_back(currency);
  for (engine::Transform* child : object.Children()) Collect(*child, found);
}

// Starts from every root because a dropped currency may hang anywhere in the scene. The result is
// in tree order, not in drop order.
std::vector<game::Currency*> LyingCurrencies(engine::Scene& scene) {
  std::vector<game::Currency*> found;
  for (engine::Transform* root : scene.Roots()) Collect(*root, found);
  return found;
}

// Reads the object's own switch and not its parents', so an object under an inactive parent still
// counts as shown.
bool Shown(const engine::Transform* object) { return object->sceneObject().activeSelf(); }

// Distance on the ground, with height ignored: (0, 5, 0) and (3, 1, 4) are 5 apart.
float Flat(glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = a - b;
  d.y = 0;
  return glm::length(d);
}

// Loading is left to each test instead of a SetUp, because saved values such as LevelFirstStart
// must be written after the TestGame exists and before the scene starts and reads them.
class TutorialScene : public ::testing::Test {
 protected:
  // The step runs the scene's first frame before the singletons are read. The ASSERT macros need a
  // function that returns void, which is why the results go into members.
  void Load() {
    game.Load(GameSceneWithTutorial());
    game.Step();
    tutorial = Tutorial::instance;
    ASSERT_NE(tutorial, nullptr);
    lab = game::LevelLoader::instance->FirstUpgradedLab();
    ASSERT_NE(lab, nullptr);
  }
  // The pointer shows caption over target (the air arrow is placed there, whichever arrow shows).
  void ExpectPointer(const std::string& caption, glm::vec3 target) {
    EXPECT_EQ(tutorial->airText->text, caption);
    EXPECT_LT(glm::length(tutorial->airArrowTransform->position() - target), 0.01f);
    // Exactly one arrow may be on: both shown and both hidden fail alike.
    EXPECT_NE(Shown(tutorial->airArrowTransform), Shown(tutorial->floorArrowTransform));
  }
  // Both arrows are checked one by one, since comparing them with each other would accept two
  // visible arrows. The caption is not looked at.
  void ExpectNoPointer() {
    EXPECT_FALSE(Shown(tutorial->airArrowTransform));
    EXPECT_FALSE(Shown(tutorial->floorArrowTransform));
  }
  // Buys the lab's current upgrade the way a completed payment does.
  void Repair() {
    // Encode takes the level and then the amount already paid towards the next one, so this saves
    // one level more with nothing paid. The value must be saved before Check, which has the lab
    // take it up. The saved Coins are not reduced here.
    PlayerPrefsExtra::SetInt(lab->PropertyName, game::Property::Encode(lab->PropertyLevel() + 1, 0));
    lab->Check(false);
  }

  test::TestGame game;
  // Both pointers are null until Load and refer to objects of the loaded scene, which this fixture
  // does not own.
  Tutorial* tutorial = nullptr;
  game::Lab* lab = nullptr;
};

// A missing LevelFirstStart key has to act like a stored 1: both cases expect ten coins. Whatever
// the case, the key is 0 after the first frame, so a second load would drop nothing.
TEST(TutorialTest, ALevelsFirstStartDropsTenCoinsOnceAroundTheDropPoint) {
  struct Case {
    const char* name;
    int savedFirstStart;  // -1: no key
    int coins;
  };
  for (const Case& c : {Case{"fresh save", -1, 10}, Case{"first start pending", 1, 10}, Case{"already started", 0, 0}}) {
    SCOPED_TRACE(c.name);
    test::TestGame fresh;
    if (c.savedFirstStart >= 0) PlayerPrefsExtra::SetInt("LevelFirstStart", c.savedFirstStart);
    fresh.Load(GameSceneWithTutorial());
    fresh.Step();
    EXPECT_EQ(Tutorial::instance->isLevelFirstStart, c.coins > 0);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("LevelFirstStart", -1), 0);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedCoins", 0), c.coins);
    // DroppedCoins is already recorded after the first frame, but the coins themselves need time
    // to fall before they can be counted on the ground.
    fresh.RunFor(1.5f);
    const glm::vec3 dropPoint = Tutorial::instance->coinsDropPoint->position();
    const float radius = game::CurrencyAnimator::instance->dropRadius;
    const auto lying = LyingCurrencies(fresh.scene());
    ASSERT_EQ(static_cast<int>(lying.size()), c.coins);
    for (const game::Currency* coin : lying) {
      EXPECT_EQ(coin->currencyType, Data::GameData::Currency::Coins);
      // Height is left out because the drop radius is measured on the ground; the 0.01 absorbs
      // rounding.
      EXPECT_LE(Flat(coin->transform().position(), dropPoint), radius + 0.01f);
    }
    // Dropping is not earning: the purse stays at 0 while the coins lie there.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), 0);
  }
}

// Plays the steps in order by changing the state that the guide watches. The guide polls from a
// coroutine, so each change is followed by a short run before the pointer is checked.
TEST_F(TutorialScene, FirstLevelWalksFromCollectingToRepairToTheFight) {
  Load();
  ExpectPointer(Tutorial::CollectCaption, tutorial->coinsDropPoint->position());
  // Nine is one short of the ten coins that end the collect step, so the caption must stay.
  PlayerPrefsExtra::SetInt("Coins", 9);
  game.RunFor(0.3f);
  EXPECT_EQ(tutorial->airText->text, Tutorial::CollectCaption);

  PlayerPrefsExtra::SetInt("Coins", 10);
  game.RunFor(0.3f);
  ExpectPointer(Tutorial::RepairCaption, lab->RepairGUI->transform().position());

  Repair();
  game.RunFor(0.4f);
  ExpectPointer(Tutorial::AttackCaption, game::Field::instance->fightButtonPoint->position());

  // The fight needs somebody to fight it, so the test waits for the repaired lab to bring a first
  // friend into the line.
  ASSERT_TRUE(game.RunUntil([] { return !game::Field::instance->lineFriends.empty(); }, 20));
  game::Field::instance->StartFight();
  ASSERT_TRUE(game::Field::instance->IsFightActive());
  game.RunFor(0.3f);
  ExpectNoPointer();
  // The coroutine itself must have ended; hidden arrows alone could come back on a later pass.
  EXPECT_FALSE(tutorial->PointerCor.IsRunning());
}

TEST(TutorialTest, ALaterLoadOfLevelOneSkipsTheStepsAlreadyDone) {
  struct Case {
    const char* name;
    bool repaired;
    const char* caption;
  };
  for (const Case& c :
       {Case{"lab broken", false, Tutorial::RepairCaption}, Case{"lab repaired", true, Tutorial::AttackCaption}}) {
    SCOPED_TRACE(c.name);
    test::TestGame later;
    PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
    // The save key has no space, unlike the scene object's name "FirstLine Lab". Level 1 with
    // nothing paid means the first repair is done.
    if (c.repaired) PlayerPrefsExtra::SetInt("FirstLineLab", game::Property::Encode(1, 0));
    later.Load(GameSceneWithTutorial());
    later.RunFor(0.5f);
    EXPECT_EQ(Tutorial::instance->airText->text, c.caption);
    EXPECT_TRUE(Tutorial::instance->PointerCor.IsRunning());
  }
}

// Coins paid into the first lab as they are collected count as collected; repairing the lab by
// any road ends the collect step too.
TEST(TutorialTest, CollectStepEndsWhenTheCoinsArePaidIntoTheLabOrItIsRepaired) {
  struct Case {
    const char* name;
    bool repairs;
  };
  for (const Case& c : {Case{"half carried, half paid", false}, Case{"lab repaired with nothing carried", true}}) {
    SCOPED_TRACE(c.name);
    test::TestGame fresh;
    fresh.Load(GameSceneWithTutorial());
    fresh.Step();
    Tutorial* guide = Tutorial::instance;
    game::Lab* firstLab = game::LevelLoader::instance->FirstUpgradedLab();
    ASSERT_EQ(guide->airText->text, Tutorial::CollectCaption);
    // Guards the premise of the half-paid case: at this price, 5 coins cannot complete the
    // upgrade, so the lab is still broken and the repair step must follow.
    ASSERT_GE(firstLab->UpgradePrice(), Tutorial::firstStartCoins);
    if (c.repairs) {
      PlayerPrefsExtra::SetInt(firstLab->PropertyName, game::Property::Encode(1, 0));
    } else {
      // Neither part is enough alone: 5 coins in the lab and the remaining firstStartCoins - 5 in
      // the purse together make up the whole gift.
      PlayerPrefsExtra::SetInt(firstLab->PropertyName, game::Property::Encode(0, 5));
      PlayerPrefsExtra::SetInt("Coins", Tutorial::firstStartCoins - 5);
    }
    firstLab->Check(false);
    fresh.RunFor(0.5f);
    EXPECT_NE(guide->airText->text, Tutorial::CollectCaption);
    // A repaired lab skips the repair step as well, so the guide goes from collecting straight to
    // attacking.
    EXPECT_EQ(guide->airText->text, c.repairs ? Tutorial::AttackCaption : Tutorial::RepairCaption);
  }
}

TEST_F(TutorialScene, TheFloorArrowTakesOverBeyondTheSwitchDistance) {
  Load();
  const glm::vec3 target = tutorial->coinsDropPoint->position();
  game::Player* player = game::Player::instance;
  struct Case {
    float beyond;
    bool floor;
  };
  // The middle case stands exactly on the limit and still expects the air arrow, so the floor
  // arrow needs a distance strictly greater than arrowSwitchDistance.
  for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
    SCOPED_TRACE(c.beyond);
    const float distance = tutorial->arrowSwitchDistance + c.beyond;
    player->transform().SetPosition(target + glm::vec3{distance, 0, 0});
    game.Step();
    // The player is put back after the first step, since a frame may move it. The assertion below
    // then confirms that the distance under test is the one that was asked for.
    player->transform().SetPosition(target + glm::vec3{distance, 0, 0});
    game.Step();
    const glm::vec3 at = player->transform().position();
    ASSERT_NEAR(glm::length(target - at), distance, 0.05f);
    EXPECT_EQ(Shown(tutorial->floorArrowTransform), c.floor);
    EXPECT_EQ(Shown(tutorial->airArrowTransform), !c.floor);
    if (c.floor) {
      EXPECT_LT(glm::length(tutorial->floorArrowTransform->position() - at), 0.05f);
      // The floor arrow lies at the player and points to the target. A dot product above 0.99
      // allows a deviation of about 8 degrees.
      EXPECT_GT(glm::dot(tutorial->floorArrowTransform->forward(), glm::normalize(target - at)), 0.99f);
    }
  }
}

TEST_F(TutorialScene, FinishHintPointsAtTheChestUntilItOpens) {
  // With the gift taken and the lab repaired in the save, the guide starts at the attack step, and
  // the finish hint has to replace that one.
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  PlayerPrefsExtra::SetInt("FirstLineLab", game::Property::Encode(1, 0));
  Load();
  // On a final stage the hint would ask for the rank field first, as the next test shows.
  ASSERT_FALSE(game::LevelLoader::instance->IsFinalStage());
  ASSERT_NE(game::Finish::instance, nullptr);
  game.RunFor(0.3f);
  ASSERT_EQ(tutorial->airText->text, Tutorial::AttackCaption);

  game::Finish::instance->Activate();
  game.RunFor(0.3f);
  ExpectPointer("", game::Finish::instance->transform().position());

  // Entering the chest is what opens it. Afterwards the arrows and the coroutine behind them must
  // both be gone.
  game::Finish::instance->Enter();
  game.RunFor(0.5f);
  ExpectNoPointer();
  EXPECT_FALSE(tutorial->PointerCor.IsRunning());
}

TEST_F(TutorialScene, OnTheLastStageTheFinishHintFirstAsksForTheRankField) {
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  PlayerPrefsExtra::SetInt("FirstLineLab", game::Property::Encode(1, 0));
  PlayerPrefsExtra::SetInt("Brains", 100000);
  Load();
  // The stage is changed after loading, so the scene starts as an earlier stage and FinishTutorial
  // finds the last one. Stages count from 1, so the last equals the amount.
  game::LevelLoader::instance->stage = game::LevelLoader::instance->levelData->LevelStagesAmount;
  game::RankField* rank = game::RankField::instance;
  ASSERT_FALSE(rank->IsBlocked());

  tutorial->FinishTutorial();
  game.RunFor(0.3f);
  ExpectPointer(Tutorial::UpgradeFieldCaption, rank->transform().position());

  // Blocking the field ends the wait for its upgrade, and the pointer moves on to the chest, now
  // without a caption.
  rank->BlockUpgrade();
  game.RunFor(0.5f);
  ExpectPointer("", game::Finish::instance->transform().position());
}

// The zone of a blocked property goes off without an exit: its need-currency label must go too.
TEST_F(TutorialScene, NeedCurrencyLabelNamesTheCurrencyAndGoesWhenTheFieldIsBlocked) {
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  Load();
  game::RankField* rank = game::RankField::instance;
  ASSERT_FALSE(rank->IsBlocked());
  // An empty purse is the precondition: the label is for a player who stands in the zone and
  // cannot pay.
  ASSERT_EQ(PlayerPrefsExtra::GetInt("Brains", 0), 0);

  rank->Enter();
  game.RunFor(1.2f);
  ASSERT_TRUE(Shown(tutorial->needCurrencyTransform));
  EXPECT_EQ(tutorial->needCurrencyText->text, tutorial->needCurrencyPhrase + "BRAINS");
  EXPECT_LT(glm::length(tutorial->needCurrencyTransform->position() - rank->RepairGUI->transform().position()), 0.01f);

  rank->BlockUpgrade();
  game.Step();
  EXPECT_FALSE(Shown(tutorial->needCurrencyTransform));
  // Runs longer than the 1.2 seconds allowed for the label to appear above, so a show still
  // pending from the zone would be caught.
  game.RunFor(1.5f);
  EXPECT_FALSE(Shown(tutorial->needCurrencyTransform));
}

TEST_F(TutorialScene, LeavingAZoneHidesTheNeedCurrencyLabel) {
  PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
  Load();
  lab->Enter();
  game.RunFor(1.2f);
  ASSERT_TRUE(Shown(tutorial->needCurrencyTransform));
  EXPECT_EQ(tutorial->needCurrencyText->text, tutorial->needCurrencyPhrase + "COINS");
  lab->Exit();
  // No frame is run in between: Exit must hide the label within the call.
  EXPECT_FALSE(Shown(tutorial->needCurrencyTransform));
}

TEST(TutorialTest, LevelsTwoAndThreePresentTheirNewLabOnTheFirstLoadOnly) {
  struct Case {
    int level;
    bool firstLoad;
  };
  for (const Case& c : {Case{2, true}, Case{3, true}, Case{2, false}, Case{3, false}}) {
    SCOPED_TRACE(std::to_string(c.level) + (c.firstLoad ? " first load" : " later load"));
    // Every case needs its own TestGame with an empty save. The level 3 first load follows a level
    // 2 load that has already cleared LevelFirstStart, and it would otherwise count as a later
    // load.
    test::TestGame run;
    PlayerPrefsExtra::SetInt("Level", c.level);
    if (!c.firstLoad) PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
    run.Load(GameSceneWithTutorial());
    run.Step();
    Tutorial* guide = Tutorial::instance;
    engine::SceneObject& joystick = game::Joystick::instance->sceneObject();
    const glm::vec3 labPoint = (c.level == 2 ? guide->secondLineLabPoint : guide->powerLabPoint)->position();

    // The joystick is off from the first frame while a new lab is presented, so the player cannot
    // walk away. Later loads leave it on.
    EXPECT_EQ(joystick.activeSelf(), !c.firstLoad);
    run.RunFor(1.0f);
    EXPECT_EQ(Shown(guide->unlockedTransform), c.firstLoad);
    if (!c.firstLoad) continue;
    EXPECT_LT(glm::length(guide->unlockedTransform->position() - labPoint), 0.01f);
    EXPECT_TRUE(guide->unlockedAnimation->IsPlaying(Tutorial::UnlockedLoopClip));
    EXPECT_FALSE(joystick.activeSelf());
    // About 3.2 seconds after loading the loop has given way to the end clip, with the joystick
    // still off. It returns by about 3.6 seconds.
    run.RunFor(2.2f);
    EXPECT_TRUE(guide->unlockedAnimation->IsPlaying(Tutorial::UnlockedEndClip));
    EXPECT_FALSE(joystick.activeSelf());
    run.RunFor(0.4f);
    EXPECT_TRUE(joystick.activeSelf());
  }
}

}  // namespace
