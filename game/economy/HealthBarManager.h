#pragma once
// Keeps every health bar in use 1.2 units above the character it follows, every frame.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class HealthBar;

class HealthBarManager : public engine::Component {
 public:
  static constexpr float yOffset = 1.2f;

  /// Bars in use and the character transform each follows, index by index.
  std::vector<HealthBar*> healthBars;
  std::vector<engine::Transform*> attachedTransforms;

  /// Every frame: each bar moves over its character; its rotation is left alone.
  void Update() override;

  /// Starts moving healthBar over attachedTransform.
  void AddHealthBar(HealthBar* healthBar, engine::Transform* attachedTransform);
  /// Stops moving healthBar; a bar not in use is ignored.
  void RemoveHealthBar(HealthBar* healthBar);
};

}  // namespace game
