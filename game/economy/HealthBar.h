#pragma once
// One floating health bar: a world-space image whose filling's horizontal scale shows the
// character's health fraction.
//
// A world-space canvas is drawn where its own transform puts it, and everything below it is laid
// out inside its rectangle. So that each bar can stand over its own character, the bar's template
// root carries the world-space Canvas itself, and the holder the pool groups bars under (its
// healthBarCanvasTemplate) is a plain object without a Canvas: a Canvas there would make every bar
// part of the holder's rectangle, where moving a bar's transform moves nothing on screen.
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
