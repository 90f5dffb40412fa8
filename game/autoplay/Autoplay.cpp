#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/Enemy.h"
#include "game/economy/Currency.h"
#include "game/economy/Player.h"
#include "game/economy/Property.h"
#include "game/economy/RankField.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

using Extra::Prefs::PlayerPrefsExtra;

constexpr const char* FightButtonPath = "UI/Game UI/Fight Button";
constexpr const char* WindowClosePaths[] = {"UI/Settings Window/Close"};
// How often the scene's pick-ups and buildings are looked up again, in seconds of play.
constexpr float LookInterval = 0.25f;
// Close enough to stand: in a zone, on a pick-up, beside a zombie.
constexpr float InZone = 0.5f;
constexpr float BesideZombie = 1.2f;
// Pick-ups this close to a living zombie wait for a fight, in peace.
constexpr float ZombieReach = 7;
// A zone that takes nothing from a player standing in it for this long is left and entered again,
// as a person steps out and back in when a building does not react.
constexpr float ZoneIdleSeconds = 3;
constexpr float StepOutSeconds = 0.8f;
// Health shares: below the first the player goes to heal in peace, below the second it leaves a
// fight for the heal zone.
constexpr float HealInPeace = 0.7f;
constexpr float HealInFight = 0.5f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0, v.z}; }

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(Flat(a - b)); }

bool Living(const Character& character) {
  return character.sceneObject().activeInHierarchy() && character.CurrentStatus() != Character::Status::Dead;
}

}  // namespace

Autoplay::Autoplay(AutoplayOptions options) : opts(options) {}

void Autoplay::SceneUnloading() {
  finger.Forget();
  log.SceneLoaded();
  framesInScene = 0;
  properties.clear();
  pickUps.clear();
  coinShop = healZone = nullptr;
  healing = false;
  refused.clear();
  steppedOut = false;
  stepOut = 0;
}

void Autoplay::BeginFrame() {
  if (Done()) {
    finger.Lift();
    return;
  }
  // A scene's first frames run its Start: the bot looks once everything has read its save.
  if (++framesInScene < 3 || !GameManager::instance || !Player::instance || !Field::instance) return;
  log.Observe(engine::Time::deltaTime());
  const StageRecord& stage = log.Stages().back();
  if (opts.levels > 0 && log.SavedLevel() > opts.levels) {
    done = true;
  } else if (stage.seconds > opts.stuckSeconds) {
    stuck = true;
  }
  if (Done()) {
    finger.Lift();
    return;
  }
  sinceLook += engine::Time::deltaTime();
  if (sinceLook >= LookInterval || properties.empty()) LookAround();
  Play();
}

void Autoplay::LookAround() {
  sinceLook = 0;
  properties.clear();
  pickUps.clear();
  engine::Scene& scene = engine::Engine::Current().scene();
  scene.ForEachLive([&](engine::Component& component) {
    if (auto* property = dynamic_cast<Property*>(&component))
      properties.push_back(property);
    else if (auto* currency = dynamic_cast<Currency*>(&component))
      pickUps.push_back(currency);
  });
  coinShop = scene.FindWithTag("CoinShop");
  healZone = scene.FindWithTag("HealZone");
}

glm::vec3 Autoplay::PlayerPosition() const { return Player::instance->transform().position(); }

float Autoplay::NearestZombie(glm::vec3 from, glm::vec3* position) const {
  float nearest = std::numeric_limits<float>::max();
  if (!EnemyField::instance) return nearest;
  for (const EnemyUnit* unit : EnemyField::instance->enemyUnits)
    for (const Enemy* enemy : unit->Enemies)
      if (Living(*enemy) && Distance(enemy->transform().position(), from) < nearest) {
        nearest = Distance(enemy->transform().position(), from);
        if (position) *position = enemy->transform().position();
      }
  return nearest;
}

void Autoplay::WalkTo(glm::vec3 target, float within) {
  const glm::vec3 offset = Flat(target - PlayerPosition());
  if (glm::length(offset) <= within)
    finger.Lift();
  else
    finger.Steer(offset);
}

bool Autoplay::Refused(glm::vec3 zone) const {
  return std::any_of(refused.begin(), refused.end(), [&](glm::vec3 r) { return Distance(r, zone) < InZone; });
}

void Autoplay::StandIn(glm::vec3 zone) {
  const float dt = engine::Time::deltaTime();
  if (stepOut > 0) {
    stepOut -= dt;
    // Towards the field in the middle of the base, fully pushed, far enough to leave any zone.
    finger.Steer(engine::Normalized(Flat(Field::instance->transform().position() - zone)) * 3.0f);
    return;
  }
  const std::pair<int, int> carried{PlayerPrefsExtra::GetInt("Brains", 0), PlayerPrefsExtra::GetInt("Coins", 0)};
  if (Distance(PlayerPosition(), zone) > InZone || carried != carriedInZone) {
    if (carried != carriedInZone) steppedOut = false;
    zoneIdle = 0;
    carriedInZone = carried;
  } else if ((zoneIdle += dt) > ZoneIdleSeconds) {
    zoneIdle = 0;
    // Once stepping out and in again did not help, the zone is given up for this stage.
    if (steppedOut) refused.push_back(zone);
    steppedOut = !steppedOut;
    stepOut = steppedOut ? StepOutSeconds : 0;
  }
  WalkTo(zone, InZone);
}

void Autoplay::TapObject(const engine::SceneObject& object) {
  if (const auto* rect = object.GetComponent<engine::RectTransform>()) finger.Tap(rect->ScreenRect().center());
}

void Autoplay::Play() {
  const Player& player = *Player::instance;
  const bool joystickShown = Joystick::instance && Joystick::instance->sceneObject().activeInHierarchy();
  if (CloseWindow()) return;
  if (!GameManager::Started) {
    // The start screen: one touch anywhere below starts the game.
    if (!joystickShown) return;
    finger.Steer({0, 0, 1});
    finger.Lift();
    return;
  }
  if (player.CurrentStatus() == Character::Status::Dead || !joystickShown) {
    healing = false;
    finger.Lift();
    return;
  }
  const Field& field = *Field::instance;
  if (field.IsFightActive()) {
    if (!Heal(HealInFight)) FightAlong();
    return;
  }
  if (Heal(HealInPeace)) return;
  if (GameManager::Finished) {
    // A cleared stage: what lies around is worth taking, the rank takes what it can (the level's
    // last chest waits for that), then the chest.
    if (PickUp(true) || Pay()) return;
    if (Finish::instance) WalkTo(Finish::instance->transform().position(), 0);
    return;
  }
  if (PickUp(false) || Pay() || SendLine()) return;
  // Nothing to do yet: wait on the field for the line to fill.
  WalkTo(field.transform().position(), 1.5f);
}

bool Autoplay::CloseWindow() {
  engine::Scene& scene = engine::Engine::Current().scene();
  for (const char* path : WindowClosePaths)
    if (engine::SceneObject* close = scene.Find(path); close && close->activeInHierarchy()) {
      finger.Lift();
      TapObject(*close);
      return true;
    }
  return false;
}

void Autoplay::FightAlong() {
  glm::vec3 zombie{};
  if (NearestZombie(PlayerPosition(), &zombie) == std::numeric_limits<float>::max()) {
    finger.Lift();
    return;
  }
  WalkTo(zombie, BesideZombie);
}

bool Autoplay::Heal(float share) {
  const Player& player = *Player::instance;
  if (!healZone || player.startHealth <= 0) return false;
  if (player.health >= player.startHealth) healing = false;
  if (player.health < player.startHealth * share) healing = true;
  if (!healing) return false;
  WalkTo(healZone->transform.position(), InZone);
  return true;
}

bool Autoplay::PickUp(bool nearZombies) {
  const glm::vec3 at = PlayerPosition();
  const Currency* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const Currency* currency : pickUps) {
    if (!currency->isActivated || !currency->sceneObject().activeInHierarchy() || !currency->triggerCollider ||
        !currency->triggerCollider->enabled())
      continue;
    const glm::vec3 where = currency->transform().position();
    if (!nearZombies && NearestZombie(where, nullptr) < ZombieReach) continue;
    if (Distance(where, at) < best) best = Distance(where, at), nearest = currency;
  }
  if (!nearest) return false;
  finger.Steer(nearest->transform().position() - at);
  return true;
}

bool Autoplay::CanComplete(const Property& property) const {
  if (!property.sceneObject().activeInHierarchy() || property.IsBlocked() || !property.PropertyData) return false;
  const int level = property.PropertyLevel();
  const auto& upgrades = property.PropertyData->Upgrades;
  if (level < 0 || level >= static_cast<int>(upgrades.size()) || upgrades[level].unlockLevel > GameManager::Level) return false;
  const int carried = PlayerPrefsExtra::GetInt(Data::CurrencyName(upgrades[level].currency), 0);
  return carried > 0 && carried >= property.UpgradePrice() - property.Bank();
}

bool Autoplay::Pay() {
  // The building whose next upgrade the carried amount completes for the least; at the level's
  // end the rank takes whatever brains there are, since the last chest waits for it.
  const Property* best = nullptr;
  int cheapest = std::numeric_limits<int>::max();
  for (const Property* property : properties) {
    const int rest = property->UpgradePrice() - property->Bank();
    if (CanComplete(*property) && rest < cheapest && !Refused(property->transform().position())) cheapest = rest, best = property;
  }
  const RankField* rank = RankField::instance;
  if (!best && GameManager::Finished && Finish::IsFinalStage() && rank && !rank->IsBlocked() &&
      PlayerPrefsExtra::GetInt("Brains", 0) > 0 && !Refused(rank->transform().position()))
    best = rank;
  if (best) {
    StandIn(best->transform().position());
    return true;
  }
  // Brains no building takes any more become coins in the shop.
  if (coinShop && coinShop->activeInHierarchy() && PlayerPrefsExtra::GetInt("Brains", 0) > 0 &&
      !Refused(coinShop->transform.position())) {
    StandIn(coinShop->transform.position());
    return true;
  }
  return false;
}

bool Autoplay::SendLine() {
  const Field& field = *Field::instance;
  if (!field.IsFull() || field.lineFriends.empty()) return false;
  // The button shows while the player stands in the field; the line's friends may stand in the
  // way of its centre, so the bot taps as soon as it shows.
  engine::SceneObject* button = engine::Engine::Current().scene().Find(FightButtonPath);
  if (button && button->activeInHierarchy()) {
    finger.Lift();
    TapObject(*button);
  } else {
    WalkTo(field.transform().position(), InZone);
  }
  return true;
}

}  // namespace game
