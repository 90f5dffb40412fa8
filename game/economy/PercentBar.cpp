/*
 * Draws progress by writing one clamped fraction into the filling's x scale; Awake uses SetPercent
 * too.
 */
#include "game/economy/PercentBar.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"

namespace game {

void PercentBar::Describe(engine::Fields& f) { f.Required("movePartTransform", movePartTransform); }

void PercentBar::Awake() { SetPercent(0); }

void PercentBar::SetPercent(float percent) { movePartTransform->localScale = {engine::Clamp01(percent), 1, 1}; }

}  // namespace game
