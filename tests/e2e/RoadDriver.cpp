/*
 * Plays the stage road by reading the scene and turning what it finds into finger events. The
 * larger moves build on each other: PlayStage repeats collecting, spending and fighting, and these
 * walk through Steer and Stand. Movement happens inside the predicate given to RunUntil, which
 * looks at the scene afresh, moves the finger and returns true once the goal is met. Moves that
 * steer end by lifting the finger and stepping the game, so the next one starts with no touch
 * held.
 */
#include "tests/e2e/RoadDriver.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "game/characters/Enemy.h"
#include "game/economy/Currency.h"
#include "game/economy/Lab.h"
#include "game/economy/Player.h"
#include "game/economy/Property.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace e2e {

namespace {

using game::Character;

// Every component of type T below object, active or not.
template <class T>
void Collect(engine::Transform& object, std::vector<T*>& found) {
  // Depth first: an object's own components come before those of its children, so the order
  // follows the scene tree.
  for (T* component : object.sceneObject().GetComponents<T>()) found.push_back(component);
  for (engine::Transform* child : object.Children()) Collect(*child, found);
}

template <class T>
std::vector<T*> All(engine::Scene& scene) {
  std::vector<T*> found;
  for (engine::Transform* root : scene.Roots()) Collect(*root, found);
  return found;
}

// Drops the height, so that distances and directions are measured on the ground alone.
glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

float GroundDistance(glm::vec3 a, glm::vec3 b) { return glm::length(Flat(a - b)); }

bool PlayerDead() { return game::Player::instance->CurrentStatus() == Character::Status::Dead; }

// The living zombie nearest to position, or null.
game::Enemy* Nearest(const std::vector<game::Enemy*>& living, glm::vec3 position) {
  // On an empty list min_element returns end, which becomes null below.
  auto nearest = std::min_element(living.begin(), living.end(), [&](auto* a, auto* b) {
    return GroundDistance(a->transform().position(), position) < GroundDistance(b->transform().position(), position);
  });
  return nearest == living.end() ? nullptr : *nearest;
}

}  // namespace

std::vector<std::uint64_t> RoadDriver::Seeds() {
  // A sanitizer build runs several times slower: one seed there, three in the plain build.
#ifdef __SANITIZE_ADDRESS__
  std::uint64_t first = 1, last = 1;
#else
  std::uint64_t first = 1, last = 3;
#endif
  // A variable that does not parse leaves the defaults standing. "4-6" gives seeds 4, 5 and 6,
  // both ends included; a first above last gives no seeds at all.
  if (const char* range = std::getenv("ZF_ROAD_SEEDS")) std::sscanf(range, "%" SCNu64 "-%" SCNu64, &first, &last);
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
  return seeds;
}

glm::vec3 RoadDriver::Position() const { return game::Player::instance->transform().position(); }

// Null covers both a missing object and an object without a Property, so callers need one check.
game::Property* RoadDriver::Find(const std::string& name) const {
  engine::SceneObject* object = game.scene().Find(name);
  return object ? object->GetComponent<game::Property>() : nullptr;
}

// The cast passes a null from Find on, and also gives null when the property is not a Lab.
game::Lab* RoadDriver::FirstLab() const { return dynamic_cast<game::Lab*>(Find("FirstLine Lab")); }

int RoadDriver::Carried(const char* kind) const { return game.prefs().GetInt(kind, 0); }

std::vector<game::Currency*> RoadDriver::PickUps(float maxZ) const {
  std::vector<game::Currency*> lying;
  // All returns inactive objects too, so each condition is checked here: a pick-up that is not
  // activated, is hidden or has its trigger off is no goal to walk to.
  for (game::Currency* currency : All<game::Currency>(game.scene()))
    if (currency->isActivated && currency->sceneObject().activeInHierarchy() && currency->triggerCollider->enabled() &&
        currency->transform().position().z <= maxZ)
      lying.push_back(currency);
  return lying;
}

std::vector<game::Enemy*> RoadDriver::LivingZombies() const {
  std::vector<game::Enemy*> living;
  for (game::Enemy* enemy : All<game::Enemy>(game.scene()))
    if (enemy->sceneObject().activeInHierarchy() && enemy->CurrentStatus() != Character::Status::Dead) living.push_back(enemy);
  return living;
}

// Dead and inactive zombies stay in the lists, because their positions are the numbers GoneZombies
// writes.
std::vector<std::vector<game::Enemy*>> RoadDriver::StageZombies() const {
  std::vector<std::vector<game::Enemy*>> units;
  for (const game::EnemyUnit* unit : game::EnemyField::instance->startEnemyUnits) units.push_back(unit->StartEnemies);
  return units;
}

// Writes "unit:enemy;" for each zombie that is inactive or dead, counting from 0. With the third
// of the first unit and the first of the second gone, the result is "0:2;1:0;". RoadSave compares
// this text with the saved record as a whole, so order and separators matter.
std::string RoadDriver::GoneZombies() const {
  std::string record;
  const auto units = StageZombies();
  for (size_t u = 0; u < units.size(); ++u)
    for (size_t e = 0; e < units[u].size(); ++e) {
      const game::Enemy* enemy = units[u][e];
      if (!enemy->sceneObject().activeInHierarchy() || enemy->CurrentStatus() == Character::Status::Dead)
        record += std::to_string(u) + ":" + std::to_string(e) + ";";
    }
  return record;
}

std::string RoadDriver::KillRecord() const { return game.prefs().GetString("EnemyField", ""); }

void RoadDriver::Steer(glm::vec3 direction) {
  // The push grows with the distance left: 3 units give the full 90, 0.75 gives 45, and below 0.45
  // it stays at 27 so that the stick still moves the player.
  const float push = reach * std::clamp(glm::length(Flat(direction)) / 1.5f, 0.3f, 1.0f);
  const glm::vec3 stick = engine::RotateAboutY(engine::Normalized(Flat(direction)), -StickTurnDegrees);
  // A finger held down while the joystick was locked steers nothing after it is unlocked: the
  // player lifts it and touches again.
  if (touching && !game::Joystick::isPressed) Stand();
  if (!touching) {
    game.PointerDown(centre.x, centre.y);
    touching = true;
  }
  // The ground's x and z become the screen's x and y, measured from where the finger went down.
  game.PointerMove(centre.x + stick.x * push, centre.y + stick.z * push);
}

void RoadDriver::Stand() {
  // Makes a second call harmless: no pointer up is sent without a pointer down before it.
  if (!touching) return;
  game.PointerUp(centre.x, centre.y);
  touching = false;
}

// The offset is taken anew at each check, so the player is steered back on course after being
// pushed aside. The finger is lifted on a timeout as well.
bool RoadDriver::WalkTo(glm::vec3 target, float distance, float timeout) {
  const bool reached = game.RunUntil(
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

void RoadDriver::CollectPickUps(float maxZ, float timeout, bool leaveFarthest) {
  constexpr float leftAround = 2;
  game.RunUntil(
      [&] {
        // A dead player cannot collect: the finger is lifted and the wait goes on, within the same
        // timeout.
        if (PlayerDead()) {
          Stand();
          return false;
        }
        auto lying = PickUps(maxZ);
        if (leaveFarthest && !lying.empty()) {
          const glm::vec3 farthest =
              (*std::max_element(lying.begin(), lying.end(),
                                 [](auto* a, auto* b) { return a->transform().position().z < b->transform().position().z; }))
                  ->transform()
                  .position();
          // The farthest pick-up is at distance 0 from itself, so it is dropped from the goals
          // too. A single pick-up therefore leaves the list empty and ends the walk at once.
          std::erase_if(lying, [&](auto* c) { return GroundDistance(c->transform().position(), farthest) < leftAround; });
        }
        if (lying.empty()) return true;
        auto nearest = std::min_element(lying.begin(), lying.end(), [&](auto* a, auto* b) {
          return GroundDistance(a->transform().position(), Position()) < GroundDistance(b->transform().position(), Position());
        });
        Steer((*nearest)->transform().position() - Position());
        return false;
      },
      timeout);
  Stand();
  game.Step();
}

// Ends when the property is blocked, when nothing of that kind is carried any more, or at the
// timeout.
void RoadDriver::PayInto(game::Property& property, const char* kind, float timeout) {
  WalkTo(property.transform().position(), 0.5f, 10);
  game.RunUntil([&] { return property.IsBlocked() || Carried(kind) == 0; }, timeout);
  // The last token is still flying: the upgrade it completes lands when it arrives.
  game.RunFor(1);
}

void RoadDriver::Spend() {
  for (const char* name : PropertyObjects) {
    game::Property* property = Find(name);
    // These checks must come before the level is used as an index into Upgrades below.
    if (!property || !property->sceneObject().activeInHierarchy() || property->IsBlocked() || property->PropertyLevel() < 0)
      continue;
    // The current level's upgrade decides the currency. Properties are served in list order, so a
    // later one taking the same currency gets what the earlier ones left.
    const char* kind = Data::CurrencyName(property->PropertyData->Upgrades[property->PropertyLevel()].currency);
    if (Carried(kind) > 0) PayInto(*property, kind, 20);
  }
}

bool RoadDriver::PressFight() {
  game::Field& field = *game::Field::instance;
  if (!WalkTo(field.transform().position(), 0.5f, 10)) return false;
  game.Step(2);
  game.Tap(FightButton);
  game.Step(2);
  return field.IsFightActive();
}

bool RoadDriver::Hunt() {
  constexpr float near = 5;
  const bool fell = game.RunUntil(
      [&] {
        if (PlayerDead()) {
          Stand();
          return false;
        }
        game::Enemy* nearest = Nearest(LivingZombies(), Position());
        const float distance =
            nearest ? GroundDistance(nearest->transform().position(), Position()) : std::numeric_limits<float>::max();
        // Needs a recorded kill and no living zombie within 5. With none left alive the distance
        // is the largest float, so the record alone decides.
        if (!KillRecord().empty() && distance > near) return true;
        // Within 1.2 the player stops walking and stands to fight.
        if (nearest && distance > 1.2f)
          Steer(nearest->transform().position() - Position());
        else
          Stand();
        return false;
      },
      60);
  Stand();
  game.Step();
  return fell;
}

// The result tells whether the fight started, not who won; PlayStage reads Finished for that.
bool RoadDriver::Fight(bool fightAlong) {
  game::Field& field = *game::Field::instance;
  if (!PressFight()) return false;
  if (!fightAlong) WalkTo({0, 0, 0}, 0.5f, 10);
  game.RunUntil(
      [&] {
        if (!field.IsFightActive()) return true;
        // Null makes the player stand still, both when dead and when waiting at the base.
        game::Enemy* nearest = PlayerDead() || !fightAlong ? nullptr : Nearest(LivingZombies(), Position());
        if (nearest && GroundDistance(nearest->transform().position(), Position()) > 1.2f)
          Steer(nearest->transform().position() - Position());
        else
          Stand();
        return false;
      },
      120);
  Stand();
  game.Step();
  return true;
}

bool RoadDriver::PlayStage(bool fightAlong, int rounds) {
  for (int round = 0; round < rounds && !game::GameManager::Finished; ++round) {
    CollectPickUps(30, 40);
    Spend();
    game::Field& field = *game::Field::instance;
    // A win can also end this wait, so Finished is tested again before a new fight is begun.
    if (!game.RunUntil([&] { return field.IsFull() || game::GameManager::Finished; }, 30)) return false;
    if (game::GameManager::Finished) break;
    if (!Fight(fightAlong)) return false;
    // After a lost round the next one must not start before the player is alive again.
    game.RunUntil([] { return !PlayerDead(); }, 10);
  }
  return game::GameManager::Finished;
}

void RoadDriver::ReadyForTheChest() {
  game.RunUntil([] { return !PlayerDead(); }, 10);
  CollectPickUps(30, 40);
  Spend();
}

// Steers at the chest's centre with no stopping distance, until the chest itself reports the
// change.
bool RoadDriver::EnterChest(float timeout) {
  game::Finish& chest = *game::Finish::instance;
  const bool opened = game.RunUntil(
      [&] {
        if (chest.IsTimeToHideTutorial()) return true;
        Steer(chest.transform().position() - Position());
        return false;
      },
      timeout);
  Stand();
  game.Step();
  return opened;
}

bool RoadDriver::AwaitNextStage(float timeout) {
  // Finished holds from the win until the reload's game manager clears it.
  const bool reloaded = game.RunUntil([] { return !game::GameManager::Finished; }, timeout);
  // Gives the reloaded scene some frames before callers look up its objects.
  game.Step(5);
  return reloaded;
}

}  // namespace e2e
