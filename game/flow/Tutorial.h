#pragma once
// The guide of a player: two arrows with a caption, the unlock presentation of a new lab, the
// need-currency label of the properties and the coin gift of a level's first start.
//
// At most one pointer runs at a time (PointerCor): every start stops the one before. The floor
// arrow stands under the player turned towards the target while the target is far; near it the
// air arrow floats over the target with its caption. The first-level steps and the finish hint are
// routines of this component, so stopping them (a chest activation) cuts them together; the unlock
// presentation runs on the camera so that nothing here cuts it.
//
// The collect step ends once the coins carried and the coins paid into the first lab together
// reach the gift, or the lab is repaired: a player who pays as they collect is never left with the
// collect hint for the rest of the stage.
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Component.h"

namespace engine {
class Animation;
class Text;
}  // namespace engine

namespace game {

class Tutorial : public engine::Component {
 public:
  /// Coins dropped at a level's first start; also what the collect step asks for.
  static constexpr int firstStartCoins = 10;

  static Tutorial* instance;

  /// Player-to-target distance above which the floor arrow replaces the air arrow.
  float arrowSwitchDistance = 0;
  engine::Transform* floorArrowTransform = nullptr;
  engine::Transform* airArrowTransform = nullptr;
  engine::Text* airText = nullptr;
  engine::Transform* unlockedTransform = nullptr;
  /// Plays "UnlockedAnimationLoop" and "UnlockedAnimationEnd" on the unlock effect.
  engine::Animation* unlockedAnimation = nullptr;
  engine::Transform* needCurrencyTransform = nullptr;
  engine::Text* needCurrencyText = nullptr;
  /// Shown before the currency's name on the need-currency label.
  std::string needCurrencyPhrase;
  /// Where the first-start coins drop and the collect hint points.
  engine::Transform* coinsDropPoint = nullptr;
  /// The lab unlocked at level 2.
  engine::Transform* secondLineLabPoint = nullptr;
  /// The lab unlocked at level 3.
  engine::Transform* powerLabPoint = nullptr;
  /// "LevelFirstStart" read 1 at this scene's start.
  bool isLevelFirstStart = false;
  engine::RoutineHandle PointerCor;

  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;
  /// First frame: reads and clears "LevelFirstStart", drops the first-start coins, starts the
  /// first-level steps on level 1 and the unlock presentation on the first load of levels 2 and 3.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// The chest is activated: the running hints stop and the finish hint starts.
  void FinishTutorial();
  /// Shows the need-currency label at position: the phrase and text in upper case.
  void NeedCurrencyShow(glm::vec3 position, const std::string& text);
  /// Hides the need-currency label.
  void NeedCurrencyHide();

  /// The caption of each hint.
  static constexpr const char* CollectCaption = "COLLECT\nCOINS";
  static constexpr const char* RepairCaption = "REPAIR\nTHIS";
  static constexpr const char* AttackCaption = "ATTACK";
  static constexpr const char* UpgradeFieldCaption = "UPGRADE\nFIELD";
  static constexpr const char* UnlockedLoopClip = "UnlockedAnimationLoop";
  static constexpr const char* UnlockedEndClip = "UnlockedAnimationEnd";

 private:
  void FirstLevelTutorial();
  void HideArrows();
  void StartPointer(glm::vec3 targetPosition, const char* text);
  void StopPointer();
  /// Stops every routine of the tutorial (the pointer among them) and hides the arrows.
  void StopAll();
  static void SetShown(engine::Transform* arrow, bool shown);

  engine::Routine PointerProcessor(glm::vec3 targetPosition, std::string text);
  engine::Routine FirstLevelAnimation();
  engine::Routine FinishAnimation();
  engine::Routine UnlockedAnim(glm::vec3 targetPosition);
};

}  // namespace game
