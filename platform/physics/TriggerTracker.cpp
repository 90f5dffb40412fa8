#include "platform/physics/TriggerTracker.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {
/// Partners of one owner beyond which a full sort beats an insertion sort.
constexpr std::ptrdiff_t InsertionSortLimit = 16;
}  // namespace

void TriggerTracker::BeginStep() {
  previous.swap(current);
  current.clear();
  ownerStart = 0;
  ++step;
  calls.clear();
}

void TriggerTracker::Note(ColliderRecord* owner, std::uint32_t serial, const Partner& partner, bool enter) {
  ColliderRecord *a = owner, *b = partner.record;
  std::uint32_t low = serial, high = partner.serial;
  if (low > high) {
    std::swap(low, high);
    std::swap(a, b);
  }
  calls.push_back({(std::uint64_t(low) << 32) | high, a, b, enter});
}

TriggerTracker::Owner TriggerTracker::AsOwner(const ColliderRecord& record) const {
  // Only pairs it owned at the last step under the same serial.
  if (record.slot >= owned.size()) return {record.slot, {}};
  const Owned& o = owned[record.slot];
  return {record.slot, o.step + 1 == step && o.serial == record.serial ? o.run : Run{}};
}

void TriggerTracker::EndOwner(ColliderRecord* record, std::uint32_t serial, Owner owner) {
  const Run& last = owner.last;
  auto begin = current.begin() + static_cast<std::ptrdiff_t>(ownerStart);
  // By serial (each partner once, so any sort gives the same order): an insertion sort for the
  // handful most owners have, a full sort for a wide spotter in a crowd.
  if (current.end() - begin > InsertionSortLimit) {
    std::sort(begin, current.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
  } else {
    for (auto i = begin; i != current.end(); ++i)
      for (auto j = i; j != begin && (j - 1)->serial > j->serial; --j) std::swap(*(j - 1), *j);
  }
  size_t was = last.start, wasEnd = last.start + last.count;
  size_t count = current.size() - ownerStart;
  // Mostly the same partners as at the last step.
  bool same = count == last.count;
  for (size_t i = 0; same && i < count; ++i) same = begin[static_cast<std::ptrdiff_t>(i)].serial == previous[was + i].serial;
  auto now = same ? current.end() : begin;
  if (same) was = wasEnd;
  while (was < wasEnd || now != current.end()) {
    if (now == current.end() || (was < wasEnd && previous[was].serial < now->serial)) {
      Note(record, serial, previous[was++], false);
    } else if (was == wasEnd || now->serial < previous[was].serial) {
      Note(record, serial, *now++, true);
    } else {
      ++was;
      ++now;
    }
  }
  if (count > 0) {
    if (owner.slot >= owned.size()) owned.resize(2 * (owner.slot + 1));
    owned[owner.slot] = {step, serial, {static_cast<std::uint32_t>(ownerStart), static_cast<std::uint32_t>(count)}};
  }
  ownerStart = current.size();
}

void TriggerTracker::EndStep() {
  // A pair that changed owner shows up as an exit of one and an enter of the other: it stayed.
  std::sort(calls.begin(), calls.end(),
            [](const Call& x, const Call& y) { return x.key != y.key ? x.key < y.key : x.enter < y.enter; });
  size_t kept = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (i + 1 < calls.size() && calls[i + 1].key == calls[i].key) {
      ++i;
      continue;
    }
    calls[kept++] = calls[i];
  }
  calls.resize(kept);
  // Exits first; within each kind the keys differ.
  std::sort(calls.begin(), calls.end(),
            [](const Call& x, const Call& y) { return x.enter != y.enter ? y.enter : x.key < y.key; });
}

bool TriggerTracker::Alive(const Call& call) {
  return call.a->serial == std::uint32_t(call.key >> 32) && call.b->serial == std::uint32_t(call.key) && call.a->component &&
         call.b->component;
}

bool TriggerTracker::Touching(const Call& call) {
  return Alive(call) && !Physics::GetIgnoreLayerCollision(call.a->layer, call.b->layer);
}

void TriggerTracker::Dispatch() {
  for (const Call& call : calls) Deliver(call);
  calls.clear();
}

void TriggerTracker::Deliver(const Call& call) {
  for (int side = 0; side < 2; ++side) {
    ColliderRecord* self = side == 0 ? call.a : call.b;
    ColliderRecord* other = side == 0 ? call.b : call.a;
    if (!Touching(call)) return;
    SceneObject& object = self->component->sceneObject();
    // A handler may add components to the object; those wait for the next step.
    size_t count = object.Components().size();
    for (size_t i = 0; i < count; ++i) {
      if (!Touching(call)) return;
      Component* component = object.Components()[i].get();
      if (!component->isActiveAndEnabled()) continue;
      if (call.enter)
        component->OnTriggerEnter(*other->component);
      else
        component->OnTriggerExit(*other->component);
    }
  }
}

void TriggerTracker::Clear() {
  previous.clear();
  current.clear();
  calls.clear();
  ownerStart = 0;
  owned.clear();
}

}  // namespace engine
