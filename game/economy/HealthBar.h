#pragma once
// One floating health bar: a world-space image whose filling's horizontal scale shows the
// character's health fraction.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace game {

class HealthBar : public engine::Component {
 public:
  /// The coloured filling; its horizontal scale is the health fraction.
  engine::Image* movePartImage = nullptr;

  void Describe(engine::Fields& f) override;

  /// Shows the bar full, its filling in color.
  void Activate(glm::vec4 color);
  /// Shows a fraction of the filling: scale clamped to 0..1, NaN counts as 0.
  void SetScale(float scale);
};

}  // namespace game
