#pragma once
// Where played haptic presets go: a device's rumble, or a record that tests read.
#include "platform/device/HapticType.h"

namespace engine {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  /// Plays the preset at once; a backend without a device does nothing.
  virtual void Play(HapticType type) = 0;
};

}  // namespace engine
