/*
 * Stores an animator's parameters in two steps: a name becomes an id in one list shared by the
 * whole process, and the id is then searched for among this object's own parameters. Setters go
 * through Get, which creates what is not there, while readers go through Find, which adds nothing.
 * Each parameter has separate float, integer, bool and trigger fields, so setting one kind leaves
 * the others as they were.
 */
#include "platform/anim/AnimatorParameters.h"

#include "platform/core/Time.h"

namespace engine {

namespace {
/// Every name given an id, at its id's index. Shared by every animator, the list stays in the
/// cache, so resolving a name here costs less than comparing it with each animator's own names.
std::vector<std::string>& IdNames() {
  static std::vector<std::string> names;
  return names;
}

/// The index of a name that has an id, or -1.
std::ptrdiff_t KnownIndex(std::string_view name) {
  const auto& names = IdNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<std::ptrdiff_t>(i);
  return -1;
}
}  // namespace

// An id is the name's position in the list. Names are only ever appended, so an id once given
// stays right.
ParameterId AnimatorParameters::IdOf(std::string_view name) {
  if (std::ptrdiff_t known = KnownIndex(name); known >= 0) return {static_cast<std::uint32_t>(known)};
  IdNames().emplace_back(name);
  return {static_cast<std::uint32_t>(IdNames().size() - 1)};
}

// A name without an id cannot have been set on any animator, so the search ends there and the name
// is not recorded.
const AnimatorParameters::Value* AnimatorParameters::Find(std::string_view name) const {
  const std::ptrdiff_t known = KnownIndex(name);
  return known >= 0 ? Find(ParameterId{static_cast<std::uint32_t>(known)}) : nullptr;
}

// Places run on from the inline arrays into the vectors: with 8 inline, moreIds[2] is place 10,
// which At maps back to moreValues[2].
std::ptrdiff_t AnimatorParameters::IndexOf(ParameterId id) const {
  const size_t inlined = count < InlineCount ? count : InlineCount;
  for (size_t i = 0; i < inlined; ++i)
    if (inlineIds[i] == id) return static_cast<std::ptrdiff_t>(i);
  for (size_t i = 0; i < moreIds.size(); ++i)
    if (moreIds[i] == id) return static_cast<std::ptrdiff_t>(InlineCount + i);
  return -1;
}

const AnimatorParameters::Value* AnimatorParameters::Find(ParameterId id) const {
  const std::ptrdiff_t i = IndexOf(id);
  return i >= 0 ? &At(static_cast<size_t>(i)) : nullptr;
}

AnimatorParameters::Value& AnimatorParameters::Get(std::string_view name) { return Get(IdOf(name)); }

// The reference may dangle once another new parameter is added, since moreValues can move as it
// grows; use it at once.
AnimatorParameters::Value& AnimatorParameters::Get(ParameterId id) {
  if (const std::ptrdiff_t i = IndexOf(id); i >= 0) return At(static_cast<size_t>(i));
  if (count < InlineCount) {
    inlineIds[count] = id;
    return inlineValues[count++];
  }
  ++count;
  // Both vectors grow together, so that an id and its value share one index.
  moreIds.push_back(id);
  return moreValues.emplace_back();
}

void AnimatorParameters::SetFloat(ParameterId id, float value) { Get(id).floatValue = value; }

float AnimatorParameters::GetFloat(ParameterId id) const {
  const Value* e = Find(id);
  return e ? e->floatValue : 0.0f;
}

int AnimatorParameters::GetInteger(ParameterId id) const {
  const Value* e = Find(id);
  return e ? e->intValue : 0;
}

bool AnimatorParameters::ConsumeTrigger(ParameterId id) {
  const std::ptrdiff_t i = IndexOf(id);
  if (i < 0 || !At(static_cast<size_t>(i)).triggerSet) return false;
  At(static_cast<size_t>(i)).triggerSet = false;
  return true;
}

void AnimatorParameters::SetFloat(std::string_view name, float value) { Get(name).floatValue = value; }

float AnimatorParameters::GetFloat(std::string_view name) const {
  const Value* e = Find(name);
  return e ? e->floatValue : 0.0f;
}

void AnimatorParameters::SetInteger(std::string_view name, int value) { Get(name).intValue = value; }

int AnimatorParameters::GetInteger(std::string_view name) const {
  const Value* e = Find(name);
  return e ? e->intValue : 0;
}

void AnimatorParameters::SetBool(std::string_view name, bool value) { Get(name).boolValue = value; }

bool AnimatorParameters::GetBool(std::string_view name) const {
  const Value* e = Find(name);
  return e && e->boolValue;
}

void AnimatorParameters::SetTrigger(std::string_view name) {
  const ParameterId id = IdOf(name);
  Value& e = Get(id);
  // Firing twice before the trigger is consumed counts 2 in fired but leaves a single set flag, so
  // it is consumed once.
  e.triggerSet = true;
  ++e.fired;
  // The record is reserved in full once, so steady play fires triggers without allocating.
  if (recent.capacity() < RecentLimit) recent.reserve(RecentLimit);
  if (recent.size() == RecentLimit) recent.erase(recent.begin());
  recent.push_back({IdNames()[id.index], Time::frameCount()});
}

void AnimatorParameters::ResetTrigger(std::string_view name) {
  // Tested with Find first, since Get alone would create a parameter that was never set.
  if (Find(name)) Get(name).triggerSet = false;
}

bool AnimatorParameters::IsTriggerSet(std::string_view name) const {
  const Value* e = Find(name);
  return e && e->triggerSet;
}

bool AnimatorParameters::ConsumeTrigger(std::string_view name) {
  if (!IsTriggerSet(name)) return false;
  Get(name).triggerSet = false;
  return true;
}

int AnimatorParameters::TriggerCount(std::string_view name) const {
  const Value* e = Find(name);
  return e ? e->fired : 0;
}

}  // namespace engine
