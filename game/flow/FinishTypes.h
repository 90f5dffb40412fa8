#pragma once
// Makes the stage's end and ground (the chest, its reward and the floor) known to content by name.

namespace game {

/// Registers the chest, reward item and floor component types. Idempotent.
void RegisterFinishTypes();

}  // namespace game
