#pragma once
// The preference store: integers and texts by key, read from memory, written through to storage.
//
// Reads never touch storage. Writes are collected and committed once per frame (EndFrame) in a
// single transaction, so a killed process loses at most the current frame and never leaves a
// damaged file. Save() commits at once with a full sync.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  /// The stored integer, or defaultValue when the key is absent (or holds a text).
  virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const = 0;
  virtual void SetInt(const std::string& key, std::int32_t value) = 0;
  /// The stored text, or defaultValue when the key is absent (or holds an integer).
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  /// Removes the key; removing an absent key does nothing.
  virtual void DeleteKey(const std::string& key) = 0;
  /// Makes room for key to hold a text of up to textRoom characters, so that writing it later,
  /// even for the first time or after a removal, takes nothing from the heap. Changes no value:
  /// an absent key stays absent.
  virtual void Reserve(const std::string& key, std::size_t textRoom) = 0;
  /// Commits every pending write now, with a full sync to permanent storage.
  virtual void Save() = 0;
  /// Commits the frame's pending writes in one transaction (the engine calls this once per frame).
  virtual void Commit() = 0;

  /// The store the game uses; set by the app or the test fixture.
  static PrefsStore& Current();
  static bool Installed();
  static void Install(PrefsStore* store);
};

}  // namespace engine
