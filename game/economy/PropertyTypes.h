#pragma once
// Makes the properties, their labels and bars, and the coin shop known to content by name.

namespace game {

/// Registers RepairGUI, PercentBar, Lab, RankField and CoinShop for content.
void RegisterPropertyTypes();

}  // namespace game
