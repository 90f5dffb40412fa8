/*
 * Carries the road's progress between a save file, a line of text and a running game. Read takes
 * the known keys from the store, Line and FromLine turn them into text and back, and
 * ExpectResumedIn compares them with what a RoadDriver sees after a restart. Absent keys stay
 * absent throughout, so a missing value is not confused with a stored 0.
 */
#include "tests/e2e/RoadSave.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "game/economy/Property.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RoadDriver.h"

namespace e2e {

RoadSave::Folder::Folder() : path(test::TempDir("zedfield-road")) {}

RoadSave::Folder::~Folder() {
  // The overload with an error code does not throw on a failed removal; an exception leaving a
  // destructor would end the whole test program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

test::TestGameOptions RoadSave::GameOn(const std::filesystem::path& dataDir, std::uint64_t seed) {
  test::TestGameOptions options;
  options.dataDir = dataDir;
  options.memoryStore = false;
  options.seed = seed;
  return options;
}

RoadSave RoadSave::Read(const std::filesystem::path& dataDir) {
  const engine::SqlitePrefsStore store(engine::SqlitePrefsStore::FileIn(dataDir));
  RoadSave save;
  for (const char* key : IntKeys)
    if (store.HasKey(key)) save.ints[key] = store.GetInt(key, 0);
  if (store.HasKey("EnemyField")) save.killRecord = store.GetString("EnemyField", "");
  return save;
}

// The map is sorted by key, so equal saves give equal lines, such as "Brains=3 Coins=12
// EnemyField=0:2;".
std::string RoadSave::Line() const {
  std::string line;
  for (const auto& [key, value] : ints) line += key + "=" + std::to_string(value) + " ";
  if (killRecord) line += "EnemyField=" + *killRecord;
  return line;
}

RoadSave RoadSave::FromLine(const std::string& line) {
  RoadSave save;
  std::istringstream pairs(line);
  // Pairs are split at white space, which the "unit:enemy;" record does not contain. "EnemyField="
  // gives an empty record, not an absent one.
  for (std::string pair; pairs >> pair;) {
    const size_t equals = pair.find('=');
    const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
    if (key == "EnemyField")
      save.killRecord = value;
    else
      save.ints[key] = std::stoi(value);
  }
  return save;
}

int RoadSave::Int(const std::string& key, int fallback) const {
  const auto found = ints.find(key);
  return found == ints.end() ? fallback : found->second;
}

void RoadSave::ExpectResumedIn(test::TestGame& game, const RoadDriver& driver) const {
  EXPECT_EQ(driver.GoneZombies(), killRecord.value_or("")) << "the zombies gone are not the recorded ones";
  size_t zombies = 0;
  for (const auto& unit : driver.StageZombies()) zombies += unit.size();
  size_t recorded = 0;
  // Each recorded zombie ends in one semicolon, so counting them counts the dead.
  for (char c : killRecord.value_or(""))
    if (c == ';') ++recorded;
  EXPECT_EQ(driver.LivingZombies().size(), zombies - recorded);

  EXPECT_EQ(driver.Carried("Brains"), Int("Brains") + Int("DroppedBrains"));
  EXPECT_EQ(driver.Carried("Coins"), Int("Coins") + Int("DroppedCoins"));
  // The fallback of -1 makes an absent key fail: the game must have written the 0.
  EXPECT_EQ(game.prefs().GetInt("DroppedBrains", -1), 0);
  EXPECT_EQ(game.prefs().GetInt("DroppedCoins", -1), 0);
  EXPECT_TRUE(driver.PickUps(std::numeric_limits<float>::max()).empty()) << "pick-ups from the last run lie on the ground";

  for (const char* name : RoadDriver::PropertyObjects) {
    SCOPED_TRACE(name);
    game::Property* property = driver.Find(name);
    // A failed ASSERT leaves this function, so the null is not used below.
    ASSERT_NE(property, nullptr);
    const int value = PropertyValue(property->PropertyName);
    EXPECT_EQ(game.prefs().GetInt(property->PropertyName, 0), value);
    if (!property->sceneObject().activeSelf()) continue;  // not built on this level
    // A value of 2000150 means level 2 with 150 paid towards the next.
    EXPECT_EQ(property->PropertyLevel(), value / 1000000);
    EXPECT_EQ(property->Bank(), value % 1000000);
  }
}

}  // namespace e2e
