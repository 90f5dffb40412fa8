/*
 * Shows and hides the fight button, with a grow routine that multiplies the authored scales by a
 * curve. Show captures those scales once and restarts the routine; Hide stops it wherever it is.
 */
#include "game/ui/AttackButton.h"

#include "game/audio/SoundManager.h"
#include "platform/assets/Fields.h"
#include "platform/core/Time.h"

namespace game {

void AttackButton::Describe(engine::Fields& f) {
  f.Required("buttonTransform", buttonTransform).Required("amountText", amountText)("buttonAC", buttonAC);
}

void AttackButton::SetText(const std::string& text) { amountText->text = text; }

void AttackButton::Show() {
  // Captured only once, because a later Show may find the scales halfway through a stopped grow
  // and would take those for the authored ones.
  if (isFirstTime) {
    isFirstTime = false;
    buttonScale = buttonTransform->localScale;
    textScale = amountText->transform().localScale;
  }
  if (SoundManager::instance) SoundManager::instance->PlayAttackButtonSound();
  sceneObject().SetActive(true);
  StopAllRoutines();
  StartRoutine(ShowAnim());
}

void AttackButton::Hide() {
  StopAllRoutines();
  if (SoundManager::instance) SoundManager::instance->PlayAttackButtonSound();
  sceneObject().SetActive(false);
}

engine::Routine AttackButton::ShowAnim() {
  engine::Transform& text = amountText->transform();
  float elapsed = 0;
  do {
    elapsed += engine::Time::deltaTime();
    // The fraction is not clamped: 0.15 s gives 0.5, but a last step at 0.33 s asks the curve for
    // 1.1.
    const float factor = buttonAC.Evaluate(elapsed / ShowTime);
    buttonTransform->localScale = buttonScale * factor;
    text.localScale = textScale * factor;
    co_await engine::NextFrame();
  } while (elapsed < ShowTime);
  // Restores the exact scales, whatever the curve returned last.
  buttonTransform->localScale = buttonScale;
  text.localScale = textScale;
}

}  // namespace game
