#pragma once
// Makes the economy's components known to content by name.

namespace game {

/// Registers the pool, health bars, currencies and the currency animator for content.
void RegisterEconomyTypes();

}  // namespace game
