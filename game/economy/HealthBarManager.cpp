/*
 * Places each registered bar at its character's position plus yOffset; the two vectors are paired
 * by index, so adding and removing must change both together.
 */
#include "game/economy/HealthBarManager.h"

#include <algorithm>

#include "game/economy/HealthBar.h"

namespace game {

void HealthBarManager::Update() {
  for (size_t i = 0; i < healthBars.size(); ++i)
    healthBars[i]->transform().SetPosition(attachedTransforms[i]->position() + glm::vec3(0, yOffset, 0));
}

void HealthBarManager::AddHealthBar(HealthBar* healthBar, engine::Transform* attachedTransform) {
  healthBars.push_back(healthBar);
  attachedTransforms.push_back(attachedTransform);
}

void HealthBarManager::RemoveHealthBar(HealthBar* healthBar) {
  auto found = std::find(healthBars.begin(), healthBars.end(), healthBar);
  if (found == healthBars.end()) return;
  // The index has to be taken while found is still valid, before the bar itself is erased.
  attachedTransforms.erase(attachedTransforms.begin() + (found - healthBars.begin()));
  healthBars.erase(found);
}

}  // namespace game
