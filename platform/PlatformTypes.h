#pragma once
// The assembly point of the engine layer: which component types content can name, and which
// systems a running engine has.
#include "platform/core/Engine.h"

namespace engine {

/// Registers the engine's own component and asset types with content (idempotent).
void RegisterPlatformTypes();

/// Adds the engine's systems in frame order: the window and its input, the UI, physics,
/// animation, audio, the device, and last the preference store's per-frame commit.
void InstallSystems(Engine& engine);

}  // namespace engine
