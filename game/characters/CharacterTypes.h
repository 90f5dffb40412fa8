#pragma once

namespace game {

/// Registers the fighters' component types with content.
void RegisterCharacterTypes();

}  // namespace game
