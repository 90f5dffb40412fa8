#pragma once
// Timed routines on C++20 coroutines.
//
// A routine is a coroutine returning Routine. Starting it runs its first step at once; it then
// resumes at one documented point of the frame for each kind of wait:
//   NextFrame, WaitSeconds (scaled time), WaitRealSeconds, WaitUntil -> after every Update;
//   NextPhysicsTick                                                -> after every FixedUpdate.
// Every wait suspends at least until the next such point in a later frame (or physics tick).
// `co_await child()` runs child as part of the same routine and continues when it ends; stopping
// the routine destroys the child's and the parent's frames at once, innermost first.
//
// Each running routine lives in a slot of the scheduler; a RoutineHandle names a slot and its
// generation, so a handle kept after its routine ended simply reports "not running".
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class RoutineScheduler;

/// Identifies one run of a routine. Copyable and safe to keep after the routine has ended.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 names nothing
  /// Whether the routine this handle names is still running.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
};

/// The owner side of routines (a component): links the slots it owns so that disabling the owner
/// stops exactly its routines.
class RoutineOwner {
 public:
  RoutineOwner() = default;
  RoutineOwner(const RoutineOwner&) = delete;
  RoutineOwner& operator=(const RoutineOwner&) = delete;
  ~RoutineOwner();

 private:
  friend class RoutineScheduler;
  std::uint32_t firstSlot = 0;  // 1-based slot index, 0: none
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::uint32_t slot = 0;  // 1-based slot this frame runs in
    Handle parent;           // the routine that awaits this one as a child

    static void* operator new(std::size_t size);
    static void operator delete(void* ptr, std::size_t size);
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Awaiting a routine runs it as a child of the awaiting one.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && noexcept { return {handle}; }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle(h) {}
  Handle release() { return std::exchange(handle, {}); }
  Handle handle;
};

/// Waits. Each is used as `co_await NextFrame();` inside a routine.
struct WaitAwaiter {
  enum class Kind : std::uint8_t { NextFrame, Seconds, RealSeconds, PhysicsTick, Until };
  Kind kind;
  double seconds = 0;
  bool (*predicate)(void*) = nullptr;
  void* context = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitAwaiter::Kind::NextFrame}; }
/// Waits until `seconds` of scaled game time have passed.
inline WaitAwaiter WaitSeconds(double seconds) { return {WaitAwaiter::Kind::Seconds, seconds}; }
/// Waits until `seconds` of real time have passed, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(double seconds) { return {WaitAwaiter::Kind::RealSeconds, seconds}; }
inline WaitAwaiter NextPhysicsTick() { return {WaitAwaiter::Kind::PhysicsTick}; }

/// Waits until predicate() is true, checked once per frame after Update. The predicate is kept
/// inside the awaiting routine's frame, so waiting allocates nothing.
template <class Predicate>
struct WaitUntilAwaiter {
  Predicate predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    WaitAwaiter w{WaitAwaiter::Kind::Until};
    w.predicate = [](void* p) { return static_cast<bool>((*static_cast<Predicate*>(p))()); };
    w.context = &predicate;
    w.await_suspend(h);
  }
  void await_resume() const noexcept {}
};
template <class Predicate>
WaitUntilAwaiter<Predicate> WaitUntil(Predicate predicate) {
  return {std::move(predicate)};
}

}  // namespace engine
