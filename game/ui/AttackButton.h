#pragma once
// The fight button. It shows with a short grow from the authored curve and hides at once; its
// text is the line count the base field passes. Its press is bound in the scene to the base
// field's StartFight.
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class AttackButton : public engine::Component {
 public:
  /// Seconds of the grow routine.
  static constexpr float ShowTime = 0.3f;

  engine::Transform* buttonTransform = nullptr;
  engine::Text* amountText = nullptr;
  /// Scale factor over the grow routine's time fraction.
  engine::AnimationCurve buttonAC;
  /// The authored scales, captured on the first show.
  glm::vec3 buttonScale{1};
  glm::vec3 textScale{1};
  bool isFirstTime = true;

  void Describe(engine::Fields& f) override;

  /// Sets the line count shown on the button.
  void SetText(const std::string& text);
  /// Plays the button sound, shows the button and grows it from the start of the curve.
  void Show();
  /// Stops the grow, plays the button sound and hides the button at once.
  void Hide();

 private:
  engine::Routine ShowAnim();
};

}  // namespace game
