/*
 * Guides the player with two arrows that share one pointer routine, whose handle is kept in
 * PointerCor. Start reads the saved first-start flag and the level, then launches the first-level
 * steps, the unlock presentation or neither; FinishTutorial later replaces running hints with the
 * finish hint. The step routines poll other components through their static instances, open a
 * pointer while a condition is unmet and move on once it holds. The need-currency label is
 * independent of these routines and is driven directly by its callers.
 */
#include "game/flow/Tutorial.h"

#include <algorithm>
#include <cctype>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Lab.h"
#include "game/economy/Player.h"
#include "game/economy/RankField.h"
#include "game/economy/RepairGUI.h"
#include "game/flow/CameraMove.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/Joystick.h"
#include "platform/anim/Animation.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

namespace {

constexpr float FirstLevelPoll = 0.1f;
constexpr float FinishPoll = 0.25f;

int CarriedCoins() { return PlayerPrefsExtra::GetInt("Coins", 0); }

bool FightRuns() { return Field::instance && Field::instance->IsFightActive(); }

// A missing rank field counts as blocked, so FinishAnimation skips or ends the upgrade hint and
// dereferences the instance only after this returned false.
bool RankBlocked() { return !RankField::instance || RankField::instance->IsBlocked(); }

bool IsFinalStage() { return LevelLoader::instance && LevelLoader::instance->IsFinalStage(); }

// A missing Finish counts as open, for the same reason: the chest hint is neither started nor
// waited on without one.
bool ChestOpens() { return !Finish::instance || Finish::instance->IsTimeToHideTutorial(); }

}  // namespace

Tutorial* Tutorial::instance = nullptr;

void Tutorial::Describe(engine::Fields& f) {
  f("arrowSwitchDistance", arrowSwitchDistance);
  f.Required("floorArrowTransform", floorArrowTransform)("airArrowTransform", airArrowTransform);
  f.Required("airText", airText)("unlockedTransform", unlockedTransform)("unlockedAnimation", unlockedAnimation);
  f.Required("needCurrencyTransform", needCurrencyTransform)("needCurrencyText", needCurrencyText);
  f("needCurrencyPhrase", needCurrencyPhrase);
  f.Required("coinsDropPoint", coinsDropPoint)("secondLineLabPoint", secondLineLabPoint)("powerLabPoint", powerLabPoint);
}

void Tutorial::Awake() { instance = this; }

// Clears the pointer only if it is still this object's, so a newer tutorial that has already
// registered itself stays reachable.
void Tutorial::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Tutorial::Start() {
  // A key that was never saved reads as 1 and so counts as a first start. The flag is cleared at
  // once, while the member keeps the answer for the rest of this scene.
  isLevelFirstStart = PlayerPrefsExtra::GetInt("LevelFirstStart", 1) == 1;
  if (isLevelFirstStart) {
    PlayerPrefsExtra::SetInt("LevelFirstStart", 0);
    if (CurrencyAnimator::instance)
      for (int i = 0; i < firstStartCoins; ++i)
        CurrencyAnimator::instance->DropCurrency(coinsDropPoint->position(), Data::GameData::Currency::Coins);
  }
  // Runs on repeated starts of level 1 too; FirstLevelAnimation then leaves out the collect step,
  // because no coins were dropped.
  if (GameManager::Level == 1 && !GameManager::Finished) FirstLevelTutorial();
  if (!isLevelFirstStart) return;
  // Only levels 2 and 3 have a lab to present; any other level gives null and ends here.
  engine::Transform* unlocked = GameManager::Level == 2 ? secondLineLabPoint : GameManager::Level == 3 ? powerLabPoint : nullptr;
  if (!unlocked) return;
  // On the camera, so that stopping the hints never cuts the presentation.
  engine::Component& runner = CameraMove::instance ? static_cast<engine::Component&>(*CameraMove::instance) : *this;
  // Without a camera the routine runs on this component, where StopAll reaches it.
  runner.StartRoutine(UnlockedAnim(unlocked->position()));
}

void Tutorial::FinishTutorial() {
  // Must come before StartRoutine, or it would stop the finish hint as well.
  StopAll();
  StartRoutine(FinishAnimation());
}

void Tutorial::NeedCurrencyShow(glm::vec3 position, const std::string& text) {
  std::string upper = text;
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold. Only the name is converted; the phrase is shown as authored.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  needCurrencyText->text = needCurrencyPhrase + upper;
  needCurrencyTransform->SetPosition(position);
  needCurrencyTransform->sceneObject().SetActive(true);
}

void Tutorial::NeedCurrencyHide() { needCurrencyTransform->sceneObject().SetActive(false); }

void Tutorial::FirstLevelTutorial() {
  StopAll();
  StartRoutine(FirstLevelAnimation());
}

// Changes the object only when its state differs, so PointerProcessor can call this every frame
// and touch it just at a switch.
void Tutorial::SetShown(engine::Transform* arrow, bool shown) {
  if (arrow->sceneObject().activeSelf() != shown) arrow->sceneObject().SetActive(shown);
}

void Tutorial::HideArrows() {
  SetShown(floorArrowTransform, false);
  SetShown(airArrowTransform, false);
}

void Tutorial::StopAll() {
  StopAllRoutines();
  // Drops the handle of the routine just stopped, so a later StopRoutine does not act on an old
  // one.
  PointerCor = {};
  HideArrows();
}

void Tutorial::StartPointer(glm::vec3 targetPosition, const char* text) {
  StopRoutine(PointerCor);
  PointerCor = StartRoutine(PointerProcessor(targetPosition, text));
}

// Leaves the arrows as they last were; only StopAll hides them. The next StartPointer takes them
// over.
void Tutorial::StopPointer() { StopRoutine(PointerCor); }

// The caption is taken as a std::string by value, so the coroutine owns its text across frames.
// The loop has no exit of its own and runs until it is stopped from outside.
engine::Routine Tutorial::PointerProcessor(glm::vec3 targetPosition, std::string text) {
  airArrowTransform->SetPosition(targetPosition);
  airText->text = std::move(text);
  while (true) {
    // While there is no player the arrows keep their state and the loop goes on waiting.
    if (Player::instance) {
      const glm::vec3 player = Player::instance->transform().position();
      const glm::vec3 toTarget = airArrowTransform->position() - player;
      // The comparison is strict: with a switch distance of 5, a target exactly 5 away still gets
      // the air arrow, and one 5.1 away gets the floor arrow.
      const bool far = glm::length(toTarget) > arrowSwitchDistance;
      SetShown(floorArrowTransform, far);
      SetShown(airArrowTransform, !far);
      if (far)
        floorArrowTransform->SetPositionAndRotation(player,
                                                    engine::LookRotation(toTarget, {0, 1, 0}, floorArrowTransform->rotation()));
    }
    co_await engine::NextFrame();
  }
}

// Walks through collect, repair and attack in that order, skipping each step whose condition
// already holds.
engine::Routine Tutorial::FirstLevelAnimation() {
  Lab* lab = LevelLoader::instance ? LevelLoader::instance->FirstUpgradedLab() : nullptr;
  // A null lab counts as repaired. This also guards the code below: collected returns before it
  // reads Bank, and the repair step never touches lab. With a lab, 6 coins carried and 4 paid in
  // make 10 and end the collect step.
  const auto repaired = [lab] { return !lab || lab->IsRepaired(); };
  // What was paid into the lab was collected too.
  const auto collected = [lab, repaired] { return repaired() || CarriedCoins() + lab->Bank() >= firstStartCoins; };
  if (!collected() && isLevelFirstStart) {
    StartPointer(coinsDropPoint->position(), CollectCaption);
    while (!collected()) co_await engine::WaitSeconds(FirstLevelPoll);
  }
  StopPointer();
  if (!repaired()) {
    StartPointer(lab->RepairGUI->transform().position(), RepairCaption);
    while (!repaired()) co_await engine::WaitSeconds(FirstLevelPoll);
  }
  StopPointer();
  co_await engine::WaitSeconds(FirstLevelPoll);
  // FightRuns is also false when there is no Field, so the instance needs its own check before its
  // button point is read.
  if (!FightRuns() && Field::instance && Field::instance->fightButtonPoint) {
    StartPointer(Field::instance->fightButtonPoint->position(), AttackCaption);
    while (!FightRuns()) co_await engine::WaitSeconds(FirstLevelPoll);
  }
  // Must stay the last statement, since it stops all routines of this component, including this
  // one.
  StopAll();
}

engine::Routine Tutorial::FinishAnimation() {
  // The upgrade hint appears only on the final stage and lasts until the rank field becomes
  // blocked. The chest hint follows on any stage.
  if (!RankBlocked() && IsFinalStage()) {
    StartPointer(RankField::instance->transform().position(), UpgradeFieldCaption);
    while (!RankBlocked()) co_await engine::WaitSeconds(FinishPoll);
  }
  StopPointer();
  if (!ChestOpens()) {
    StartPointer(Finish::instance->transform().position(), "");
    while (!ChestOpens()) co_await engine::WaitSeconds(FinishPoll);
  }
  StopAll();
}

// Takes 3.5 seconds in all: the effect appears at 0.5, the end clip starts at 3.0 and the joystick
// is released at 3.5. The routine has to reach its end, because UnLock is its last step. The
// static instances are checked again after the waits, as they may have changed meanwhile.
engine::Routine Tutorial::UnlockedAnim(glm::vec3 targetPosition) {
  if (Joystick::instance) Joystick::instance->Lock();
  co_await engine::WaitSeconds(0.5f);
  if (CameraMove::instance) CameraMove::instance->CameraMoveTo(targetPosition, 3);
  unlockedTransform->SetPosition(targetPosition);
  unlockedTransform->sceneObject().SetActive(true);
  unlockedAnimation->PlayQueued(UnlockedLoopClip);
  co_await engine::WaitSeconds(2.5f);
  unlockedAnimation->Play(UnlockedEndClip);
  co_await engine::WaitSeconds(0.5f);
  if (Joystick::instance) Joystick::instance->UnLock();
}

}  // namespace game
