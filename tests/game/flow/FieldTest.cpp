// The base field with real friends and zombies: the line and its slots, peace and fight on the
// physics layers, fights won and lost, and the fighters killed when the player dies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/audio/SoundManager.h"
#include "game/characters/Friend.h"
#include "game/flow/EnemyField.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/device/Haptics.h"
#include "platform/device/RecordingHaptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Physics;
using Extra::Prefs::PlayerPrefsExtra;
using game::Character;
using game::Field;
using game::Friend;
using game::GameManager;

// A test may change setup first and then calls Load, which builds the scene from it and starts
// counting the field's events. TheField, Fighter and LineUp work only after that, because they
// reach their objects through the loaded scene.
class FieldTest : public ::testing::Test {
 protected:
  // The recorder stands in for the device's haptics. Both switches are static, so they are turned
  // on here rather than left as an earlier test had them; with them off, the sound and impact
  // checks could not be relied on.
  void SetUp() override {
    engine::Haptics::Install(&haptics);
    GameManager::Sound = GameManager::Vibro = true;
  }
  // The recorder is a member and dies with the fixture, so it is uninstalled first; otherwise the
  // installed pointer would outlive it.
  void TearDown() override { engine::Haptics::Install(nullptr); }
  // The data is provided before the scene that uses it, both from the same setup. The events are
  // subscribed after loading because Field::instance comes with the scene, so the counters miss
  // anything raised earlier.
  void Load() {
    stage::ProvideData(setup);
    game.Load(stage::Scene(setup));
    if (game::EnemyField::instance) game::EnemyField::instance->StartField();
    Field::instance->onFightStart.Subscribe([this] { ++fightStarts; });
    Field::instance->onFightEnd.Subscribe([this] { ++fightEnds; });
    game.Step();
  }
  Field& TheField() { return *Field::instance; }
  Friend& Fighter(int i) { return *game.scene().Find(stage::FriendPath(i))->GetComponent<Friend>(); }
  // Three seconds give the friends time to walk to their slots. A new field has two slots, so the
  // tests that line up three call SetLevel(1) first.
  void LineUp(int count) {
    for (int i = 0; i < count; ++i) TheField().AddFriend(&Fighter(i));
    game.RunFor(3);
  }
  // Peace and War each need both layer pairs to agree. A half-switched state, one pair ignored and
  // the other colliding, satisfies neither, so War is not simply the opposite of Peace.
  bool Peace() { return Physics::GetIgnoreLayerCollision(10, 10) && Physics::GetIgnoreLayerCollision(14, 15); }
  bool War() { return !Physics::GetIgnoreLayerCollision(10, 10) && !Physics::GetIgnoreLayerCollision(14, 15); }
  // One-shots still sounding on the named fight sound's source.
  int Sounding(const char* sound) {
    return game.scene().Find(std::string("Sounds/") + sound)->GetComponent<engine::AudioSource>()->oneShotCount();
  }
  bool ZoneEnabled() { return TheField().fightTriggerColliders.front()->enabled(); }
  // Each axis may be off by 0.2, well under the distance of 1 between neighbouring slots, so a
  // friend in the wrong slot still fails.
  void ExpectAt(Friend& f, glm::vec3 at) {
    const glm::vec3 p = f.transform().position();
    EXPECT_NEAR(p.x, at.x, 0.2f);
    EXPECT_NEAR(p.y, at.y, 0.2f);
    EXPECT_NEAR(p.z, at.z, 0.2f);
  }

  // Read by Load only, so changes made after it have no effect on the running scene.
  stage::Setup setup;
  engine::RecordingHaptics haptics;
  test::TestGame game;
  int fightStarts = 0, fightEnds = 0;
};

TEST_F(FieldTest, CreationMakesPeaceWithTwoSlots) {
  Load();
  EXPECT_EQ(TheField().lineLimit, 2);
  EXPECT_EQ(TheField().linePoints.size(), 2u);
  EXPECT_FALSE(TheField().IsFull());
  EXPECT_FALSE(TheField().IsFightActive());
  EXPECT_TRUE(Peace());
  // Only the two pairs are switched.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 10));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(14, 14));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(15, 15));
}

// Slots are 1 apart and centred on x 0: two slots lie at -0.5 and 0.5, three at -1, 0 and 1.
// Growing the line therefore shifts the friends already in it, not just the new one.
TEST_F(FieldTest, FriendsWalkToTheirSlotsAndMoveUpWhenTheLineGrows) {
  Load();
  LineUp(2);
  EXPECT_TRUE(TheField().IsFull());
  ExpectAt(Fighter(0), {-0.5f, 0, 2});
  ExpectAt(Fighter(1), {0.5f, 0, 2});
  TheField().SetLevel(1);
  EXPECT_FALSE(TheField().IsFull());
  TheField().AddFriend(&Fighter(2));
  EXPECT_TRUE(TheField().IsFull());
  game.RunFor(3);
  ExpectAt(Fighter(0), {-1, 0, 2});
  ExpectAt(Fighter(1), {0, 0, 2});
  ExpectAt(Fighter(2), {1, 0, 2});
  EXPECT_EQ(TheField().lineFriends, (std::vector<Friend*>{&Fighter(0), &Fighter(1), &Fighter(2)}));
}

TEST_F(FieldTest, NoFightStartsWithAnEmptyLineOrAfterTheStage) {
  Load();
  TheField().StartFight();
  EXPECT_FALSE(TheField().IsFightActive());
  LineUp(1);
  // The line now has a friend in it, so only the finished stage can be what refuses this second
  // start.
  GameManager::Finished = true;
  TheField().StartFight();
  EXPECT_FALSE(TheField().IsFightActive());
  EXPECT_EQ(TheField().lineFriends.size(), 1u);
  EXPECT_EQ(fightStarts, 0);
  EXPECT_EQ(Sounding("FightStart"), 0);
  EXPECT_TRUE(haptics.played().empty());
  EXPECT_TRUE(Peace());
  EXPECT_TRUE(ZoneEnabled());
}

TEST_F(FieldTest, WonFightStopsTheSurvivorsWhereTheyStand) {
  Load();
  TheField().SetLevel(1);
  LineUp(3);
  // The real positions are kept instead of the slot positions, since the later check allows only
  // 0.05 of sideways drift and a friend may stop slightly off its slot.
  const float startX[] = {Fighter(0).transform().position().x, Fighter(1).transform().position().x,
                          Fighter(2).transform().position().x};
  // Drops whatever was recorded while lining up, so that the list below holds the fight's own
  // impact alone.
  haptics.Clear();
  game.Tap("UI/Fight");
  game.Step();
  EXPECT_EQ(fightStarts, 1);
  EXPECT_EQ(Sounding("FightStart"), 1);
  EXPECT_EQ(haptics.played(), std::vector<engine::HapticType>{engine::HapticType::LightImpact});
  EXPECT_TRUE(TheField().IsFightActive());
  // Starting the fight moves the friends from lineFriends to fightFriends in the same order, which
  // frees the line.
  EXPECT_TRUE(TheField().lineFriends.empty());
  EXPECT_EQ(TheField().fightFriends, (std::vector<Friend*>{&Fighter(0), &Fighter(1), &Fighter(2)}));
  EXPECT_FALSE(ZoneEnabled());
  EXPECT_TRUE(War());
  // Towards the nearest unit (straight ahead at x 0), each keeping its own x.
  game.RunFor(0.5f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Fighter(i).transform().position().x, startX[i], 0.05f) << i;
    EXPECT_GT(Fighter(i).transform().position().z, 3.5f) << i;
  }

  ASSERT_TRUE(game.RunUntil([] { return GameManager::Finished; }, 60));
  EXPECT_EQ(Sounding("Victory"), 1);
  EXPECT_EQ(Sounding("FightEnd"), 0);
  EXPECT_EQ(PlayerPrefsExtra::GetString("EnemyField", ""), "0:0;0:1;1:0;2:0;2:1;");
  EXPECT_FALSE(TheField().IsFightActive());
  EXPECT_TRUE(Peace());
  // A won fight keeps its survivors in fightFriends, unlike a lost one, which ends with the list
  // empty.
  EXPECT_EQ(TheField().fightFriends.size(), 3u);
  const glm::vec3 stood = Fighter(0).transform().position();
  game.RunFor(2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fighter(i).CurrentStatus(), Character::Status::Idle) << i;
  EXPECT_LT(glm::distance(Fighter(0).transform().position(), stood), 0.3f);
  // The stage is over: no end event, the zone stays off.
  EXPECT_EQ(fightEnds, 0);
  EXPECT_FALSE(ZoneEnabled());
}

TEST_F(FieldTest, LostFightEndsOnceAndMakesPeace) {
  // The two sides are made unequal so that the friends lose. This has to come before Load, which
  // copies the numbers into the provided data and the scene.
  setup.zombie = {1000, 100, 1.2f, 2};
  setup.friendSide = {1, 1, 1.2f, 6};
  Load();
  LineUp(2);
  TheField().StartFight();
  game.RunFor(1);
  // A friend that is not fighting dies: the fight does not notice.
  Fighter(2).Kill(false);
  EXPECT_EQ(TheField().fightFriends.size(), 2u);
  ASSERT_TRUE(game.RunUntil([this] { return !TheField().IsFightActive(); }, 60));
  EXPECT_EQ(Sounding("FightEnd"), 1);
  EXPECT_EQ(Sounding("Victory"), 0);
  EXPECT_EQ(Fighter(0).CurrentStatus(), Character::Status::Dead);
  EXPECT_EQ(Fighter(1).CurrentStatus(), Character::Status::Dead);
  EXPECT_TRUE(TheField().fightFriends.empty());
  EXPECT_EQ(fightEnds, 1);
  EXPECT_TRUE(Peace());
  EXPECT_TRUE(ZoneEnabled());
  EXPECT_FALSE(GameManager::Finished);
  // A further second of play shows that the end event is not raised again once the fight is over.
  game.RunFor(1);
  EXPECT_EQ(fightEnds, 1);
}

TEST_F(FieldTest, KillingAllFightersEndsTheFightOnceEvenWithOneDeadAlready) {
  Load();
  TheField().KillAllFighters();  // no fight: nothing happens
  EXPECT_EQ(fightEnds, 0);
  TheField().SetLevel(1);
  LineUp(3);
  TheField().StartFight();
  game.RunFor(0.5f);
  // A fighter whose death the field never heard of.
  Fighter(1).ChangeStatusOnly(Character::Status::Dead);
  TheField().KillAllFighters();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Fighter(i).CurrentStatus(), Character::Status::Dead) << i;
  EXPECT_TRUE(TheField().fightFriends.empty());
  EXPECT_FALSE(TheField().IsFightActive());
  // Still one in total: the call made before the fight raised nothing, and three fighters going
  // down together count as a single end.
  EXPECT_EQ(fightEnds, 1);
  EXPECT_TRUE(Peace());
  EXPECT_TRUE(ZoneEnabled());
}

}  // namespace
