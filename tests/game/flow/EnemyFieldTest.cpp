// The enemy field on a stage of real zombies: the kill record applied at load (damaged records
// included) and rewritten on every death, units that leave once, the stage finishing once, the
// nearest-unit query and the progress of the stage.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Enemy.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"
#include "platform/core/Scene.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::Character;
using game::Enemy;
using game::EnemyField;
using game::EnemyUnit;
using game::GameManager;
using Gone = std::vector<std::vector<bool>>;

class EnemyFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { stage::ProvideData(setup); }
  // Loads the stage with record saved and starts the field as the level loader does, before any
  // first frame.
  void Load(const std::string& record = "") {
    if (!record.empty()) PlayerPrefsExtra::SetString("EnemyField", record);
    game.Load(stage::Scene(setup));
    ASSERT_NE(EnemyField::instance, nullptr);
    EnemyField::instance->StartField();
  }
  EnemyField& Field() { return *EnemyField::instance; }
  EnemyUnit& Unit(int u) { return *game.scene().Find(stage::UnitPath(u))->GetComponent<EnemyUnit>(); }
  Enemy& Zombie(int u, int z) { return *game.scene().Find(stage::ZombiePath(u, z))->GetComponent<Enemy>(); }
  std::string Record() { return PlayerPrefsExtra::GetString("EnemyField", "(absent)"); }
  // Which zombies of each unit are gone: inactive, dead and out of their unit.
  Gone GoneZombies() {
    Gone gone;
    for (int u = 0; u < static_cast<int>(setup.units.size()); ++u) {
      gone.emplace_back();
      for (int z = 0; z < setup.units[u].zombies; ++z) {
        Enemy& e = Zombie(u, z);
        const auto& live = Unit(u).Enemies;
        const bool inUnit = std::find(live.begin(), live.end(), &e) != live.end();
        const bool dead = e.CurrentStatus() == Character::Status::Dead;
        EXPECT_EQ(dead, !inUnit) << "unit " << u << " zombie " << z;
        EXPECT_EQ(dead, !e.sceneObject().activeSelf()) << "unit " << u << " zombie " << z;
        gone.back().push_back(dead);
      }
    }
    return gone;
  }

  stage::Setup setup;
  test::TestGame game;
};

TEST_F(EnemyFieldTest, RecordAtLoadRemovesExactlyTheListedEnemies) {
  struct Case {
    const char* record;
    Gone gone;
    const char* saved;  // the record as rewritten at load; "(absent)" when nothing was rewritten
    size_t unitsLeft;
  };
  const Case cases[] = {
      {"", {{false, false}, {false}, {false, false}}, "(absent)", 3},
      {"0:1;2:0;", {{false, true}, {false}, {true, false}}, "0:1;2:0;", 3},
      // Out of range, negative, beyond 32 bits, duplicated, and a last entry without its ";".
      {"5:0;0:9;-1:0;0:-1;2:1;2:1;1:99999999999;0:0", {{false, false}, {false}, {false, true}}, "2:1;", 3},
      // Entries out of order are saved in order; a whole unit gone leaves the field.
      {"2:1;1:0;", {{false, false}, {true}, {false, true}}, "1:0;2:1;", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    PlayerPrefsExtra::DeleteKey("EnemyField");
    Load(c.record);
    EXPECT_EQ(GoneZombies(), c.gone);
    EXPECT_EQ(Record(), c.saved);
    EXPECT_EQ(Field().enemyUnits.size(), c.unitsLeft);
    EXPECT_FALSE(GameManager::Finished);
  }
}

TEST_F(EnemyFieldTest, AnEmptyEntryInAUnitKeepsItsNumberAndIsNobodyToWaitFor) {
  setup.units = {{0, 20, 1}};
  nlohmann::json scene = nlohmann::json::parse(stage::Scene(setup));
  for (auto& object : scene["objects"])
    if (object["name"] == "Stage") object["children"][0]["components"][0]["Enemies"] = {nullptr, stage::ZombiePath(0, 0)};
  PlayerPrefsExtra::SetString("EnemyField", "0:0;");
  game.Load(scene.dump());
  Field().StartField();
  game.Step();
  EXPECT_EQ(Zombie(0, 0).CurrentStatus(), Character::Status::Idle);
  EXPECT_EQ(Zombie(0, 0).attachedUnit, &Unit(0));
  Zombie(0, 0).Kill(false);
  EXPECT_EQ(Record(), "0:1;");
  EXPECT_TRUE(GameManager::Finished);
}

TEST_F(EnemyFieldTest, SurvivorsTakeTheirLevelAndJoinTheirUnitOnTheFirstFrame) {
  Load("0:1;");
  game.Step();
  EXPECT_EQ(Zombie(0, 0).attachedUnit, &Unit(0));
  EXPECT_EQ(Zombie(0, 0).level, 1);
  EXPECT_EQ(Zombie(2, 1).attachedUnit, &Unit(2));
  // The one removed by the record is left alone.
  EXPECT_EQ(Zombie(0, 1).attachedUnit, nullptr);
  EXPECT_EQ(Zombie(0, 1).level, 0);
}

TEST_F(EnemyFieldTest, EveryDeathRewritesTheRecordAndALaterLoadResumesFromIt) {
  Load();
  game.Step();
  Zombie(2, 1).Kill(false);
  EXPECT_EQ(Record(), "2:1;");
  Zombie(0, 0).Kill(false);
  EXPECT_EQ(Record(), "0:0;2:1;");
  Zombie(1, 0).Kill(false);
  EXPECT_EQ(Record(), "0:0;1:0;2:1;");
  EXPECT_EQ(Field().enemyUnits, (std::vector<EnemyUnit*>{&Unit(0), &Unit(2)}));

  Load();  // the app restarted on the same stage
  EXPECT_EQ(GoneZombies(), (Gone{{true, false}, {true}, {false, true}}));
  EXPECT_EQ(Record(), "0:0;1:0;2:1;");
}

TEST_F(EnemyFieldTest, RecordOfEveryEnemyFinishesTheStageAtLoad) {
  Load("0:0;0:1;1:0;2:0;2:1;");
  EXPECT_TRUE(Field().enemyUnits.empty());
  EXPECT_TRUE(GameManager::Finished);
  EXPECT_FLOAT_EQ(Field().ProgressFraction(), 1.0f);
  EXPECT_FALSE(game::Field::instance->IsFightActive());
}

TEST_F(EnemyFieldTest, AnEnemyRemovedTwiceLeavesItsUnitAndFinishesTheStageOnce) {
  Load("0:0;0:1;2:0;2:1;");
  game.Step();
  EXPECT_FALSE(GameManager::Finished);
  Enemy& last = Zombie(1, 0);
  last.Kill(false);
  ASSERT_TRUE(GameManager::Finished);
  // Whatever asks again, the unit is gone already and the stage is finished already.
  GameManager::Finished = false;
  PlayerPrefsExtra::SetString("EnemyField", "untouched");
  Unit(1).RemoveEnemy(&last);
  Unit(1).KillAndRemove(&last);
  Unit(0).RemoveEnemy(&last);  // not its unit
  Field().RemoveUnit(&Unit(1));
  EXPECT_FALSE(GameManager::Finished);
  EXPECT_EQ(Record(), "untouched");
}

TEST_F(EnemyFieldTest, NearestRemainingUnitWinsAndTheEarlierOneOnATie) {
  setup.units = {{-4, 10, 1}, {4, 10, 1}, {0, 20, 1}};
  Load();
  struct Case {
    glm::vec3 from, nearest;
  };
  for (const Case c : {Case{{0, 0, 0}, {-4, 0, 10}},  // tie between units 0 and 1
                       Case{{1, 0, 0}, {4, 0, 10}}, Case{{0, 0, 18}, {0, 0, 20}}, Case{{-4, 5, 10}, {-4, 0, 10}}}) {
    EXPECT_EQ(Field().GetClosestUnitPosition(c.from), c.nearest);
  }
  game.Step();
  Zombie(0, 0).Kill(false);
  EXPECT_EQ(Field().GetClosestUnitPosition({0, 0, 0}), glm::vec3(4, 0, 10));
  Zombie(1, 0).Kill(false);
  Zombie(2, 0).Kill(false);
  EXPECT_EQ(Field().GetClosestUnitPosition({1, 2, 3}), glm::vec3(1, 2, 3));
}

TEST_F(EnemyFieldTest, ProgressAndFloorFollowTheUnitsCleared) {
  setup.units = {{0, 10, 1}, {0, 16, 1}, {0, 13, 2}, {0, 30, 1}};
  Load();
  game.Step();
  EXPECT_FLOAT_EQ(Field().ProgressFraction(), 0.0f);
  struct Step {
    int unit, zombie;
    float progress, floorZ;
  };
  const Step steps[] = {{0, 0, 0.25f, 10}, {2, 0, 0.25f, 10}, {2, 1, 0.5f, 13}, {3, 0, 0.75f, 13}};
  for (const Step& s : steps) {
    Zombie(s.unit, s.zombie).Kill(false);
    EXPECT_FLOAT_EQ(Field().ProgressFraction(), s.progress);
    EXPECT_FLOAT_EQ(Field().FloorTargetZ(), s.floorZ);
  }
  Zombie(1, 0).Kill(false);
  EXPECT_FLOAT_EQ(Field().ProgressFraction(), 1.0f);
  EXPECT_EQ(Field().FloorTargetZ(), std::numeric_limits<float>::max() - 3);
  EXPECT_TRUE(GameManager::Finished);
}

}  // namespace
