#pragma once
// The counter of fighting friends still alive, as "alive/at the start".
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class FriendsAliveUI : public engine::Component {
 public:
  engine::Text* amountText = nullptr;
  /// Friends at the start of the current fight.
  int startAmount = 0;

  void Describe(engine::Fields& f) override;

  /// A fight starts with inputStartAmount friends: shows the counter full.
  void Show(int inputStartAmount);
  /// Shows amount of startAmount, the amount as a whole count.
  void Set(float amount);
  void Hide();
};

}  // namespace game
