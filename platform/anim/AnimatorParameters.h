#pragma once
// The named parameters of an animator: floats, integers, bools and triggers. A name that was never
// set reads as 0 (false); setting it creates it. A trigger stays set until the rig consumes it or
// it is reset, and every firing is recorded so that tests and headless tools can see what fired.
//
// Code that reads or writes a parameter every frame can resolve its name once (IdOf) and use the
// calls that take the id: they find the parameter by one number, not by comparing names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FiredTrigger {
  std::string name;
  long long frame = 0;
};

/// A parameter name resolved once: every animator gives the same name the same id.
struct ParameterId {
  std::uint32_t index = 0;
  bool operator==(const ParameterId&) const = default;
};

class AnimatorParameters {
 public:
  /// The id of a parameter name (the first call for a name records it for the whole process).
  static ParameterId IdOf(std::string_view name);

  void SetFloat(std::string_view name, float value);
  void SetFloat(ParameterId id, float value);
  float GetFloat(ParameterId id) const;
  int GetInteger(ParameterId id) const;
  bool ConsumeTrigger(ParameterId id);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  /// Sets the trigger and records the firing.
  void SetTrigger(std::string_view name);
  /// Clears the trigger without it having acted.
  void ResetTrigger(std::string_view name);
  /// Whether the trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  /// Clears the trigger; true when it was set.
  bool ConsumeTrigger(std::string_view name);

  /// How many times the trigger was fired since the animator was created.
  int TriggerCount(std::string_view name) const;
  /// The most recent firings, oldest first (at most RecentLimit).
  const std::vector<FiredTrigger>& firedTriggers() const { return recent; }
  static constexpr size_t RecentLimit = 64;

 private:
  struct Entry {
    std::string name;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;
    bool triggerSet = false;
    int fired = 0;
  };
  /// The place of the entry with that id, or -1.
  std::ptrdiff_t IndexOf(ParameterId id) const;
  const Entry* Find(std::string_view name) const;
  const Entry* Find(ParameterId id) const;
  Entry& Get(std::string_view name);
  Entry& Get(ParameterId id);

  std::vector<Entry> entries;
  /// The entries' ids, in the same order: a lookup reads this short list, not every entry.
  std::vector<ParameterId> ids;
  std::vector<FiredTrigger> recent;
};

}  // namespace engine
