#pragma once
// Haptics on the first SDL haptic device that can rumble. Without one (most desktops) it plays
// nothing and never fails.
#include <string>

#include "platform/device/HapticsBackend.h"

struct _SDL_Haptic;

namespace engine {

class SdlHaptics : public HapticsBackend {
 public:
  /// Opens the first device that supports rumble, if there is one.
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  /// One rumble pulse of the preset's strength and length; nothing without a device.
  void Play(HapticType type) override;
  bool hasDevice() const { return device != nullptr; }

 private:
  bool subsystemStarted = false;
  _SDL_Haptic* device = nullptr;
};

}  // namespace engine
