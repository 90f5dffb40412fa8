#pragma once
// Makes the sound components known to content by name.

namespace game {

/// Registers the sound manager for content.
void RegisterAudioTypes();

}  // namespace game
