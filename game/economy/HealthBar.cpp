/*
 * Shows health by scaling the filling along x only, leaving its height and depth at 1.
 */
#include "game/economy/HealthBar.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"

namespace game {

void HealthBar::Describe(engine::Fields& f) { f.Required("movePartImage", movePartImage); }

void HealthBar::Activate(glm::vec4 color) {
  movePartImage->color = color;
  movePartImage->transform().localScale = {1, 1, 1};
  sceneObject().SetActive(true);
}

void HealthBar::SetScale(float scale) {
  // NaN fails every ordered comparison, so it is tested before clamping; 1.4 becomes 1 and -0.2
  // becomes 0.
  float fraction = std::isnan(scale) ? 0.0f : engine::Clamp01(scale);
  movePartImage->transform().localScale = {fraction, 1, 1};
}

}  // namespace game
