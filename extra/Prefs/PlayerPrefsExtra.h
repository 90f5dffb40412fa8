#pragma once
// The game's access layer over the preference store. Stateless: every call goes to the store, so
// a value written anywhere is seen by the next read anywhere.
#include <cstddef>
#include <string>

namespace Extra::Prefs {

class PlayerPrefsExtra {
 public:
  /// The stored integer, or defaultValue when the key is absent.
  static int GetInt(const std::string& name, int defaultValue);
  static void SetInt(const std::string& name, int value);
  /// Stores GetInt(name, defaultValue) + value; a negative value subtracts.
  static void AddInt(const std::string& name, int value, int defaultValue);
  /// The stored text, or defaultValue when the key is absent.
  static std::string GetString(const std::string& name, const std::string& defaultValue);
  static void SetString(const std::string& name, const std::string& value);
  static bool HasKey(const std::string& name);
  /// Removes the key; removing an absent key does nothing.
  static void DeleteKey(const std::string& name);
  /// Makes room for name to hold a text of up to textRoom characters; changes no value.
  static void Reserve(const std::string& name, std::size_t textRoom);
  /// Writes the store to permanent storage now.
  static void Save();
};

}  // namespace Extra::Prefs
