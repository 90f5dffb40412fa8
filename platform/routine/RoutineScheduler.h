#pragma once
// The process-wide scheduler of timed routines: slots, waits and the two resume points.
#include <cstdint>
#include <vector>

#include "platform/routine/Routine.h"

namespace engine {

class RoutineScheduler {
 public:
  static RoutineScheduler& Get();

  /// Takes routine, runs its first step and returns its handle (empty when it ended at once).
  RoutineHandle Start(Routine routine, RoutineOwner* owner);
  void Stop(RoutineHandle handle);
  void StopAll(RoutineOwner& owner);
  /// Stops every routine (scene unload, engine shutdown).
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;

  /// Engine side, after every Update: frame, seconds and predicate waits.
  void ResumeFrameWaits();
  /// Engine side, before the FixedUpdate of every physics tick: a physics-tick wait begun from
  /// now on (in FixedUpdate, in a physics-tick routine, in a trigger call) belongs to this tick
  /// and resumes in the next one.
  void BeginPhysicsTick();
  /// Engine side, after every FixedUpdate: resumes the physics-tick waits begun before this tick.
  void ResumePhysicsWaits();

  size_t RunningCount() const;

 private:
  friend struct WaitAwaiter;
  friend struct Routine::promise_type;
  friend struct Routine::ChildAwaiter;

  // A slot starts a cache line, and what a pass over the running routines reads to find the due
  // ones (the flags and the wait) fills the first one.
  struct alignas(64) Slot {
    bool inUse = false, running = false, finished = false, stopRequested = false;
    WaitAwaiter::Kind wait = WaitAwaiter::Kind::NextFrame;
    double until = 0;
    long long frame = 0, tick = 0;
    bool (*predicate)(void*) = nullptr;
    void* context = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, which is resumed
    RoutineOwner* owner = nullptr;
    std::uint32_t prevOwned = 0, nextOwned = 0;
    std::uint32_t generation = 1;
  };

  void Resume(std::uint32_t slot);
  void Release(std::uint32_t slot);
  void Link(std::uint32_t slot, RoutineOwner* owner);
  void Unlink(std::uint32_t slot);
  bool Due(const Slot& s, bool physics) const;
  void ResumeWhere(bool physics);

  std::vector<Slot> slots;           // index 0 unused so that 0 means "none"
  std::vector<std::uint32_t> free;   // released slot indices
  std::vector<std::uint32_t> order;  // running slots in start order
  /// A slot was released since order was last cleaned of released and reused slots.
  bool orderHasReleased = false;
  /// The physics tick under way, or the last one between ticks.
  long long physicsTicks = 0;
};

}  // namespace engine
