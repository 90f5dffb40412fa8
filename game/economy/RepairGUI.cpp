/*
 * Shows a price and its paid share: Setup jumps to the given state, while SetParams sets the
 * number at once and eases the bar. A new animation replaces the running one and starts from the
 * bar's present scale.
 */
#include "game/economy/RepairGUI.h"

#include <string>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

void RepairGUI::Describe(engine::Fields& f) {
  f.Required("amountText", amountText)("iconImage", iconImage).Required("movePartTR", movePartTR);
  f("animationCurve", animationCurve);
}

void RepairGUI::Setup(int amount, float percent, const engine::Sprite* sprite) {
  StopAllRoutines();
  amountText->text = std::to_string(amount);
  SetFill(engine::Clamp01(percent));
  if (iconImage) iconImage->sprite = sprite;
}

void RepairGUI::SetParams(int amount, float percent) {
  amountText->text = std::to_string(amount);
  StopRoutine(BarRoutine);
  BarRoutine = StartRoutine(BarAnimation(engine::Clamp01(percent)));
}

float RepairGUI::FillFraction() const { return movePartTR->localScale.x; }

void RepairGUI::SetFill(float x) { movePartTR->localScale.x = x; }

engine::Routine RepairGUI::BarAnimation(float toX) {
  const float start = FillFraction();
  float elapsed = 0;
  while (elapsed < barDuration) {
    // Time is added before the curve is read, so the bar can move in the very first frame.
    elapsed += engine::Time::deltaTime();
    SetFill(start + (toX - start) * engine::Clamp01(animationCurve.Evaluate(elapsed / barDuration)));
    co_await engine::NextFrame();
  }
  // The curve need not end at exactly 1, so the target is set once more.
  SetFill(toX);
}

}  // namespace game
