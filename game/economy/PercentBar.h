#pragma once
// A progress bar whose filling's horizontal scale shows a fraction.
#include "platform/core/Component.h"

namespace game {

class PercentBar : public engine::Component {
 public:
  /// The bar's filling.
  engine::Transform* movePartTransform = nullptr;

  void Describe(engine::Fields& f) override;
  /// Creation: the bar starts empty.
  void Awake() override;

  /// The filling's horizontal scale becomes percent clamped to 0..1; the other axes stay 1.
  void SetPercent(float percent);
};

}  // namespace game
