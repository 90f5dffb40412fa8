#pragma once
// Small fighter content for the tests of this folder: a zombie and a friend template with real
// models (holders, animators, rag-doll limbs joined to the body), their data assets by level, and
// arena scenes on a plain ground with the real pool and sound manager.
//
// Zombie levels: data 0..2 (health 30, 50, 80), models "Model 1" and "Model 2".
// Friend levels: data and models 0..3 (health 20, 40, 60, 100); gun data 0..4 (hands, bat, and
// three guns: "Pistol", "Rifle", "Cannon"), a cap per gun.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "platform/core/Scene.h"
#include "tests/support/GunRow.h"
#include "tests/support/TestGame.h"

namespace test {

/// Supplies the fighters' templates, data assets and materials (idempotent).
void ProvideFighterContent();

/// A template instance in a scene, with its own name and position.
nlohmann::json Zombie(const std::string& name, glm::vec3 position);
nlohmann::json FriendFighter(const std::string& name, glm::vec3 position);

struct ArenaOptions {
  /// Friends the pool makes at start-up from the fight friend template.
  int pooledFriends = 0;
  float bulletSpeed = 120;
};

/// A scene: ground, camera, blood effects, the object pool (health bars, bullets, currencies), the
/// currency animator, the sound manager (zombie, melee, gun and friend-death sources) and the
/// given objects.
std::string Arena(const std::vector<nlohmann::json>& objects, const ArenaOptions& options = {});

/// Gives every zombie among objects the level, as its unit would.
void LevelZombies(engine::Scene& scene, const std::vector<nlohmann::json>& objects, int level);

/// The component on the named top-level object.
game::Enemy& EnemyNamed(engine::Scene& scene, const std::string& name);
game::Friend& FriendNamed(engine::Scene& scene, const std::string& name);

/// Gun data of the tests, by gun level.
extern const std::vector<GunRow> GunRows;
extern const std::vector<float> FriendHealths;

/// An arena whose spotters stay blind (the fight layers apart), so each test spots by hand what it
/// needs; zombies get level 1 as their unit would give them.
class FightArena : public ::testing::Test {
 protected:
  void Load(const std::vector<nlohmann::json>& objects, const ArenaOptions& options = {});
  game::Enemy& Z(const std::string& name = "Zombie") { return EnemyNamed(game.scene(), name); }
  game::Friend& F(const std::string& name) { return FriendNamed(game.scene(), name); }
  static glm::vec3 At(const game::Character& c) { return c.transform().position(); }
  static int Triggers(const game::Character& c, const char* name) { return c.animator->TriggerCount(name); }
  static bool Listed(const game::Character& spotter, const game::Character* c) {
    return std::find(spotter.spottedCharacters.begin(), spotter.spottedCharacters.end(), c) != spotter.spottedCharacters.end();
  }

  TestGame game;
};

}  // namespace test
