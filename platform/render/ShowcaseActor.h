#pragma once
// Keeps the Animator on its object busy for showcase and test scenes, where no game code drives
// it: walks on the spot at a set "Speed", fires "Attack" and "Damage" on timers, and holds an
// idle and aim variant. The first attack and flinch come after their first period.
//
// Content: {"type": "ShowcaseActor", "walkSpeed": 1.5, "attackEvery": 1.2, "attackType": 0,
//           "damageEvery": 0, "idleType": 0, "aimType": 0}
// A period of 0 never fires.
#include "platform/core/Component.h"

namespace engine {

class Animator;

class ShowcaseActor : public Component {
 public:
  float walkSpeed = 0;
  float attackEvery = 0;
  int attackType = 0;
  float damageEvery = 0;
  int idleType = 0;
  int aimType = 0;

  /// Finds the Animator on the same object.
  void Start() override;
  /// Sets the held parameters and fires the triggers that are due.
  void Update() override;
  void Describe(Fields& f) override;

 private:
  Animator* animator = nullptr;
  float sinceAttack = 0, sinceDamage = 0;
};

}  // namespace engine
