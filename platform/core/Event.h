#pragma once
// A parameterless event. Subscribers are member functions (or free callables) added and removed
// by identity; raising with no subscribers does nothing. Subscribing or unsubscribing from a
// handler takes effect from the next raise.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

class Event {
 public:
  /// Adds obj->method as a subscriber.
  template <class T>
  void Subscribe(T* obj, void (T::*method)()) {
    handlers.push_back({obj, Key(method), [obj, method] { (obj->*method)(); }});
  }
  /// Removes obj->method; removing one that is not subscribed does nothing.
  template <class T>
  void Unsubscribe(T* obj, void (T::*method)()) {
    auto key = Key(method);
    auto it =
        std::find_if(handlers.begin(), handlers.end(), [&](const Handler& h) { return h.target == obj && h.method == key; });
    if (it != handlers.end()) handlers.erase(it);
  }
  /// Adds a callable that is not tied to an object (bound in content or by tests).
  void Subscribe(std::function<void()> fn) { handlers.push_back({nullptr, 0, std::move(fn)}); }
  /// Removes every subscriber that belongs to obj.
  void UnsubscribeAll(const void* obj) {
    std::erase_if(handlers, [&](const Handler& h) { return h.target == obj; });
  }

  bool HasSubscribers() const { return !handlers.empty(); }
  size_t SubscriberCount() const { return handlers.size(); }

  /// Calls every subscriber in subscription order.
  void Raise() const {
    if (handlers.empty()) return;
    auto snapshot = handlers;
    for (auto& h : snapshot) h.fn();
  }
  void Clear() { handlers.clear(); }

 private:
  template <class M>
  static std::uintptr_t Key(M method) {
    std::uintptr_t k = 0;
    static_assert(sizeof(M) >= sizeof(k));
    std::memcpy(&k, &method, sizeof(k));
    return k;
  }
  struct Handler {
    const void* target;
    std::uintptr_t method;
    std::function<void()> fn;
  };
  std::vector<Handler> handlers;
};

}  // namespace engine
