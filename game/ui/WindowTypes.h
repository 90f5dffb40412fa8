#pragma once

namespace game {

/// Makes the windows' component types (and the music player) known to content.
void RegisterWindowTypes();

}  // namespace game
