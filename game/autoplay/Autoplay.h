#pragma once
// The bot: plays the game scene as a person does, through the touch screen only. Each frame it
// reads what the screen would show (where the player, the pick-ups, the buildings and the zombies
// are, what is carried, what things cost, how hurt the player is) and picks one thing to do:
// start the game, close a window, fight along, heal, pick up, pay into the building it can best
// afford, send a full line, or walk to the chest of a cleared stage. Its touches go through the
// pointer queue, the way real input comes in, so the game cannot tell it from a finger.
//
// It plugs into the frame as an engine system: it looks at the state the last frame left and its
// touches are delivered in the same frame, as a presented run's touches are.
#include <utility>
#include <vector>

#include "game/autoplay/BalanceLog.h"
#include "game/autoplay/Finger.h"
#include "platform/core/Engine.h"

namespace game {

class Currency;
class Property;

struct AutoplayOptions {
  /// Stop once this level is finished; 0: play on without end.
  int levels = 0;
  /// Seconds of play on one stage after which the bot gives up on it as stuck.
  double stuckSeconds = 15 * 60;
};

class Autoplay : public engine::EngineSystem {
 public:
  explicit Autoplay(AutoplayOptions options = {});

  /// Start of each frame: counts what the last frame did, then touches the screen.
  void BeginFrame() override;
  /// The scene goes: every press is forgotten and the scene's things are looked up anew.
  void SceneUnloading() override;

  /// The asked levels are finished, or a stage is stuck.
  bool Done() const { return done || stuck; }
  /// A stage took longer than the stuck limit; the bot stopped on it.
  bool Stuck() const { return stuck; }
  /// Every stage played, the one under way (or stuck) last.
  const std::vector<StageRecord>& Stages() const { return log.Stages(); }

 private:
  void Play();
  void LookAround();
  bool CloseWindow();
  void FightAlong();
  bool Heal(float share);
  bool PickUp(bool nearZombies);
  bool Pay();
  bool SendLine();
  void WalkTo(glm::vec3 target, float within);
  /// Walks into a paying zone and stands there; steps out and back in when it takes nothing.
  void StandIn(glm::vec3 zone);
  /// A zone given up on in this scene.
  bool Refused(glm::vec3 zone) const;
  void TapObject(const engine::SceneObject& object);
  glm::vec3 PlayerPosition() const;
  float NearestZombie(glm::vec3 from, glm::vec3* position) const;
  /// What one more upgrade of property still costs, and whether the carried amount pays it.
  bool CanComplete(const Property& property) const;

  AutoplayOptions opts;
  Finger finger;
  BalanceLog log;
  bool done = false;
  bool stuck = false;
  int framesInScene = 0;
  float sinceLook = 0;
  std::vector<Property*> properties;
  std::vector<Currency*> pickUps;
  engine::SceneObject* coinShop = nullptr;
  engine::SceneObject* healZone = nullptr;
  /// Set while the player stands healing; cleared at full health.
  bool healing = false;
  /// Seconds stood in a zone without the carried amounts changing, what was carried then, and
  /// the seconds left of stepping out of it.
  float zoneIdle = 0;
  std::pair<int, int> carriedInZone{-1, -1};
  float stepOut = 0;
  /// Stepped out of the zone once since the carried amounts last changed.
  bool steppedOut = false;
  std::vector<glm::vec3> refused;
};

}  // namespace game
