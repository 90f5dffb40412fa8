#pragma once
// A haptics backend that keeps what was played, in order: the headless runs' backend.
#include <vector>

#include "platform/device/HapticsBackend.h"

namespace engine {

class RecordingHaptics : public HapticsBackend {
 public:
  void Play(HapticType type) override { record.push_back(type); }
  /// Every preset played since the start or the last Clear, oldest first.
  const std::vector<HapticType>& played() const { return record; }
  void Clear() { record.clear(); }

 private:
  std::vector<HapticType> record;
};

}  // namespace engine
