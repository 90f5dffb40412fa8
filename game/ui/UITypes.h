#pragma once
// Makes the in-game display's component types known to content by name.

namespace game {

/// Registers the display's components.
void RegisterUITypes();

}  // namespace game
