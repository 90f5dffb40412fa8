#pragma once
// The game's haptics: plays a preset on the installed backend, else on the running engine's.
#include "platform/device/HapticsBackend.h"

namespace engine {

class Haptics {
 public:
  /// Plays the preset now. Goes to the installed backend, else to the running engine's device
  /// layer (a device's rumble in a presented run, the record in a headless one), else nowhere.
  static void Play(HapticType type);
  /// Sends every later Play to backend (not owned); nullptr goes back to the engine's.
  static void Install(HapticsBackend* backend);
};

}  // namespace engine
