/*
 * Forwards each call to whichever store PrefsStore::Current() returns at that moment, keeping no
 * reference between calls, so a store installed later serves the next call. AddInt alone has logic
 * of its own: it reads through GetInt and writes back through SetInt.
 */
#include "extra/Prefs/PlayerPrefsExtra.h"

#include <cstdint>

#include "platform/prefs/PrefsStore.h"

namespace Extra::Prefs {

using engine::PrefsStore;

int PlayerPrefsExtra::GetInt(const std::string& name, int defaultValue) {
  return PrefsStore::Current().GetInt(name, defaultValue);
}
void PlayerPrefsExtra::SetInt(const std::string& name, int value) { PrefsStore::Current().SetInt(name, value); }
// Two separate store calls, a read and then a write. An absent key is created holding defaultValue
// + value, even when value is 0.
void PlayerPrefsExtra::AddInt(const std::string& name, int value, int defaultValue) {
  // Wraps like the 32-bit integer it is rather than overflowing into undefined behaviour.
  auto sum = static_cast<std::uint32_t>(GetInt(name, defaultValue)) + static_cast<std::uint32_t>(value);
  // A sum past the top wraps round: 2147483647 + 1 is stored as -2147483648. A value of -5 becomes
  // 4294967291 unsigned, so 10 + -5 wraps to 5.
  SetInt(name, static_cast<int>(sum));
}
std::string PlayerPrefsExtra::GetString(const std::string& name, const std::string& defaultValue) {
  return PrefsStore::Current().GetString(name, defaultValue);
}
void PlayerPrefsExtra::SetString(const std::string& name, const std::string& value) {
  PrefsStore::Current().SetString(name, value);
}
bool PlayerPrefsExtra::HasKey(const std::string& name) { return PrefsStore::Current().HasKey(name); }
void PlayerPrefsExtra::DeleteKey(const std::string& name) { PrefsStore::Current().DeleteKey(name); }
void PlayerPrefsExtra::Reserve(const std::string& name, std::size_t textRoom) { PrefsStore::Current().Reserve(name, textRoom); }
void PlayerPrefsExtra::Save() { PrefsStore::Current().Save(); }

}  // namespace Extra::Prefs
