#pragma once
// The presented run's window: an SDL window with an OpenGL 3.3 core context (GLES 3.0 where core
// GL is not offered), resizable and HiDPI-aware. Everything is measured in drawable pixels: the
// viewport, Screen's size and the pointer positions the UI receives, so a 2x display is simply a
// bigger screen. SDL_VIDEODRIVER=offscreen gives a context with no display at all.
//
// Input becomes the UI's pointer events. Mouse (pointer 0) and touch (fingers 1, 2, ... by the
// lowest free number) are kept apart: SDL is told not to turn touches into mouse events or the
// mouse into touches, so nothing arrives twice. Steering keys drive a VirtualFinger.
//
// Lifecycle: the app is paused while it is in the background, minimised or without focus; every
// pointer held at that moment is released. onSuspend runs at once (from SDL's event watch, before
// the system may freeze the process) when the app is about to go to the background or be ended.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Window {
 public:
  /// Size of a new window in window units: a phone held upright.
  static constexpr int DefaultWidth = 540;
  static constexpr int DefaultHeight = 960;

  /// Opens the window and its context and sets Screen's size; throws std::runtime_error with
  /// SDL's reason when no window or no GL context can be had.
  Window(const std::string& title, int width = DefaultWidth, int height = DefaultHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles every pending event: pointer input into PointerQueue, size changes into Screen,
  /// the lifecycle flags. Call once before each frame.
  void PumpEvents();
  /// Sleeps until an event arrives or timeoutMs passes, then handles the events (while paused).
  void WaitEvents(int timeoutMs);
  /// Shows the finished frame.
  void Swap();

  bool quitRequested() const;
  /// In the background, minimised or without focus.
  bool paused() const;
  bool gles() const;
  int drawableWidth() const;
  int drawableHeight() const;
  /// SDL's video driver and the GL renderer string, for the start-up line.
  std::string Describe() const;

  /// Runs when the system is about to send the app to the background or end it.
  std::function<void()> onSuspend;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine
