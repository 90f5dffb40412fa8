#pragma once
// The price label over a property: the remaining price, the icon of its currency and a bar whose
// filling grows with the amount paid.
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

class RepairGUI : public engine::Component {
 public:
  /// Seconds the filling takes to reach a new fraction.
  static constexpr float barDuration = 0.12f;

  /// The remaining price.
  engine::Text* amountText = nullptr;
  /// The currency icon.
  engine::Image* iconImage = nullptr;
  /// The bar's filling; its horizontal scale 0..1 shows the paid fraction.
  engine::Transform* movePartTR = nullptr;
  /// The filling's easing over the bar animation's time fraction.
  engine::AnimationCurve animationCurve;
  engine::RoutineHandle BarRoutine;

  void Describe(engine::Fields& f) override;

  /// Shows amount, the filling at percent (clamped to 0..1) at once and the icon; stops the
  /// label's routines.
  void Setup(int amount, float percent, const engine::Sprite* sprite);
  /// Shows amount and eases the filling to percent (clamped to 0..1).
  void SetParams(int amount, float percent);

  /// The filling's horizontal scale.
  float FillFraction() const;

 private:
  engine::Routine BarAnimation(float toX);
  void SetFill(float x);
};

}  // namespace game
