// The kill record's text: what a record parses into, damaged records included, and the saved form.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/flow/EnemyField.h"

namespace game {

// Failures print entries the way the record writes them.
inline void PrintTo(const EnemyField::KillEntry& entry, std::ostream* os) { *os << entry.unit << ":" << entry.enemy << ";"; }

}  // namespace game

namespace {

using game::EnemyField;
using Entries = std::vector<EnemyField::KillEntry>;

TEST(KillRecordTest, ParsesEntriesAndSkipsDamagedOnesOnTheirOwn) {
  struct Case {
    const char* record;
    Entries entries;
  };
  const Case cases[] = {
      {"", {}},
      {"0:1;2:0;", {{0, 1}, {2, 0}}},
      {"12:345;", {{12, 345}}},
      // The last entry lacks its ";": it is not an entry yet.
      {"0:1;2:0", {{0, 1}}},
      {"0:1;2", {{0, 1}}},
      // A number beyond 32 bits spoils its own entry only.
      {"0:99999999999;1:2;", {{1, 2}}},
      {"99999999999:0;1:2;", {{1, 2}}},
      {"2147483647:0;2147483648:0;", {{2147483647, 0}}},
      // Signs parse; the range check is the loader's.
      {"-1:0;0:-3;", {{-1, 0}, {0, -3}}},
      // Duplicates are the loader's to ignore.
      {"0:1;0:1;", {{0, 1}, {0, 1}}},
      // Empty, non-numeric and malformed entries.
      {";;:;0:;:1;a:1;1:b; 1:2;+1:2;1:2 ;", {}},
      {"0:1:2;3:4;", {{3, 4}}},
      {"0;1:2;", {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(EnemyField::EncryptStringToIntArray(c.record), c.entries);
  }
}

TEST(KillRecordTest, SavedFormParsesBackToTheSameEntries) {
  const Entries entries{{0, 1}, {2, 0}, {10, 11}};
  const std::string text = EnemyField::KillRecordText(entries);
  EXPECT_EQ(text, "0:1;2:0;10:11;");
  EXPECT_EQ(EnemyField::EncryptStringToIntArray(text), entries);
  EXPECT_EQ(EnemyField::KillRecordText({}), "");
}

}  // namespace
