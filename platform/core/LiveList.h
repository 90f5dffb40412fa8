#pragma once
// The live members of one component type, for the system that walks them every frame (renderers,
// particle effects, audio sources). Joining and leaving cost O(1) and allocate nothing once the
// list has grown: leaving moves the last member into the gap, so the order is not creation order.
#include <cstddef>
#include <vector>

namespace engine {

/// A member's place in its LiveList; -1 while it is not in.
struct LiveSlot {
  int index = -1;
};

template <class T>
class LiveList {
 public:
  explicit LiveList(std::size_t reserve = 0) {
    members.reserve(reserve);
    slots.reserve(reserve);
  }

  /// Adds member, whose place is kept in slot; nothing when it is in already.
  void Add(T* member, LiveSlot& slot) {
    if (slot.index >= 0) return;
    slot.index = static_cast<int>(members.size());
    members.push_back(member);
    slots.push_back(&slot);
  }
  /// Removes the member whose place slot holds; nothing when it is not in.
  void Remove(LiveSlot& slot) {
    if (slot.index < 0) return;
    const auto at = static_cast<std::size_t>(slot.index);
    members[at] = members.back();
    slots[at] = slots.back();
    slots[at]->index = slot.index;
    members.pop_back();
    slots.pop_back();
    slot.index = -1;
  }
  const std::vector<T*>& all() const { return members; }
  /// Makes room for count members, so that joining up to that many allocates nothing.
  void Reserve(std::size_t count) {
    members.reserve(count);
    slots.reserve(count);
  }

 private:
  std::vector<T*> members;
  std::vector<LiveSlot*> slots;
};

}  // namespace engine
