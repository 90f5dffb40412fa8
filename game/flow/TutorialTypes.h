#pragma once
// Makes the player's guide known to content by name.

namespace game {

/// Registers the tutorial component type. Idempotent.
void RegisterTutorialTypes();

}  // namespace game
