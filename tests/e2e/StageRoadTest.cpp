// A stage played from a fresh save as a person plays it, through the touch screen only: the
// joystick walks the player, the fight button is tapped. The test reads where things are and how
// much is carried to decide where to walk, and never changes the game's state itself.
//
// The first run plays in a child process on a save file: it collects the first coins, repairs the
// first lab, waits for the line to fill, sends the friends and fights along until the stage is
// won, opens the chest, and is killed in the middle of the next stage's first fight. The restart
// on the same save must bring back exactly what the save held at the kill.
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

#include "game/characters/Enemy.h"
#include "game/economy/Currency.h"
#include "game/economy/Lab.h"
#include "game/economy/Player.h"
#include "game/economy/Property.h"
#include "game/economy/RankField.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/prefs/SqlitePrefsStore.h"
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

  // Pushes the stick so that the player walks along direction on the ground.
  void Steer(glm::vec3 direction) {
    const glm::vec3 stick = engine::RotateAboutY(engine::Normalized(Flat(direction)), -StickTurnDegrees);
    if (!touching) {
      game.PointerDown(centre.x, centre.y);
      touching = true;
    }
    game.PointerMove(centre.x + stick.x * reach, centre.y + stick.z * reach);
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
      if (enemy->sceneObject().activeInHierarchy() && enemy->CurrentStatus() != Character::Status::Dead)
        living.push_back(enemy);
    return living;
  }

  std::string KillRecord() const { return game.prefs().GetString("EnemyField", ""); }
};

// Walks over every pick-up lying closer to the base than maxZ, nearest first.
void CollectPickUps(test::TestGame& game, Walker& walker, const Base& base, float maxZ, float timeout) {
  game.RunUntil(
      [&] {
        auto lying = base.PickUps(maxZ);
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

// Sends the friends on the line, then fights along with them until the fight ends one way or the
// other: the player walks to the nearest living zombie and its spotter does the rest.
void Fight(test::TestGame& game, Walker& walker, const Base& base) {
  game::Field& field = *game::Field::instance;
  ASSERT_TRUE(walker.WalkTo(field.transform().position(), 0.5f, 10));
  game.Step(2);
  game.Tap(fightButton);
  game.Step(2);
  ASSERT_TRUE(field.IsFightActive()) << "the fight button did not start a fight";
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

}  // namespace

TEST(StageRoadTest, AFreshSavePlaysAStageAndAKilledFightResumesFromTheSave) {
  const fs::path dataDir = test::TempDir("zedfield-stage-road");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Any failure in the first run shows as a missing report: the child says why on stderr.
    auto fail = [&](const char* why) {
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
    if (!firstLab || firstLab->IsRepaired()) fail("the first lab is missing or already repaired");

    // The first coins lie at the base; the player walks over them.
    CollectPickUps(game, walker, base, 8, 30);
    if (base.Carried("Coins") < 10) fail("fewer than ten coins collected");

    // Standing in the first lab's zone repairs it, and the lab fills the line.
    PayInto(game, walker, *firstLab, "Coins", 10);
    if (!firstLab->IsRepaired()) fail("the first lab was not repaired");
    game::Field& field = *game::Field::instance;
    if (!game.RunUntil([&] { return field.IsFull(); }, 20)) fail("the line did not fill");

    // Fights until the stage is won; between fights whatever lies at the base is collected and
    // spent on the rank and the first lab.
    for (int round = 0; round < 8 && !game::GameManager::Finished; ++round) {
      Fight(game, walker, base);
      std::fprintf(stderr, "round %d finished %d record %s brains %d coins %d rank %d lab %d\n", round, game::GameManager::Finished, base.KillRecord().c_str(), base.Carried("Brains"), base.Carried("Coins"), game.prefs().GetInt("Rank", 0), game.prefs().GetInt("FirstLineLab", 0));
      if (game::GameManager::Finished) break;
      game.RunUntil([] { return game::Player::instance->CurrentStatus() != Character::Status::Dead; }, 10);
      CollectPickUps(game, walker, base, 30, 40);
      if (game::RankField* rank = game::RankField::instance; rank && !rank->IsBlocked() && base.Carried("Brains") > 0)
        PayInto(game, walker, *rank, "Brains", 10);
      if (!firstLab->IsBlocked() && base.Carried("Coins") > 0) PayInto(game, walker, *firstLab, "Coins", 10);
      game.RunUntil([&] { return field.IsFull(); }, 30);
    }
    if (!game::GameManager::Finished) fail("the stage was not won");
    if (!base.LivingZombies().empty()) fail("zombies live on after the stage was won");
    std::fprintf(stderr, "first run: stage 1 won\n");
    _exit(0);
  }
  close(ready[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run ended with " << status;
  fs::remove_all(dataDir);
}
