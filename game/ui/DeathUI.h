#pragma once
// The overlay that covers the player's death and revival: its backdrop fades in to its authored
// alpha and its text to full.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"

namespace game {

class DeathUI : public engine::Component {
 public:
  /// Seconds of the backdrop's and the text's fade in.
  static constexpr float BackFadeTime = 0.3f;
  static constexpr float TextFadeTime = 0.5f;

  engine::Graphic* textGraphic = nullptr;
  engine::Graphic* backGraphic = nullptr;
  /// The backdrop's authored alpha, captured on the first show.
  float backAlpha = 1;
  bool isFirstTime = true;

  void Describe(engine::Fields& f) override;

  /// Shows the overlay and fades it in.
  void Show();
  /// Stops the fades and hides the overlay.
  void Hide();

 private:
  engine::Routine ColorAnimation(engine::Graphic* graphic, glm::vec4 startColor, glm::vec4 endColor, float time);
};

}  // namespace game
