#pragma once
// The named parameters of an animator: floats, integers, bools and triggers. A name that was never
// set reads as 0 (false); setting it creates it. A trigger stays set until the rig consumes it or
// it is reset, and every firing is recorded so that tests and headless tools can see what fired.
//
// Code that reads or writes a parameter every frame can resolve its name once (IdOf) and use the
// calls that take the id: they find the parameter by one number, not by comparing names.
#include <array>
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
  struct Value {
    float floatValue = 0;
    int intValue = 0;
    int fired = 0;
    bool boolValue = false;
    bool triggerSet = false;
  };
  /// The place of the parameter with that id, or -1.
  std::ptrdiff_t IndexOf(ParameterId id) const;
  Value& At(std::size_t index) { return index < InlineCount ? inlineValues[index] : moreValues[index - InlineCount]; }
  const Value& At(std::size_t index) const { return index < InlineCount ? inlineValues[index] : moreValues[index - InlineCount]; }
  const Value* Find(std::string_view name) const;
  const Value* Find(ParameterId id) const;
  Value& Get(std::string_view name);
  Value& Get(ParameterId id);

  // Parameters are kept by id, in the order they were first set: the first InlineCount (a whole
  // rig's) in the arrays inside the animator, any further ones in the vectors after them. A frame
  // reads and writes each fighter's parameters, so they lie beside the rest of the animator rather
  // than in two more places on the heap. Names are the ids' (IdOf), not stored here.
  static constexpr std::size_t InlineCount = 8;
  std::uint32_t count = 0;
  std::array<ParameterId, InlineCount> inlineIds{};
  std::array<Value, InlineCount> inlineValues{};
  std::vector<ParameterId> moreIds;
  std::vector<Value> moreValues;
  std::vector<FiredTrigger> recent;
};

}  // namespace engine
