#pragma once
// The upgrade table of one kind of property.
#include <vector>

#include "game/flow/data/GameData.h"

namespace Data::Property {

class PropertyData : public engine::DataAsset {
 public:
  /// The upgrade that raises a property from level i to level i + 1.
  struct UpgradeInfo {
    GameData::Currency currency = GameData::Currency::Brains;
    /// Total amount to pay for the upgrade.
    int price = 0;
    /// Lowest game level at which the upgrade can be bought.
    int unlockLevel = 0;
    void Describe(engine::Fields& f) { f("currency", currency)("price", price)("unlockLevel", unlockLevel); }
  };

  /// A property at a level >= Upgrades.size() is fully upgraded.
  std::vector<UpgradeInfo> Upgrades;

  void Describe(engine::Fields& f) override { f("Upgrades", Upgrades); }
};

}  // namespace Data::Property
