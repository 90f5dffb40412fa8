#pragma once
// The zone where carried brains turn into coins, one for one, at the purchase pace of properties:
// while the player is inside, a brain leaves every BuyDelay seconds and a coin lands as a pick-up
// 0.3 s later. Leaving stops new conversions; those under way still pay out.
#include "platform/core/Component.h"

namespace game {

class CoinShop : public engine::Component {
 public:
  /// Seconds from a brain leaving the player to its coin being dropped.
  static constexpr float coinDelay = 0.3f;

  engine::RoutineHandle CoinsAnimCor;

  /// The player entered the zone: converting starts at once.
  void Enter();
  /// Stops new conversions.
  void Exit();

 private:
  engine::Routine CoinsAnim();
  engine::Routine Animation();
};

}  // namespace game
