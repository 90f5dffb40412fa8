/*
 * Chooses the target anew at each Play: the installed backend wins, then the running engine's, and
 * with neither the preset is dropped.
 */
#include "platform/device/Haptics.h"

#include "platform/device/DeviceSystem.h"

namespace engine {

namespace {
HapticsBackend* installed = nullptr;
}

void Haptics::Play(HapticType type) {
  HapticsBackend* backend = installed;
  if (!backend)
    if (DeviceSystem* device = DeviceSystem::Running()) backend = &device->haptics();
  if (backend) backend->Play(type);
}

void Haptics::Install(HapticsBackend* backend) { installed = backend; }

}  // namespace engine
