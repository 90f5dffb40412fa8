#pragma once
// The chest at the end of every stage. It becomes enterable when the enemy field's last unit
// goes; entering it opens the lid, shows the reward (an Item, or nothing), has the level loader
// advance the saved progress at once and, a few seconds later, reloads the scene through the
// screen cover. On a level's last stage it stays shut while the rank field still takes payments
// the player can afford, and a hint over it says so until the rank field is blocked.
//
// The end-of-level affordability check asks the rank field, which is only ready once it has read
// its saved value on its first frame; by then the level loader has seeded the rank and credited
// the brains left on the ground. A stage resumed with every enemy dead activates the chest while
// the loader is still placing the layout, so the check waits for that moment instead of running
// on half-loaded state, and it runs again whenever the carried brains, the brains on the ground or
// the rank field's level and bank change, until the rank field is blocked: spending brains
// elsewhere can never leave a level that cannot be finished.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {
class Canvas;
class Collider;
class ObjectTemplate;
class ParticleEffect;
}  // namespace engine

namespace game {

class Finish : public engine::Component {
 public:
  static Finish* instance;

  /// The reward; unset means an empty chest.
  const engine::ObjectTemplate* itemTemplate = nullptr;
  /// Played when the chest turns out empty.
  engine::ParticleEffect* emptyParticleSystem = nullptr;
  engine::Transform* lidTransform = nullptr;
  /// Where the reward is placed.
  engine::Transform* itemSpawnPoint = nullptr;
  /// The world-space hint shown over the chest while it may not be opened.
  engine::Canvas* canvas = nullptr;
  /// The chest's zone, authored disabled: enabled only while the chest may be entered.
  engine::Collider* triggerCollider = nullptr;
  engine::RoutineHandle CheckCor;
  engine::RoutineHandle AnimationCor;

  /// Creation: registers the instance and shows the hint through the main camera.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// The stage's last unit went: the zone opens, and on a level's last stage the end-of-level
  /// check on the rank field starts.
  void Activate();
  /// The player walked into the zone: opens the chest, or shows the hint on a level's last stage
  /// while the rank field still takes payments. Nothing happens once the chest is opening.
  void Enter();
  /// Closes the zone and hides the in-game display.
  void DeActivate();
  /// (Re)starts the hint check: every 0.5 s, the hint goes once the rank field is blocked.
  void StartCheck();
  /// Starts the opening, once per scene.
  void StartAnimation();

  /// Set when the chest starts opening.
  bool IsTimeToHideTutorial() const { return isTimeToHideTutorial; }
  /// The current stage is the level's last.
  static bool IsFinalStage();
  /// The rank field takes no payment now (or there is none to gate the level's end).
  static bool IsRankBlocked();

  /// World rotations of the lid, shut and open.
  static constexpr glm::vec3 LidClosedEuler{-90, 0, 180};
  static constexpr glm::vec3 LidOpenEuler{0, 0, 180};
  static constexpr float OpenDelay = 0.5f;
  static constexpr float LidTime = 0.3f;
  static constexpr float RiseTime = 0.5f;
  static constexpr float RiseHeight = 1;
  static constexpr float ItemShowTime = 2.5f;
  static constexpr float EmptyPanelDelay = 0.5f;
  static constexpr float EmptyShowTime = 3;
  static constexpr float CheckInterval = 0.5f;

 private:
  engine::Routine CheckAnimation();
  engine::Routine Animation();
  engine::Routine FinishingCheck();
  void ShowHint(bool show);

  bool isTimeToHideTutorial = false;
  engine::RoutineHandle finishingCheckCor;
};

}  // namespace game
