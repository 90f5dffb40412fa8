#pragma once
// A building the player buys, repairs and upgrades by standing still in its zone. The carried
// currency is paid into the bank in steps, each shown by a token flying to the price label; when
// the bank reaches the price, the level rises and the kind reacts (Activation).
//
// Level and bank are saved together under PropertyName as level * VarCost + bank. The step that
// completes an upgrade saves the risen level with an empty bank in the same write that takes the
// currency, so leaving the zone (or the app) while the last token flies loses nothing; the look,
// the kind and the label follow when the token arrives. A value read back is clamped to the table:
// a level from 0 to the number of upgrades (fully upgraded) and a bank below the current price.
#include <cstdint>
#include <string>

#include "game/flow/data/GameData.h"
#include "game/flow/data/PropertyData.h"
#include "platform/core/Component.h"

namespace engine {
class Collider;
}

namespace game {

class RepairGUI;

class Property : public engine::Component {
 public:
  using UpgradeInfo = Data::Property::PropertyData::UpgradeInfo;

  /// The upgrade table.
  const Data::Property::PropertyData* PropertyData = nullptr;
  /// The preference key of this property.
  std::string PropertyName;
  /// The property has no broken state: its kind is activated from level 0.
  bool IsAwlaysRepaired = false;
  /// The payment zone, on the object tagged "Property" that carries this component.
  engine::Collider* TriggerCollider = nullptr;
  engine::SceneObject* BrokenGO = nullptr;
  engine::SceneObject* RepairedGO = nullptr;
  game::RepairGUI* RepairGUI = nullptr;

  void Describe(engine::Fields& f) override;
  /// First frame: reads the saved value and brings look, kind, label and blocking up to date.
  void Start() override;

  /// Re-reads the saved value and brings level, look, kind, label and blocking up to date.
  void Check(bool isFirstTime);
  /// The player entered the zone: paying starts, unless blocked.
  void Enter();
  /// The player left the zone: paying stops; what was paid stays in the bank.
  void Exit();
  /// Stops all payments for the rest of the scene: label hidden, zone off.
  void BlockUpgrade();
  /// Shows the repaired look and hides the broken one when repair, the opposite otherwise.
  void PropertyRepair(bool repair);

  int VarCost() const { return varCost; }
  bool IsBlocked() const { return isBlocked; }
  bool IsRepaired() const { return isRepaired; }
  /// Upgrades bought; -1 before the first check.
  int PropertyLevel() const { return propertylevel; }
  /// Amount paid towards the current upgrade.
  int Bank() const { return bank; }
  int UpgradePrice() const { return upgradePrice; }

  /// The saved value of level and bank.
  static int Encode(int level, int bankAmount);

 protected:
  /// The kind's reaction to being blocked (BlockUpgrade).
  virtual void OnBlockUpgrade() = 0;
  /// The kind takes level toLevel; isFirstTime for the start-up check, false after a purchase.
  virtual void Activation(int toLevel, bool isFirstTime);
  /// Whether inputBalance pays for every upgrade still unlocked on this level, minus the bank.
  bool IsEnoughtToBlock(std::int64_t inputBalance) const;

  const Data::GameData* gameData = nullptr;
  int bank = 0;
  int propertylevel = -1;
  int upgradePrice = 0;
  bool isRepaired = false;
  bool isBlocked = false;
  UpgradeInfo currentUpgrade;
  std::string currencyString;
  const int varCost = 1000000;
  engine::RoutineHandle stayCor;

 private:
  engine::Routine StayAnim();
  /// The label follows a paid step when its token arrives; the step that completes the upgrade
  /// brings the whole property up to date instead.
  engine::Routine GUIDelay(int amount, float percent, float delay, bool completesUpgrade);
  int UpgradeCount() const;
  /// The saved value, clamped to what the table holds: {level, bank}.
  std::pair<int, int> ReadSaved() const;

  /// The completing step is paid and its token is still flying.
  bool isUpgradePending = false;
};

}  // namespace game
