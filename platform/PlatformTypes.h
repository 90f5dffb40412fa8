#pragma once

namespace engine {

/// Registers the engine's own component types with content (idempotent).
void RegisterPlatformTypes();

}  // namespace engine
