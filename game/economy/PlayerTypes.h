#pragma once

namespace game {

/// Makes the player and its revival point known to content by type name.
void RegisterPlayerTypes();

}  // namespace game
