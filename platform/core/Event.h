#pragma once
// A parameterless event. Subscribers are member functions (or free callables) added and removed
// by identity; raising with no subscribers does nothing. Subscribing or unsubscribing from a
// handler takes effect from the next raise begun after it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Event {
 public:
  /// Adds obj->method as a subscriber.
  template <class T>
  void Subscribe(T* obj, void (T::*method)()) {
    Add(obj, Key(method), [obj, method] { (obj->*method)(); });
  }
  /// Removes obj->method; removing one that is not subscribed does nothing.
  template <class T>
  void Unsubscribe(T* obj, void (T::*method)()) {
    const auto key = Key(method);
    auto it = std::find_if(handlers.begin(), handlers.end(),
                           [&](const auto& h) { return !h->Removed() && h->target == obj && h->method == key; });
    if (it != handlers.end()) Remove(**it);
  }
  /// Adds a callable that is not tied to an object (bound in content or by tests).
  void Subscribe(std::function<void()> fn) { Add(nullptr, 0, std::move(fn)); }
  /// Removes every subscriber that belongs to obj.
  void UnsubscribeAll(const void* obj) {
    for (auto& h : handlers)
      if (!h->Removed() && h->target == obj) Remove(*h);
  }

  bool HasSubscribers() const { return SubscriberCount() > 0; }
  size_t SubscriberCount() const {
    return static_cast<size_t>(std::count_if(handlers.begin(), handlers.end(), [](const auto& h) { return !h->Removed(); }));
  }

  /// Calls every subscriber of the moment the raise began, in subscription order. Each handler
  /// lives apart from the list, so handlers may subscribe, unsubscribe and raise again: the list
  /// may move, the running handler does not, and nothing is copied.
  void Raise() const {
    const std::uint64_t raise = ++begun;
    ++raising;
    for (size_t i = 0; i < handlers.size(); ++i) {
      const Handler& h = *handlers[i];
      if (h.since < raise && h.until >= raise) h.fn();
    }
    if (--raising == 0) Sweep();
  }
  void Clear() {
    for (auto& h : handlers)
      if (!h->Removed()) Remove(*h);
  }

 private:
  static constexpr std::uint64_t Listed = std::numeric_limits<std::uint64_t>::max();

  template <class M>
  static std::uintptr_t Key(M method) {
    std::uintptr_t k = 0;
    static_assert(sizeof(M) >= sizeof(k));
    std::memcpy(&k, &method, sizeof(k));
    return k;
  }
  /// A subscriber, and the raises it belongs to: those begun after it subscribed (since) and up
  /// to the last one begun before it was removed (until).
  struct Handler {
    const void* target;
    std::uintptr_t method;
    std::function<void()> fn;
    std::uint64_t since;
    std::uint64_t until = Listed;
    bool Removed() const { return until != Listed; }
  };

  void Add(const void* target, std::uintptr_t method, std::function<void()> fn) {
    handlers.push_back(std::make_unique<Handler>(Handler{target, method, std::move(fn), begun}));
  }
  void Remove(Handler& h) {
    h.until = begun;
    if (raising == 0) Sweep();
  }
  /// Outside every raise, the removed subscribers go.
  void Sweep() const {
    std::erase_if(handlers, [](const auto& h) { return h->Removed(); });
  }

  mutable std::vector<std::unique_ptr<Handler>> handlers;
  /// Raises begun so far, and raises under way.
  mutable std::uint64_t begun = 0;
  mutable int raising = 0;
};

}  // namespace engine
