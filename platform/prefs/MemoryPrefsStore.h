#pragma once
// A preference store that lives only in memory (tests, tools).
#include <map>
#include <variant>

#include "platform/prefs/PrefsStore.h"

namespace engine {

class MemoryPrefsStore : public PrefsStore {
 public:
  using Value = std::variant<std::int32_t, std::string>;

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  /// An absent key gets a deleted entry holding a text with that room; a key holding an integer
  /// keeps only its entry.
  void Reserve(const std::string& key, std::size_t textRoom) override;
  void Save() override {}
  void Commit() override {}

  const std::map<std::string, Value>& entries() const { return values; }

 protected:
  std::map<std::string, Value> values;

 private:
  /// The entry to write key into: the one there, the one key had before it was deleted, or a new one.
  Value& EntryOf(const std::string& key);

  /// Deleted and reserved entries, kept with their texts' room for when their keys are written
  /// (a record deleted at every stage's end and written at every kill of the next one).
  std::map<std::string, Value> deleted;
};

}  // namespace engine
