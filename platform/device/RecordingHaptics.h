#pragma once
// A haptics backend that keeps what was played, in order: the headless runs' backend. It keeps
// the latest Capacity presets in room made once, so a long run neither grows it nor allocates.
#include <cstddef>
#include <vector>

#include "platform/device/HapticsBackend.h"

namespace engine {

class RecordingHaptics : public HapticsBackend {
 public:
  /// The most presets the record keeps; a play beyond it drops the oldest.
  static constexpr std::size_t Capacity = 256;

  RecordingHaptics() { record.reserve(Capacity); }
  void Play(HapticType type) override {
    if (record.size() == Capacity) record.erase(record.begin());
    record.push_back(type);
  }
  /// The latest presets played since the start or the last Clear (up to Capacity), oldest first.
  const std::vector<HapticType>& played() const { return record; }
  void Clear() { record.clear(); }

 private:
  std::vector<HapticType> record;
};

}  // namespace engine
