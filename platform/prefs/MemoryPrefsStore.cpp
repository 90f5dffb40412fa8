#include "platform/prefs/MemoryPrefsStore.h"

namespace engine {

std::int32_t MemoryPrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

void MemoryPrefsStore::SetInt(const std::string& key, std::int32_t value) { values[key] = value; }

std::string MemoryPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void MemoryPrefsStore::SetString(const std::string& key, const std::string& value) { values[key] = value; }

bool MemoryPrefsStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

void MemoryPrefsStore::DeleteKey(const std::string& key) { values.erase(key); }

}  // namespace engine
