// Haptic presets reach the installed backend, else the running engine's record.
#include <gtest/gtest.h>

#include "platform/device/DeviceSystem.h"
#include "platform/device/Haptics.h"
#include "platform/device/RecordingHaptics.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Haptics;
using engine::HapticType;

// Casting 0 to 8 in order pins each preset's number as well as its name: swapping two enumerators
// would change the recorded order and fail the comparison.
TEST(HapticsTest, PresetNumbersNameTheNinePatterns) {
  const std::vector<HapticType> named = {HapticType::Selection,   HapticType::Success,     HapticType::Warning,
                                         HapticType::Failure,     HapticType::LightImpact, HapticType::MediumImpact,
                                         HapticType::HeavyImpact, HapticType::RigidImpact, HapticType::SoftImpact};
  test::TestGame game;
  for (int preset = 0; preset <= 8; ++preset) Haptics::Play(static_cast<HapticType>(preset));
  auto* record = game.engine().GetSystem<engine::DeviceSystem>()->recordedHaptics();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->played(), named);
}

TEST(HapticsTest, InstalledBackendTakesOverUntilRemoved) {
  test::TestGame game;
  auto* engineRecord = game.engine().GetSystem<engine::DeviceSystem>()->recordedHaptics();
  engine::RecordingHaptics own;
  Haptics::Install(&own);
  Haptics::Play(HapticType::RigidImpact);
  // Removing the backend hands later presets back to the engine's record, and it also ends the use
  // of a pointer to a local object before that object goes away.
  Haptics::Install(nullptr);
  Haptics::Play(HapticType::LightImpact);
  EXPECT_EQ(own.played(), std::vector<HapticType>{HapticType::RigidImpact});
  EXPECT_EQ(engineRecord->played(), std::vector<HapticType>{HapticType::LightImpact});
}

TEST(HapticsTest, EachEngineStartsWithAnEmptyRecordAndNoEngineMeansNoHaptics) {
  {
    // The inner scope destroys this engine before the next play, so that play finds neither an
    // engine nor an installed backend.
    test::TestGame game;
    Haptics::Play(HapticType::Warning);
  }
  EXPECT_NO_THROW(Haptics::Play(HapticType::HeavyImpact));  // no engine, nothing installed
  test::TestGame game;
  EXPECT_TRUE(game.engine().GetSystem<engine::DeviceSystem>()->recordedHaptics()->played().empty());
}

TEST(HapticsTest, RecordKeepsTheLatestPresetsInTheRoomItStartedWith) {
  engine::RecordingHaptics record;
  const HapticType* room = nullptr;
  // Three more plays than it keeps, each preset in turn.
  const size_t plays = engine::RecordingHaptics::Capacity + 3;
  for (size_t i = 0; i < plays; ++i) {
    record.Play(static_cast<HapticType>(i % 9));
    // The buffer's address is taken after the first play; finding the same address after the last
    // one shows that the storage was never reallocated.
    if (i == 0) room = record.played().data();
  }
  ASSERT_EQ(record.played().size(), engine::RecordingHaptics::Capacity);
  EXPECT_EQ(record.played().data(), room);
  // The three oldest plays were dropped, so entry i holds play i + 3: entry 0 is preset 3, and
  // entry 6 is preset 9 % 9 = 0.
  for (size_t i = 0; i < record.played().size(); ++i) ASSERT_EQ(record.played()[i], static_cast<HapticType>((i + 3) % 9)) << i;
  record.Clear();
  record.Play(HapticType::Failure);
  EXPECT_EQ(record.played(), std::vector<HapticType>{HapticType::Failure});
}

}  // namespace
