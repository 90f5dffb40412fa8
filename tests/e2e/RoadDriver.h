#pragma once
// A person playing the stage road through the touch screen only: a finger on the joystick walks
// the player, taps press the buttons. The driver reads where things are and how much is carried
// to decide where to walk, and never changes the game's state itself.
//
// Everything it holds is the finger: every game object is looked up again at each use, so one
// driver plays on across the scene reload at the end of a stage.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "tests/support/TestGame.h"

namespace game {
class Currency;
class Enemy;
class Lab;
class Property;
}  // namespace game

namespace e2e {

class RoadDriver {
 public:
  /// The properties of the base by scene name, labs first, the rank field last.
  static constexpr const char* PropertyObjects[] = {"FirstLine Lab", "SecondLine Lab", "Power Lab", "Rank Field"};
  static constexpr const char* FightButton = "UI/Game UI/Fight Button";

  explicit RoadDriver(test::TestGame& game) : game(game) {}

  /// The seeds the road tests play with: 1, 2 and 3, or the range "first-last" in the variable
  /// ZF_ROAD_SEEDS, to try a road on many more.
  static std::vector<std::uint64_t> Seeds();

  // What the player sees and reads off the screen.

  glm::vec3 Position() const;
  /// The property on the scene object of that name, or null.
  game::Property* Find(const std::string& name) const;
  game::Lab* FirstLab() const;
  /// The carried amount of a currency ("Brains", "Coins").
  int Carried(const char* kind) const;
  /// Pick-ups lying on the ground that the player can walk over, closer to the base than maxZ.
  std::vector<game::Currency*> PickUps(float maxZ) const;
  std::vector<game::Enemy*> LivingZombies() const;
  /// The zombies of the placed stage, unit by unit, as the kill record numbers them.
  std::vector<std::vector<game::Enemy*>> StageZombies() const;
  /// The kill record the zombies on the field show: every one that is gone, in record order.
  std::string GoneZombies() const;
  std::string KillRecord() const;

  // The finger on the joystick.

  /// Pushes the stick so that the player walks along direction on the ground: all the way while
  /// the goal is far, gently when it is near, so that the player turns onto it instead of circling.
  void Steer(glm::vec3 direction);
  /// Lifts the finger.
  void Stand();
  /// Walks until the player is within distance of target on the ground; false when timeout passed.
  bool WalkTo(glm::vec3 target, float distance, float timeout);

  // What the player does on the road.

  /// Walks over the pick-ups lying closer to the base than maxZ, nearest first. With
  /// leaveFarthest the one farthest up the field and those around it stay where they lie.
  void CollectPickUps(float maxZ, float timeout, bool leaveFarthest = false);
  /// Stands still in a property's zone while it takes payments and the player can pay.
  void PayInto(game::Property& property, const char* kind, float timeout);
  /// Pays what is carried into every property that takes it: coins into the labs, brains into
  /// the rank field, as long as each takes payments.
  void Spend();
  /// Walks onto the field and taps the fight button; true when the fight started.
  bool PressFight();
  /// The player alone walks up to the nearest zombie and fights until one has fallen and none is
  /// near; false when none fell in time.
  bool Hunt();
  /// Sends the friends on the line, then fights along with them (or, with fightAlong unset, waits
  /// at the base) until the fight ends one way or the other; false when the fight button did not
  /// start a fight.
  bool Fight(bool fightAlong = true);
  /// Plays the loaded stage to its win, a round at a time: collects what fell, spends what is
  /// carried, waits for the line to fill, fights as Fight does. False when a round could not be
  /// played; what fell in the winning fight still lies on the ground.
  bool PlayStage(bool fightAlong = true, int rounds = 8);
  /// After the win: collects what lies on the ground and spends it, so that on a level's last
  /// stage the rank field takes no more and the chest opens.
  void ReadyForTheChest();
  /// Walks into the chest until it opens; false when it did not within timeout.
  bool EnterChest(float timeout = 30);
  /// Waits until the opened chest has reloaded the scene and the new stage has had its first
  /// frames; false when no reload came within timeout.
  bool AwaitNextStage(float timeout = 15);

 private:
  // The stick is turned against the camera's view of the field by this much.
  static constexpr float StickTurnDegrees = 25;
  static constexpr float reach = 90;
  test::TestGame& game;
  glm::vec2 centre{540, 420};
  bool touching = false;
};

}  // namespace e2e
