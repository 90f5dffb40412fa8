// The in-memory store: a deleted key is gone from every view, and a text written under it again
// goes into the room its deleted text had.
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/MemoryPrefsStore.h"

namespace {

TEST(MemoryPrefsStoreTest, ADeletedTextIsGoneAndItsKeyWrittenAgainReusesItsRoom) {
  engine::MemoryPrefsStore store;
  const std::string longRecord(200, ';');
  store.SetString("EnemyField", longRecord);
  store.SetInt("Coins", 3);
  store.DeleteKey("EnemyField");
  EXPECT_FALSE(store.HasKey("EnemyField"));
  EXPECT_EQ(store.GetString("EnemyField", "none"), "none");
  EXPECT_EQ(store.entries().count("EnemyField"), 0u);
  EXPECT_EQ(store.entries().size(), 1u);

  store.SetString("EnemyField", "0:1;");
  EXPECT_EQ(store.GetString("EnemyField", ""), "0:1;");
  const auto& text = std::get<std::string>(store.entries().at("EnemyField"));
  EXPECT_GE(text.capacity(), longRecord.size());

  // A deleted text's key written as a number is a number, and deleting twice changes nothing.
  store.DeleteKey("EnemyField");
  store.DeleteKey("EnemyField");
  store.SetInt("EnemyField", 5);
  EXPECT_EQ(store.GetInt("EnemyField", 0), 5);
  EXPECT_EQ(store.GetString("EnemyField", "none"), "none");
  EXPECT_EQ(store.GetInt("Coins", 0), 3);
}

}  // namespace
