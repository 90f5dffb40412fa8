// A stage played from a fresh save as a person plays it, through the touch screen only: the
// joystick walks the player, the fight button is tapped. The test reads where things are and how
// much is carried to decide where to walk, and never changes the game's state itself.
//
// The first run plays in a child process on a save file: it collects the first coins, repairs the
// first lab, kills a zombie itself and pays its brain into the rank, waits for the line to fill
// and sends the friends, and is killed (SIGKILL) in the middle of that fight, once zombies have
// fallen in it and their brains lie on the ground. The restart on the same save must bring back
// exactly what the save held at the kill; it then plays the stage on to the win, spending what it
// was credited.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Enemy.h"
#include "game/economy/Currency.h"
#include "game/economy/Lab.h"
#include "game/economy/Player.h"
#include "game/economy/Property.h"
#include "game/economy/RankField.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/ui/ItemUI.h"
#include "game/ui/UIManager.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/ui/Text.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using game::Character;

constexpr const char* fightButton = "UI/Game UI/Fight Button";
constexpr const char* propertyKeys[] = {"FirstLineLab", "SecondLineLab", "PowerLab", "Rank"};

// Every component of type T below object, active or not.
template <class T>
void Collect(engine::Transform& object, std::vector<T*>& found) {
  for (T* component : object.sceneObject().GetComponents<T>()) found.push_back(component);
  for (engine::Transform* child : object.Children()) Collect(*child, found);
}

template <class T>
std::vector<T*> All(engine::Scene& scene) {
  std::vector<T*> found;
  for (engine::Transform* root : scene.Roots()) Collect(*root, found);
  return found;
}

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// A finger on the joystick, as a person steers: one touch held while walking, lifted to stand.
class Walker {
 public:
  explicit Walker(test::TestGame& game) : game(game) {}

  glm::vec3 Position() const { return game::Player::instance->transform().position(); }

  // Pushes the stick so that the player walks along direction on the ground: all the way while
  // the goal is far, gently when it is near, so that the player turns onto it instead of circling.
  void Steer(glm::vec3 direction) {
    const float push = reach * std::clamp(glm::length(Flat(direction)) / 1.5f, 0.3f, 1.0f);
    const glm::vec3 stick = engine::RotateAboutY(engine::Normalized(Flat(direction)), -StickTurnDegrees);
    if (!touching) {
      game.PointerDown(centre.x, centre.y);
      touching = true;
    }
    game.PointerMove(centre.x + stick.x * push, centre.y + stick.z * push);
  }

  void Stand() {
    if (!touching) return;
    game.PointerUp(centre.x, centre.y);
    touching = false;
  }

  // Walks until the player is within distance of target on the ground; false when timeout passed.
  bool WalkTo(glm::vec3 target, float distance, float timeout) {
    bool reached = game.RunUntil(
        [&] {
          const glm::vec3 offset = Flat(target - Position());
          if (glm::length(offset) <= distance) return true;
          Steer(offset);
          return false;
        },
        timeout);
    Stand();
    game.Step();
    return reached;
  }

 private:
  // The stick is turned against the camera's view of the field by this much.
  static constexpr float StickTurnDegrees = 25;
  static constexpr float reach = 90;
  test::TestGame& game;
  glm::vec2 centre{540, 420};
  bool touching = false;
};

// What a player sees and reads off the screen, in the words of the game's objects.
struct Base {
  test::TestGame& game;

  game::Property* Find(const std::string& name) const {
    engine::SceneObject* object = game.scene().Find(name);
    return object ? object->GetComponent<game::Property>() : nullptr;
  }
  game::Lab* FirstLab() const { return dynamic_cast<game::Lab*>(Find("FirstLine Lab")); }
  int Carried(const char* kind) const { return game.prefs().GetInt(kind, 0); }

  // Pick-ups lying on the ground that the player can walk over, near the base.
  std::vector<game::Currency*> PickUps(float maxZ) const {
    std::vector<game::Currency*> lying;
    for (game::Currency* currency : All<game::Currency>(game.scene()))
      if (currency->isActivated && currency->sceneObject().activeInHierarchy() && currency->triggerCollider->enabled() &&
          currency->transform().position().z <= maxZ)
        lying.push_back(currency);
    return lying;
  }

  std::vector<game::Enemy*> LivingZombies() const {
    std::vector<game::Enemy*> living;
    for (game::Enemy* enemy : All<game::Enemy>(game.scene()))
      if (enemy->sceneObject().activeInHierarchy() && enemy->CurrentStatus() != Character::Status::Dead) living.push_back(enemy);
    return living;
  }

  std::string KillRecord() const { return game.prefs().GetString("EnemyField", ""); }
};

// Walks over the pick-ups lying closer to the base than maxZ, nearest first. With leaveFarthest
// the one farthest up the field and those around it stay where they lie, out of the player's reach.
void CollectPickUps(test::TestGame& game, Walker& walker, const Base& base, float maxZ, float timeout,
                    bool leaveFarthest = false) {
  constexpr float leftAround = 2;
  game.RunUntil(
      [&] {
        auto lying = base.PickUps(maxZ);
        if (leaveFarthest && !lying.empty()) {
          const glm::vec3 farthest =
              (*std::max_element(lying.begin(), lying.end(),
                                 [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; }))
                  ->transform()
                  .position();
          std::erase_if(lying, [&](auto* c) { return glm::length(Flat(c->transform().position() - farthest)) < leftAround; });
        }
        if (lying.empty()) return true;
        auto nearest = std::min_element(lying.begin(), lying.end(), [&](auto* a, auto* b) {
          return glm::length(Flat(a->transform().position() - walker.Position())) <
                 glm::length(Flat(b->transform().position() - walker.Position()));
        });
        walker.Steer((*nearest)->transform().position() - walker.Position());
        return false;
      },
      timeout);
  walker.Stand();
  game.Step();
}

// Stands still in a property's zone while it takes payments and the player can pay.
void PayInto(test::TestGame& game, Walker& walker, game::Property& property, const char* kind, float timeout) {
  walker.WalkTo(property.transform().position(), 0.5f, 10);
  game.RunUntil([&] { return property.IsBlocked() || game.prefs().GetInt(kind, 0) == 0; }, timeout);
  // The last token is still flying: the upgrade it completes lands when it arrives.
  game.RunFor(1);
}

// Walks onto the field and taps the fight button; true when the fight started.
bool PressFight(test::TestGame& game, Walker& walker) {
  game::Field& field = *game::Field::instance;
  if (!walker.WalkTo(field.transform().position(), 0.5f, 10)) return false;
  game.Step(2);
  game.Tap(fightButton);
  game.Step(2);
  return field.IsFightActive();
}

// The player alone walks up to the nearest zombie and fights until one has fallen and none is
// near; false when none fell in time.
bool Hunt(test::TestGame& game, Walker& walker, const Base& base) {
  constexpr float near = 5;
  const bool fell = game.RunUntil(
      [&] {
        if (game::Player::instance->CurrentStatus() == Character::Status::Dead) {
          walker.Stand();
          return false;
        }
        auto living = base.LivingZombies();
        float nearest = std::numeric_limits<float>::max();
        glm::vec3 toNearest{};
        for (game::Enemy* enemy : living) {
          const glm::vec3 offset = Flat(enemy->transform().position() - walker.Position());
          if (glm::length(offset) < nearest) nearest = glm::length(offset), toNearest = offset;
        }
        if (!base.KillRecord().empty() && nearest > near) return true;
        if (nearest > 1.2f && nearest < std::numeric_limits<float>::max())
          walker.Steer(toNearest);
        else
          walker.Stand();
        return false;
      },
      60);
  walker.Stand();
  game.Step();
  return fell;
}

// Sends the friends on the line, then fights along with them until the fight ends one way or the
// other: the player walks to the nearest living zombie and its spotter does the rest.
void Fight(test::TestGame& game, Walker& walker, const Base& base) {
  game::Field& field = *game::Field::instance;
  ASSERT_TRUE(PressFight(game, walker)) << "the fight button did not start a fight";
  game.RunUntil(
      [&] {
        if (!field.IsFightActive()) return true;
        if (game::Player::instance->CurrentStatus() == Character::Status::Dead) {
          walker.Stand();
          return false;
        }
        auto living = base.LivingZombies();
        if (living.empty()) return false;
        auto nearest = std::min_element(living.begin(), living.end(), [&](auto* a, auto* b) {
          return glm::length(Flat(a->transform().position() - walker.Position())) <
                 glm::length(Flat(b->transform().position() - walker.Position()));
        });
        const glm::vec3 offset = Flat((*nearest)->transform().position() - walker.Position());
        if (glm::length(offset) > 1.2f)
          walker.Steer(offset);
        else
          walker.Stand();
        return false;
      },
      120);
  walker.Stand();
  game.Step();
}

// What the save held when the first run was killed.
struct Saved {
  std::string killRecord;
  std::map<std::string, int> ints;
};

Saved ReadSave(const fs::path& dataDir) {
  engine::SqlitePrefsStore store(engine::SqlitePrefsStore::FileIn(dataDir));
  Saved saved{store.GetString("EnemyField", ""), {}};
  for (const char* key : {"Brains", "Coins", "DroppedBrains", "DroppedCoins", "LevelFirstStart"})
    saved.ints[key] = store.GetInt(key, -1);
  for (const char* key : propertyKeys) saved.ints[key] = store.GetInt(key, 0);
  return saved;
}

// The first run, in the child process: it never returns. It writes one byte to ready in the
// middle of its fight and plays on until it is killed; it exits with 2 when the road breaks.
[[noreturn]] void FirstRun(const fs::path& dataDir, int ready) {
  auto fail = [](const char* why) {
    std::fprintf(stderr, "first run: %s\n", why);
    _exit(2);
  };
  test::TestGameOptions options;
  options.dataDir = dataDir;
  options.memoryStore = false;
  test::TestGame game(options);
  game.Load("Scenes/Game");
  game.Step(40);
  Walker walker(game);
  Base base{game};
  game::Lab* firstLab = base.FirstLab();
  if (!firstLab || firstLab->IsRepaired() || base.Carried("Coins") != 0) fail("the save is not fresh");

  // The first coins lie at the base; the player walks over them. Some may lie in the first lab's
  // zone, where the player standing still already pays.
  CollectPickUps(game, walker, base, 8, 30);
  if (base.Carried("Coins") + firstLab->Bank() != 10) fail("the ten coins were not collected");

  // Standing in the first lab's zone repairs it, and the lab fills the line.
  PayInto(game, walker, *firstLab, "Coins", 10);
  if (!firstLab->IsRepaired()) fail("the first lab was not repaired");
  game::Field& field = *game::Field::instance;
  if (!game.RunUntil([&] { return field.IsFull(); }, 20)) fail("the line did not fill");

  // Before the friends go, the player walks up to the zombies and kills one, collects its brain
  // and pays it into the rank.
  if (!Hunt(game, walker, base)) fail("the player killed no zombie");
  CollectPickUps(game, walker, base, 30, 60);
  if (base.Carried("Brains") == 0) fail("no brain was collected");
  PayInto(game, walker, *game::RankField::instance, "Brains", 10);
  if (game.prefs().GetInt("Rank", 0) == 0) fail("the rank holds no payment");

  // The fight button sends the friends; the player waits at the base, and the run is killed once
  // zombies have fallen and their brains lie on the ground while the fight goes on.
  if (!game.RunUntil([&] { return field.IsFull(); }, 30)) fail("the line did not fill again");
  if (!PressFight(game, walker)) fail("the fight button did not start a fight");
  walker.WalkTo({0, 0, 0}, 0.5f, 10);
  const std::string recordBefore = base.KillRecord();
  const bool midFight = game.RunUntil(
      [&] { return !field.IsFightActive() || (base.KillRecord() != recordBefore && !base.PickUps(30).empty()); }, 60);
  if (!midFight || !field.IsFightActive()) fail("the fight ended before a zombie fell in it");
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) fail("the report could not be written");
  while (true) game.Step();
}

}  // namespace

// The save folder of one test, removed however the test ends.
struct SaveFolder {
  fs::path path = test::TempDir("zedfield-stage-road");
  ~SaveFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(StageRoadTest, AFreshSavePlaysAStageAndAKilledFightResumesFromTheSave) {
  const SaveFolder folder;
  const fs::path& dataDir = folder.path;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    FirstRun(dataDir, ready[1]);
  }
  close(ready[1]);
  char byte = 0;
  const bool reported = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (reported) kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(reported) << "the first run ended before its fight was under way, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  const Saved saved = ReadSave(dataDir);
  // The save the kill left: a stage half fought, pick-ups on the ground, the first lab repaired,
  // a payment towards the next rank.
  ASSERT_FALSE(saved.killRecord.empty());
  ASSERT_GT(saved.ints.at("DroppedBrains") + saved.ints.at("DroppedCoins"), 0);
  ASSERT_EQ(saved.ints.at("FirstLineLab") / 1000000, 1);
  ASSERT_GT(saved.ints.at("Rank") % 1000000, 0);
  EXPECT_EQ(saved.ints.at("LevelFirstStart"), 0);

  {
    test::TestGameOptions options;
    options.dataDir = dataDir;
    options.memoryStore = false;
    test::TestGame game(options);
    game.Load("Scenes/Game");
    game.Step(5);
    Base base{game};

    // The same zombies are gone, and only they.
    std::string record;
    int dead = 0;
    const auto& units = game::EnemyField::instance->startEnemyUnits;
    for (size_t u = 0; u < units.size(); ++u)
      for (size_t e = 0; e < units[u]->StartEnemies.size(); ++e) {
        const game::Enemy* enemy = units[u]->StartEnemies[e];
        const bool gone = !enemy->sceneObject().activeInHierarchy() || enemy->CurrentStatus() == Character::Status::Dead;
        if (gone) {
          record += std::to_string(u) + ":" + std::to_string(e) + ";";
          ++dead;
        }
      }
    EXPECT_EQ(record, saved.killRecord);
    EXPECT_EQ(static_cast<int>(base.LivingZombies().size()) + dead, 5);

    // What lay on the ground is carried now, and nothing lies there any more.
    EXPECT_EQ(base.Carried("Brains"), saved.ints.at("Brains") + saved.ints.at("DroppedBrains"));
    EXPECT_EQ(base.Carried("Coins"), saved.ints.at("Coins") + saved.ints.at("DroppedCoins"));
    EXPECT_EQ(game.prefs().GetInt("DroppedBrains", -1), 0);
    EXPECT_EQ(game.prefs().GetInt("DroppedCoins", -1), 0);
    EXPECT_TRUE(base.PickUps(std::numeric_limits<float>::max()).empty());

    // Every property keeps its level and its payment.
    for (const char* name : {"FirstLine Lab", "SecondLine Lab", "Power Lab", "Rank Field"}) {
      SCOPED_TRACE(name);
      game::Property* property = base.Find(name);
      ASSERT_NE(property, nullptr);
      const int value = saved.ints.at(property->PropertyName);
      EXPECT_EQ(game.prefs().GetInt(property->PropertyName, 0), value);
      if (!property->sceneObject().activeSelf()) continue;  // not built on this level
      EXPECT_EQ(property->PropertyLevel(), value / 1000000);
      EXPECT_EQ(property->Bank(), value % 1000000);
    }
    EXPECT_TRUE(base.FirstLab()->IsRepaired());

    // The restarted game plays on: the credited brains buy rank, the line fills again, and the
    // player fights along until the stage is won.
    Walker walker(game);
    game::Field& field = *game::Field::instance;
    game::RankField& rank = *game::RankField::instance;
    const int rankBefore = game.prefs().GetInt("Rank", 0);
    PayInto(game, walker, rank, "Brains", 10);
    EXPECT_GT(game.prefs().GetInt("Rank", 0), rankBefore);
    for (int round = 0; round < 6 && !game::GameManager::Finished; ++round) {
      ASSERT_TRUE(game.RunUntil([&] { return field.IsFull(); }, 30)) << "the line did not fill again";
      Fight(game, walker, base);
      if (game::GameManager::Finished) break;
      game.RunUntil([] { return game::Player::instance->CurrentStatus() != Character::Status::Dead; }, 10);
      CollectPickUps(game, walker, base, 30, 40);
    }
    EXPECT_TRUE(game::GameManager::Finished) << "the stage was not won";
    EXPECT_TRUE(base.LivingZombies().empty());
    EXPECT_EQ(base.KillRecord(), "0:0;0:1;1:0;1:1;1:2;");
  }
}

// A stage whose every zombie is recorded dead resumes at the open chest: the player walks in, the
// reward rises and is named on the item panel, and the next stage is saved.
TEST(StageRoadTest, ResumedAtTheOpenChestTheRewardIsNamedAndTheNextStageIsSaved) {
  using Extra::Prefs::PlayerPrefsExtra;
  game::GameManager::ResetStatics();
  test::TestGame game;
  PlayerPrefsExtra::SetString("EnemyField", "0:0;0:1;1:0;1:1;1:2;");
  game.Load("Scenes/Game");
  game.Step();
  ASSERT_TRUE(game::GameManager::Finished) << "the recorded kills did not finish the stage at load";
  ASSERT_NE(game::Finish::instance, nullptr);

  Walker walker(game);
  const glm::vec3 chest = game::Finish::instance->transform().position();
  game::ItemUI& panel = *game::UIManager::instance->ItemUI;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        walker.Steer(chest - walker.Position());
        return panel.sceneObject().activeSelf();
      },
      60))
      << "the chest never opened; the player stands at " << walker.Position().x << ", " << walker.Position().z;
  walker.Stand();
  EXPECT_EQ(panel.itemText->text, "BLUE GEM");
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 1), 2);
  EXPECT_FALSE(PlayerPrefsExtra::HasKey("EnemyField"));
}
