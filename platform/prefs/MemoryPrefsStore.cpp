/*
 * Holds live values in one map and parks removed or reserved entries in a second. Reads look only
 * at the live map, while both setters write through EntryOf, which brings a parked entry back
 * before it makes a new one. A key is therefore in at most one of the two maps.
 */
#include "platform/prefs/MemoryPrefsStore.h"

namespace engine {

std::int32_t MemoryPrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

void MemoryPrefsStore::SetInt(const std::string& key, std::int32_t value) { EntryOf(key) = value; }

std::string MemoryPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

// A text assigned over a text keeps its room.
void MemoryPrefsStore::SetString(const std::string& key, const std::string& value) { EntryOf(key) = value; }

bool MemoryPrefsStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

void MemoryPrefsStore::DeleteKey(const std::string& key) {
  auto entry = values.extract(key);
  // Moving the map node itself keeps the text's buffer, so writing the key again can reuse it.
  if (entry) deleted.insert(std::move(entry));
}

void MemoryPrefsStore::Reserve(const std::string& key, std::size_t textRoom) {
  auto it = values.find(key);
  if (it == values.end()) {
    it = deleted.try_emplace(key).first;
    // Nobody sees a deleted entry's value: it becomes a text to hold the room.
    if (!std::holds_alternative<std::string>(it->second)) it->second = std::string();
  }
  // A smaller textRoom than the text already has changes nothing.
  if (auto* text = std::get_if<std::string>(&it->second)) text->reserve(textRoom);
}

MemoryPrefsStore::Value& MemoryPrefsStore::EntryOf(const std::string& key) {
  auto it = values.find(key);
  if (it != values.end()) return it->second;
  // The entry returns with its old value, which the setters overwrite at once.
  if (auto entry = deleted.extract(key)) return values.insert(std::move(entry)).position->second;
  return values[key];
}

}  // namespace engine
