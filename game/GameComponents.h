#pragma once
// Makes the game's component and data asset types known to content by name.

namespace game {

/// Registers every component and data asset type of the engine and the game. Idempotent.
void RegisterContentTypes();

}  // namespace game
