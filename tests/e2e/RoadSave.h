#pragma once
// What the save file on disk holds, read over a connection of its own, as the next start of the
// game would find it, and what a game restarted on it must show.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/TestGame.h"

namespace e2e {

class RoadDriver;

struct RoadSave {
  /// A save folder of one test, removed however the test ends.
  struct Folder {
    std::filesystem::path path;
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
  };

  /// The integer keys of the road: progress, currencies carried and dropped, properties.
  static constexpr const char* IntKeys[] = {"Level",         "Stage",        "Brains",          "Coins",
                                            "DroppedBrains", "DroppedCoins", "LevelFirstStart", "Rank",
                                            "Attempt",       "FirstLineLab", "SecondLineLab",   "PowerLab"};

  /// Each integer key's value; absent keys are missing from the map.
  std::map<std::string, int> ints;
  /// The kill record, when the key is there.
  std::optional<std::string> killRecord;

  /// A game that plays on the save file in dataDir.
  static test::TestGameOptions GameOn(const std::filesystem::path& dataDir, std::uint64_t seed = 1);
  /// Reads the save file of a data folder.
  static RoadSave Read(const std::filesystem::path& dataDir);

  /// The save on one line, "key=value" pairs apart by spaces, the kill record under its key.
  std::string Line() const;
  /// The save a Line held.
  static RoadSave FromLine(const std::string& line);

  bool Has(const std::string& key) const { return ints.contains(key); }
  /// The value, or fallback when the key is absent (as the game reads it).
  int Int(const std::string& key, int fallback = 0) const;
  /// The value a property reads: level * 1000000 + bank.
  int PropertyValue(const std::string& propertyName) const { return Int(propertyName, 0); }

  /// Checks a game just restarted on this save: exactly the recorded zombies are gone, what lay
  /// on the ground is carried and nothing lies there, and every property shows its saved level
  /// and payment.
  void ExpectResumedIn(test::TestGame& game, const RoadDriver& driver) const;
};

}  // namespace e2e
