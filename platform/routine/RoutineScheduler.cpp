#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/core/Time.h"
#include "platform/routine/RoutinePool.h"

namespace engine {

RoutineScheduler& RoutineScheduler::Get() {
  static RoutineScheduler scheduler;
  return scheduler;
}

// ---- Routine and its awaiters ----

void* Routine::promise_type::operator new(std::size_t size) { return RoutinePool::Allocate(size); }
void Routine::promise_type::operator delete(void* ptr, std::size_t size) { RoutinePool::Deallocate(ptr, size); }

void Routine::promise_type::unhandled_exception() {
  std::fputs("zedfield: a timed routine threw an exception\n", stderr);
  std::terminate();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& sched = RoutineScheduler::Get();
  auto& slot = sched.slots[h.promise().slot];
  if (Handle parent = h.promise().parent) {
    slot.leaf = parent;
    return parent;
  }
  slot.finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  auto& sched = RoutineScheduler::Get();
  child.promise().slot = parent.promise().slot;
  child.promise().parent = parent;
  sched.slots[parent.promise().slot].leaf = child;
  return child;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& sched = RoutineScheduler::Get();
  auto& slot = sched.slots[h.promise().slot];
  slot.wait = kind;
  slot.frame = Time::frameCount();
  slot.tick = sched.physicsTicks;
  slot.predicate = predicate;
  slot.context = context;
  if (kind == Kind::Seconds) slot.until = Time::time() + seconds;
  if (kind == Kind::RealSeconds) slot.until = Time::unscaledTime() + seconds;
}

bool RoutineHandle::IsRunning() const { return RoutineScheduler::Get().IsRunning(*this); }

RoutineOwner::~RoutineOwner() {
  if (firstSlot) RoutineScheduler::Get().StopAll(*this);
}

// ---- Scheduler ----

namespace {
/// Slots reserved at the first start: several times the routines a late level runs at once.
constexpr size_t InitialSlots = 256;
}  // namespace

RoutineHandle RoutineScheduler::Start(Routine routine, RoutineOwner* owner) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    if (slots.size() == slots.capacity()) {
      // Room for the routines of a whole level at the first start, doubled when a crowd needs
      // more. The released list holds at most every slot, and the running order every slot with
      // room for the entries a pass leaves behind: they grow with the slots, never on their own.
      slots.reserve(std::max<size_t>(InitialSlots, 2 * slots.capacity()));
      free.reserve(slots.capacity());
      order.reserve(2 * slots.capacity());
    }
    if (slots.empty()) slots.emplace_back();
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  Slot& s = slots[index];
  s.root = s.leaf = h;
  s.inUse = true;
  s.finished = s.stopRequested = s.running = false;
  s.wait = WaitAwaiter::Kind::NextFrame;
  s.frame = Time::frameCount();
  h.promise().slot = index;
  Link(index, owner);
  order.push_back(index);
  std::uint32_t generation = s.generation;
  Resume(index);
  if (slots[index].generation != generation) return {};
  return {index, generation};
}

void RoutineScheduler::Resume(std::uint32_t index) {
  slots[index].running = true;
  slots[index].leaf.resume();
  // The step may have started routines, so the slot vector may have moved.
  Slot& s = slots[index];
  s.running = false;
  if (s.finished || s.stopRequested) Release(index);
}

void RoutineScheduler::Release(std::uint32_t index) {
  Routine::Handle root = slots[index].root;
  Unlink(index);
  Slot& s = slots[index];
  s.root = s.leaf = {};
  s.inUse = false;
  ++s.generation;
  free.push_back(index);
  orderHasReleased = true;
  // Destroying the root destroys any child routine it awaits (innermost first) with their locals.
  if (root) root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Slot& s = slots[handle.index];
  if (s.running)
    s.stopRequested = true;  // stopping itself: ends when its current step suspends
  else
    Release(handle.index);
}

void RoutineScheduler::StopAll(RoutineOwner& owner) {
  std::uint32_t at = owner.firstSlot;
  while (at) {
    std::uint32_t next = slots[at].nextOwned;
    Stop({at, slots[at].generation});
    at = next;
  }
}

void RoutineScheduler::StopEverything() {
  for (std::uint32_t i = 1; i < slots.size(); ++i)
    if (slots[i].inUse) Stop({i, slots[i].generation});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.generation != 0 && handle.index < slots.size() && slots[handle.index].inUse &&
         slots[handle.index].generation == handle.generation && !slots[handle.index].stopRequested;
}

size_t RoutineScheduler::RunningCount() const { return slots.empty() ? 0 : slots.size() - 1 - free.size(); }

void RoutineScheduler::Link(std::uint32_t index, RoutineOwner* owner) {
  Slot& s = slots[index];
  s.owner = owner;
  s.prevOwned = 0;
  s.nextOwned = owner ? owner->firstSlot : 0;
  if (!owner) return;
  if (owner->firstSlot) slots[owner->firstSlot].prevOwned = index;
  owner->firstSlot = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
  Slot& s = slots[index];
  if (!s.owner) return;
  if (s.prevOwned)
    slots[s.prevOwned].nextOwned = s.nextOwned;
  else
    s.owner->firstSlot = s.nextOwned;
  if (s.nextOwned) slots[s.nextOwned].prevOwned = s.prevOwned;
  s.owner = nullptr;
  s.prevOwned = s.nextOwned = 0;
}

bool RoutineScheduler::Due(const Slot& s, bool physics) const {
  using Kind = WaitAwaiter::Kind;
  if (physics) return s.wait == Kind::PhysicsTick && physicsTicks > s.tick;
  if (s.wait == Kind::PhysicsTick || Time::frameCount() <= s.frame) return false;
  constexpr double epsilon = 1e-6;  // accumulated frame times land a hair short of round targets
  switch (s.wait) {
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      return Time::time() + epsilon >= s.until;
    case Kind::RealSeconds:
      return Time::unscaledTime() + epsilon >= s.until;
    case Kind::Until:
      return s.predicate(s.context);
    case Kind::PhysicsTick:
      break;
  }
  return false;
}

void RoutineScheduler::ResumeWhere(bool physics) {
  // Routines started during this pass are appended and have already run their first step.
  size_t count = order.size();
  for (size_t k = 0; k < count; ++k) {
    std::uint32_t index = order[k];
    const Slot& s = slots[index];
    if (s.inUse && !s.running && !s.stopRequested && Due(s, physics)) Resume(index);
  }
  // Drop released slots; a slot reused by a new routine keeps only its newest entry. With no
  // slot released since the last time, every entry is a distinct routine still running.
  if (!orderHasReleased) return;
  orderHasReleased = false;
  size_t out = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    std::uint32_t index = order[k];
    Slot& s = slots[index];
    if (!s.inUse || s.running) continue;
    s.running = true;  // mark: seen once in this compaction
    order[out++] = index;
  }
  order.resize(out);
  for (size_t k = 0; k < out; ++k) slots[order[k]].running = false;
}

void RoutineScheduler::ResumeFrameWaits() { ResumeWhere(false); }

void RoutineScheduler::BeginPhysicsTick() { ++physicsTicks; }

void RoutineScheduler::ResumePhysicsWaits() { ResumeWhere(true); }

}  // namespace engine
