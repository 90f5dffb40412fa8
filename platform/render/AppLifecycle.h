#pragma once
// Whether the presented app should be running, from what the system tells it. The app is paused
// while any of three things holds: it is in the background, its window is minimised (or
// hidden), its window has lost focus. Each ends only by its own counterpart, so regaining focus
// while still minimised stays paused. A quit request is final.
namespace engine {

class AppLifecycle {
 public:
  enum class Signal { EnteredBackground, EnteredForeground, Minimised, Restored, FocusLost, FocusGained, QuitRequested };

  /// Takes one signal into account.
  void Handle(Signal signal);
  bool paused() const { return background || minimised || unfocused; }
  bool quitRequested() const { return quit; }

 private:
  bool background = false, minimised = false, unfocused = false, quit = false;
};

}  // namespace engine
