// The arena's director on small fixtures built from the game's fighter templates: nobody fights
// before the start, and with no enemy field an idle friend is sent on towards the nearest zombie
// that still lives.
#include <gtest/gtest.h>

#include <string>

#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/flow/Arena.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/support/TestGame.h"

namespace {

using game::Arena;
using Status = game::Character::Status;

// One friend at the origin with a bat, against the zombies named at their positions (level 1).
std::string Fixture(const std::string& zombies, const std::string& enemies, float startDelay) {
  return R"({"physicsLayers": "Physics/Layers", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Ground", "scale": [10, 1, 10], "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}]},
    {"template": "Prefabs/ObjectPool", "name": "ObjectPool", "overrides": {".": {"components": {
      "ObjectPool": {"currencySpawnAmount": 0, "friendSpawnAmount": 1, "healthBarSpawnAmount": 2, "mainCameraTransform": "Main Camera"}}}}},
    {"name": "Slot"},
    )" + zombies +
         R"(,
    {"name": "Arena", "components": [{"type": "Arena", "fightStartDelay": )" +
         std::to_string(startDelay) + R"(,
      "friendSlots": [{"friendLevel": 0, "gunLevel": 1, "point": "Slot"}],
      "zombieGroups": [{"level": 1, "enemies": [)" +
         enemies + R"(]}]}]}]})";
}

std::string Zombie(const std::string& name, float x, float z) {
  return R"({"template": "Prefabs/Zombie", "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + R"(], "rotation": [0, 180, 0]})";
}

class ArenaDirectorTest : public ::testing::Test {
 protected:
  void Load(const std::string& json) {
    game.Load(json);
    arena = game.scene().Find("Arena")->GetComponent<Arena>();
    game.Step();
    ASSERT_EQ(arena->friends.size(), 1u);
  }
  game::Enemy& Z(const char* name) { return *game.scene().Find(name)->GetComponent<game::Enemy>(); }
  game::Friend& F() { return *arena->friends[0]; }

  test::TestGame game;
  Arena* arena = nullptr;
};

TEST_F(ArenaDirectorTest, NobodyFightsBeforeTheStart) {
  Load(Fixture(Zombie("Zombie", 0, 4), R"("Zombie")", 2));
  game.RunFor(1.5f);
  EXPECT_EQ(F().CurrentStatus(), Status::Idle);
  EXPECT_TRUE(F().spottedCharacters.empty());
  EXPECT_TRUE(Z("Zombie").spottedCharacters.empty());
  EXPECT_LT(glm::length(F().transform().position()), 0.3f);

  game.RunFor(1);
  EXPECT_EQ(F().spottedCharacters.size(), 1u);
  EXPECT_NE(F().CurrentStatus(), Status::Idle);
  EXPECT_EQ(F().targetCharacter, &Z("Zombie"));
}

TEST_F(ArenaDirectorTest, IdleFriendWalksOnToTheNearestLivingZombie) {
  // Both far beyond any spotter's reach, so only the director moves the friend.
  Load(Fixture(Zombie("Near", 0, 24) + ",\n" + Zombie("Far", -30, 24), R"("Near", "Far")", 0.5f));
  game.RunFor(2);
  glm::vec3 p = F().transform().position();
  EXPECT_GT(p.z, 2.0f);
  EXPECT_NEAR(p.x, 0, 0.3f);
  EXPECT_EQ(F().CurrentStatus(), Status::Idle);

  Z("Near").Kill(false);
  game.RunFor(2);
  glm::vec3 q = F().transform().position();
  EXPECT_LT(q.x, p.x - 2.0f);
  EXPECT_EQ(arena->outcome, Arena::Outcome::Undecided);
}

}  // namespace
