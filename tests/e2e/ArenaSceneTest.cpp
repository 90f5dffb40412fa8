// The arena run headless on the game's own content: the fight starts by itself, ends with one side
// all dead, throws rag-dolls that stay on the ground and leaves the save untouched; a tap brings
// fresh fighters. One-on-one duels on the same templates and data measure the fighters' tuning.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/characters/CharacterHolder.h"
#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/economy/HealthBarManager.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/Arena.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

using game::Arena;
using Status = game::Character::Status;

Arena& ArenaOf(test::TestGame& game, const char* path = "Arena") {
  engine::SceneObject* object = game.scene().Find(path);
  if (!object || !object->GetComponent<Arena>()) throw std::runtime_error("no Arena director in the scene");
  return *object->GetComponent<Arena>();
}

bool Decided(const Arena& arena) { return arena.outcome != Arena::Outcome::Undecided; }

TEST(ArenaSceneTest, FightStartsByItselfAndEndsWithOneSideAllDead) {
  test::TestGame game;
  game.Load("Scenes/Arena");
  Arena& arena = ArenaOf(game);
  game.RunFor(0.9f);
  ASSERT_EQ(arena.friends.size(), arena.friendSlots.size());
  for (size_t i = 0; i < arena.friends.size(); ++i) {
    EXPECT_EQ(arena.friends[i]->friendLevel, arena.friendSlots[i].friendLevel) << "slot " << i;
    EXPECT_EQ(arena.friends[i]->gunLevel, arena.friendSlots[i].gunLevel) << "slot " << i;
  }
  EXPECT_FALSE(arena.isFightActive);
  // Peace: friends pass through each other and fight spotters see nobody yet. Always: a spotter
  // sees only the layer it looks for (a fight spotter never meets the colliders the player spots),
  // and bodies stand on the ground, where the rag-doll limbs land too.
  const struct {
    int a, b;
    bool ignored;
  } layers[] = {{14, 15, true},  {10, 10, true},  {14, 13, true}, {16, 15, true}, {12, 15, true}, {14, 9, true},  {14, 0, true},
                {12, 13, false}, {16, 17, false}, {9, 10, false}, {9, 9, false},  {9, 0, false},  {10, 0, false}, {8, 11, false}};
  for (const auto& l : layers)
    EXPECT_EQ(engine::Physics::GetIgnoreLayerCollision(l.a, l.b), l.ignored) << "layers " << l.a << " and " << l.b;

  game.RunFor(0.2f);
  EXPECT_TRUE(arena.isFightActive);
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(14, 15));
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(10, 10));

  ASSERT_TRUE(game.RunUntil([&] { return Decided(arena); }, 60));
  int friendsLeft = arena.LivingFriends(), zombiesLeft = arena.LivingZombies();
  std::printf("arena: %d friends and %d zombies left\n", friendsLeft, zombiesLeft);
  EXPECT_TRUE((friendsLeft == 0) != (zombiesLeft == 0));
  EXPECT_EQ(arena.outcome, zombiesLeft == 0 ? Arena::Outcome::FriendsWon : Arena::Outcome::ZombiesWon);
  EXPECT_FALSE(arena.isFightActive);
  EXPECT_TRUE(arena.resultText->sceneObject().activeInHierarchy());

  game.RunFor(6);  // every body has sunk, every dead friend is back in the pool
  auto& store = static_cast<engine::MemoryPrefsStore&>(game.prefs());
  EXPECT_TRUE(store.entries().empty()) << store.entries().begin()->first;
}

bool AnyPlaying(const std::vector<engine::AudioSource*>& sources) {
  for (const engine::AudioSource* s : sources)
    if (s->isPlaying()) return true;
  return false;
}

bool AnyPlaying(const std::vector<engine::ParticleEffect*>& effects) {
  for (const engine::ParticleEffect* e : effects)
    if (e->isPlaying()) return true;
  return false;
}

// Shots, blows and groans are heard; bullets fly, both kinds of blood splash and bars float.
TEST(ArenaSceneTest, FightIsHeardAndSeen) {
  test::TestGame game;
  game.Load("Scenes/Arena");
  Arena& arena = ArenaOf(game);
  game::SoundManager& sound = *game::SoundManager::instance;
  game::ObjectPool& pool = *game::ObjectPool::instance;
  bool gun = false, melee = false, zombie = false, bullet = false, friendBlood = false, zombieBlood = false, bars = false;
  game.RunUntil(
      [&] {
        gun |= AnyPlaying(sound.gunSources);
        melee |= AnyPlaying(sound.meleeSources);
        zombie |= AnyPlaying(sound.zombieSources);
        bullet |= AnyPlaying(pool.bulletParticleSystems);
        friendBlood |= pool.bloodParticleSystems[0]->isPlaying();
        zombieBlood |= pool.bloodParticleSystems[1]->isPlaying();
        bars |= !pool.healthBarManager->healthBars.empty();
        return Decided(arena);
      },
      60);
  EXPECT_TRUE(gun);
  EXPECT_TRUE(melee);
  EXPECT_TRUE(zombie);
  EXPECT_TRUE(bullet);
  EXPECT_TRUE(friendBlood);
  EXPECT_TRUE(zombieBlood);
  EXPECT_TRUE(bars);
}

TEST(ArenaSceneTest, ThrownZombieLimbsLieOnTheGround) {
  test::TestGame game;
  game.Load("Scenes/Arena");
  Arena& arena = ArenaOf(game);
  game::Enemy* fallen = nullptr;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        for (auto& group : arena.zombieGroups)
          for (game::Enemy* enemy : group.enemies)
            if (enemy->CurrentStatus() == Status::Dead) fallen = enemy;
        return fallen != nullptr;
      },
      60));
  game.RunFor(2.5f);  // the limbs have landed; the body sinks only after 3 s
  ASSERT_FALSE(fallen->ragDoll.rigidbodies.empty());
  for (engine::Rigidbody* limb : fallen->ragDoll.rigidbodies) {
    glm::vec3 p = limb->transform().position();
    EXPECT_GT(p.y, -0.25f) << limb->sceneObject().name;
    EXPECT_LT(p.y, 2.5f) << limb->sceneObject().name;
    EXPECT_FALSE(limb->isKinematic()) << limb->sceneObject().name;
  }
}

// Living bodies move without gravity, so whatever lifts one leaves it in the air for good, and
// lifts add up fight after fight. A zombie killed against a friend throws its limbs into it: they
// pass through the living and the friend stays on the ground.
TEST(ArenaSceneTest, ThrownLimbsNeverLiftTheLiving) {
  for (float gap : {0.3f, 0.5f, 0.8f}) {
    test::TestGame game;
    game.Load("Scenes/Arena");
    Arena& arena = ArenaOf(game);
    game.Step();
    ASSERT_FALSE(arena.friends.empty());
    ASSERT_FALSE(arena.zombieGroups.empty() || arena.zombieGroups.front().enemies.empty());
    game::Friend& standing = *arena.friends.front();
    game::Enemy& zombie = *arena.zombieGroups.front().enemies.front();
    const glm::vec3 at = standing.transform().position();
    zombie.transform().SetPosition(at + glm::vec3(0, 0, gap));
    game.Step();
    // Hit from beyond the zombie: the body is thrown back into the friend.
    zombie.Damage(zombie.health, at + glm::vec3(0, 1, gap + 1));
    ASSERT_EQ(zombie.CurrentStatus(), Status::Dead);
    float highest = at.y;
    for (int frame = 0; frame < 60; ++frame) {
      game.Step();
      highest = std::max(highest, standing.transform().position().y);
    }
    EXPECT_NEAR(highest, at.y, 0.005f) << "killed " << gap << " m from the friend";
  }
}

TEST(ArenaSceneTest, TapBringsAFreshFight) {
  test::TestGame game;
  game.Load("Scenes/Arena");
  Arena* arena = &ArenaOf(game);
  ASSERT_TRUE(game.RunUntil([&] { return Decided(*arena); }, 60));
  game.Tap("Arena/Tap");
  game.Step(2);
  arena = &ArenaOf(game);
  EXPECT_FALSE(Decided(*arena));
  EXPECT_EQ(arena->LivingFriends(), static_cast<int>(arena->friendSlots.size()));
  int zombies = 0;
  for (auto& group : arena->zombieGroups) zombies += static_cast<int>(group.enemies.size());
  EXPECT_EQ(arena->LivingZombies(), zombies);
  for (game::Friend* f : arena->friends) EXPECT_EQ(f->health, f->startHealth);
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(14, 15));
}

// The tables the fighters read by level cover every level in play: zombies 0 to 5 (models from
// level 1), friends 0 to 3, gun levels 0 to 4 with a gun model, a cap and a gun pitch for each gun
// index; and every zombie level shows a model of its own, larger as the level rises.
TEST(ArenaSceneTest, TablesCoverEveryLevelAndZombieLevelsLookApart) {
  test::TestGame game;
  game.Load("Scenes/Arena");
  game.Step();
  Arena& arena = ArenaOf(game);
  game::Friend& f = *arena.friends.front();
  EXPECT_EQ(f.friendsData.size(), 4u);
  EXPECT_EQ(f.characterHolders.size(), 4u);
  EXPECT_EQ(f.gunsData.size(), 5u);
  EXPECT_EQ(f.gun->GunHolders.size(), 3u);
  EXPECT_EQ(f.Caps->meshRenderers.size(), 3u);
  EXPECT_EQ(game::SoundManager::instance->gunLevelPitches.size(), 3u);

  game::Enemy& zombie = *arena.zombieGroups.front().enemies.front();
  ASSERT_EQ(zombie.enemyDatas.size(), 6u);
  ASSERT_EQ(zombie.characterHolders.size(), 5u);
  std::vector<const engine::Material*> looks;
  float lastScale = 0;
  for (int level = 1; level <= 5; ++level) {
    zombie.SetLevel(level);
    game::CharacterHolder* shown = zombie.characterHolders[static_cast<size_t>(level - 1)];
    EXPECT_TRUE(shown->sceneObject().activeSelf()) << "level " << level;
    EXPECT_EQ(zombie.health, zombie.enemyDatas[static_cast<size_t>(level)]->Health) << "level " << level;
    EXPECT_GT(zombie.health, zombie.enemyDatas[static_cast<size_t>(level - 1)]->Health) << "level " << level;
    for (const engine::Material* m : looks) EXPECT_NE(zombie.regularMaterial, m) << "level " << level;
    looks.push_back(zombie.regularMaterial);
    float scale = shown->transform().localScale.y;
    EXPECT_GT(scale, lastScale) << "level " << level;
    lastScale = scale;
  }
}

TEST(ArenaSceneTest, HeadlessRunPrintsWhichSideWon) {
  std::filesystem::path dir = test::TempDir("zedfield-arena");
  std::filesystem::path out = dir / "out.txt";
  std::string command = std::string(ZF_BINARY_DIR) + "/app/zedfield --scene Arena --headless --seconds 60 --seed 5 --data-dir '" +
                        (dir / "data").string() + "' > '" + out.string() + "' 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(out);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(status, 0) << text;
  bool friends = text.find("debug: arena: the friends won") != std::string::npos;
  bool zombies = text.find("debug: arena: the zombies won") != std::string::npos;
  EXPECT_TRUE(friends != zombies) << text;
  std::filesystem::remove_all(dir);
}

// One friend against one zombie on open ground, through the arena's director and the game's own
// templates and data.
std::string Duel(int friendLevel, int gunLevel, int zombieLevel) {
  return R"({"physicsLayers": "Physics/Layers", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 17, -5], "rotation": [56, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Ground", "scale": [4, 1, 4], "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [10, 1, 10]}]},
    {"template": "Prefabs/ObjectPool", "name": "ObjectPool", "overrides": {".": {"components": {
      "ObjectPool": {"currencySpawnAmount": 0, "friendSpawnAmount": 1, "healthBarSpawnAmount": 2, "mainCameraTransform": "Main Camera"}}}}},
    {"template": "Prefabs/SoundManager", "name": "SoundManager"},
    {"name": "Slot", "position": [0, 0, 0]},
    {"template": "Prefabs/Zombie", "name": "Zombie", "position": [0, 0, 7], "rotation": [0, 180, 0]},
    {"name": "Arena", "components": [{"type": "Arena", "fightStartDelay": 0.5,
      "friendSlots": [{"friendLevel": )" +
         std::to_string(friendLevel) + R"(, "gunLevel": )" + std::to_string(gunLevel) + R"(, "point": "Slot"}],
      "zombieGroups": [{"level": )" +
         std::to_string(zombieLevel) + R"(, "enemies": ["Zombie"]}]}]}]})";
}

double FriendWinRate(int friendLevel, int gunLevel, int zombieLevel, int fights) {
  int wins = 0;
  for (int seed = 1; seed <= fights; ++seed) {
    test::TestGame game({.seed = static_cast<std::uint64_t>(seed)});
    game.Load(Duel(friendLevel, gunLevel, zombieLevel));
    Arena& arena = ArenaOf(game);
    EXPECT_TRUE(game.RunUntil([&] { return Decided(arena); }, 60)) << "seed " << seed;
    wins += arena.outcome == Arena::Outcome::FriendsWon ? 1 : 0;
  }
  return static_cast<double>(wins) / fights;
}

struct Matchup {
  const char* what;
  int friendLevel, gunLevel, zombieLevel;
  int fights;
  double atLeast, atMost;
};

TEST(ArenaSceneTest, DuelWinRatesFollowTheTuning) {
#ifdef __SANITIZE_ADDRESS__
  // The rates are the tuning, the same in every build; the other arena fights run under the
  // sanitizers, and 180 seeded duels there would take minutes.
  GTEST_SKIP() << "the tuning is checked in the plain build";
#endif
  const Matchup matchups[] = {
      {"a level-0 friend with a bat against a level-1 zombie", 0, 1, 1, 100, 0.35, 0.65},
      {"a level-3 friend with a bat against a level-5 zombie", 3, 1, 5, 40, 0.9, 1},
      {"a bare-handed level-3 friend against a level-5 zombie", 3, 0, 5, 40, 0.9, 1},
  };
  for (const Matchup& m : matchups) {
    double rate = FriendWinRate(m.friendLevel, m.gunLevel, m.zombieLevel, m.fights);
    std::printf("duel: %s: the friend wins %.0f%% of %d seeded fights\n", m.what, rate * 100, m.fights);
    EXPECT_GE(rate, m.atLeast) << m.what;
    EXPECT_LE(rate, m.atMost) << m.what;
  }
}

}  // namespace
