/*
 * Opens an SDL window with an OpenGL context and turns SDL events into lifecycle signals and
 * pointer events. PumpEvents drains the event queue through State::Handle, then lets the
 * keyboard's virtual finger queue what its keys changed. Mouse, touches and that finger all end in
 * one PointerQueue, in drawable pixels with y up, told apart by pointer number. Suspending is also
 * reported through an event watch, which does not wait for the pump.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Screen.h"
#include "platform/render/AppLifecycle.h"
#include "platform/render/GlCheck.h"
#include "platform/render/VirtualFinger.h"
#include "platform/ui/PointerInput.h"

namespace engine {

namespace {

// Lies outside 1..MaxFingers, so the mouse cannot share a number with a touch.
constexpr int MousePointer = 0;
constexpr int MaxFingers = 10;

struct ContextFlavour {
  int profile, major, minor;
  bool gles;
};
constexpr ContextFlavour Flavours[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};

// Leaves out untouched when it returns false. Key symbols follow the keyboard layout, so the
// letters count, not their place on the board.
bool SteeringKey(SDL_Keycode key, VirtualFinger::Key& out) {
  switch (key) {
    case SDLK_w:
    case SDLK_UP:
      out = VirtualFinger::Key::Up;
      return true;
    case SDLK_s:
    case SDLK_DOWN:
      out = VirtualFinger::Key::Down;
      return true;
    case SDLK_a:
    case SDLK_LEFT:
      out = VirtualFinger::Key::Left;
      return true;
    case SDLK_d:
    case SDLK_RIGHT:
      out = VirtualFinger::Key::Right;
      return true;
    default:
      return false;
  }
}

}  // namespace

struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  AppLifecycle lifecycle;
  int width = 0, height = 0;
  bool mouseDown = false;
  // SDL finger id per pointer number 1..MaxFingers; 0 marks a free number.
  std::array<SDL_FingerID, MaxFingers + 1> fingers{};
  // Decides whether a number is taken; the id in fingers stays behind after its finger lifts and
  // means nothing without this flag.
  std::array<bool, MaxFingers + 1> fingerDown{};
  std::array<glm::vec2, MaxFingers + 1> fingerAt{};
  glm::vec2 mouseAt{0};
  VirtualFinger keys;

  bool paused() const { return lifecycle.paused(); }
  void UpdateSize();
  glm::vec2 MousePixels(int x, int y) const;
  int FreeFinger() const;
  int FingerOf(SDL_FingerID id) const;
  void Handle(const SDL_Event& e);
  void HandleWindow(const SDL_WindowEvent& e);
  void ReleaseEverything();
};

void Window::State::UpdateSize() {
  SDL_GL_GetDrawableSize(window, &width, &height);
  Screen::SetSize(width, height);
}

glm::vec2 Window::State::MousePixels(int x, int y) const {
  // Mouse events come in window units; the drawable may have more pixels (HiDPI).
  int w = 1, h = 1;
  // For a window of 800 x 600 with a drawable of 1600 x 1200, the mouse at (100, 50) becomes (200,
  // 1100). A size of 0 is raised to 1 to avoid dividing by zero.
  SDL_GetWindowSize(window, &w, &h);
  const float sx = static_cast<float>(width) / static_cast<float>(std::max(w, 1));
  const float sy = static_cast<float>(height) / static_cast<float>(std::max(h, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
}

// Skips the virtual finger's number while it is down, since that finger uses the same range
// without setting fingerDown. Gives -1 when no number is free.
int Window::State::FreeFinger() const {
  for (int i = 1; i <= MaxFingers; ++i)
    if (!fingerDown[static_cast<size_t>(i)] && !(keys.isDown() && keys.pointerId() == i)) return i;
  return -1;
}

int Window::State::FingerOf(SDL_FingerID id) const {
  for (int i = 1; i <= MaxFingers; ++i)
    if (fingerDown[static_cast<size_t>(i)] && fingers[static_cast<size_t>(i)] == id) return i;
  return -1;
}

// Queues an Up for each pointer still down, as its real release may not arrive during a pause. A
// late one is ignored, because the down flags are already cleared.
void Window::State::ReleaseEverything() {
  if (mouseDown) PointerQueue::Push({PointerInput::Kind::Up, mouseAt, MousePointer});
  mouseDown = false;
  for (int i = 1; i <= MaxFingers; ++i)
    if (fingerDown[static_cast<size_t>(i)]) {
      PointerQueue::Push({PointerInput::Kind::Up, fingerAt[static_cast<size_t>(i)], i});
      fingerDown[static_cast<size_t>(i)] = false;
    }
  keys.Release();
}

void Window::State::HandleWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateSize();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      lifecycle.Handle(AppLifecycle::Signal::FocusLost);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      lifecycle.Handle(AppLifecycle::Signal::FocusGained);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      lifecycle.Handle(AppLifecycle::Signal::Minimised);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      lifecycle.Handle(AppLifecycle::Signal::Restored);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      lifecycle.Handle(AppLifecycle::Signal::QuitRequested);
      break;
    default:
      break;
  }
}

void Window::State::Handle(const SDL_Event& e) {
  VirtualFinger::Key key;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      lifecycle.Handle(AppLifecycle::Signal::QuitRequested);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      lifecycle.Handle(AppLifecycle::Signal::EnteredBackground);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      lifecycle.Handle(AppLifecycle::Signal::EnteredForeground);
      break;
    case SDL_WINDOWEVENT:
      HandleWindow(e.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse events made from touches carry this id and are dropped, or one touch would press
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseAt = MousePixels(e.button.x, e.button.y);
      mouseDown = true;
      PointerQueue::Push({PointerInput::Kind::Down, mouseAt, MousePointer});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
      mouseAt = MousePixels(e.motion.x, e.motion.y);
      PointerQueue::Push({PointerInput::Kind::Move, mouseAt, MousePointer});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
      mouseAt = MousePixels(e.button.x, e.button.y);
      mouseDown = false;
      PointerQueue::Push({PointerInput::Kind::Up, mouseAt, MousePointer});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are fractions of the window: scale to drawable pixels, y up.
      const glm::vec2 at{e.tfinger.x * static_cast<float>(width), (1 - e.tfinger.y) * static_cast<float>(height)};
      int finger = FingerOf(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (finger < 0) finger = FreeFinger();
        // With no free number the touch is dropped, and its later motion and lift too, since
        // FingerOf finds no entry for it.
        if (finger < 0) break;
        fingers[static_cast<size_t>(finger)] = e.tfinger.fingerId;
        fingerDown[static_cast<size_t>(finger)] = true;
        fingerAt[static_cast<size_t>(finger)] = at;
        PointerQueue::Push({PointerInput::Kind::Down, at, finger});
      } else if (finger >= 0) {
        fingerAt[static_cast<size_t>(finger)] = at;
        const bool up = e.type == SDL_FINGERUP;
        if (up) fingerDown[static_cast<size_t>(finger)] = false;
        PointerQueue::Push({up ? PointerInput::Kind::Up : PointerInput::Kind::Move, at, finger});
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Only recorded here; PumpEvents turns the keys into pointer events after draining the
      // queue, so a lone key pressed and released within one pump causes no press.
      if (SteeringKey(e.key.keysym.sym, key)) keys.SetKey(key, e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

namespace {
// SDL calls a watch as the event is added, possibly on another thread, not when it is polled. On
// mobile systems the program can be halted before the next pump. SDL ignores the return value.
int SuspendWatch(void* data, SDL_Event* e) {
  auto* window = static_cast<Window*>(data);
  if ((e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_TERMINATING) && window->onSuspend) window->onSuspend();
  return 0;
}
}  // namespace

Window::Window(const std::string& title, int width, int height) : state(std::make_unique<State>()) {
  // Stops SDL from sending a touch as mouse events as well, and the reverse, so each press arrives
  // once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  std::string reasons;
  for (const ContextFlavour& flavour : Flavours) {
    // Attributes apply to windows created afterwards, so each flavour resets them and makes its
    // own window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, flavour.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, flavour.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, flavour.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    state->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (state->window) state->context = SDL_GL_CreateContext(state->window);
    if (state->context) {
      state->gles = flavour.gles;
      break;
    }
    // The error is read before SDL_DestroyWindow, which could replace it.
    reasons += std::string(flavour.gles ? " GLES 3.0: " : " GL 3.3 core: ") + SDL_GetError() + ";";
    if (state->window) SDL_DestroyWindow(state->window);
    state->window = nullptr;
  }
  // A constructor that throws gets no destructor call, so SDL is shut down here; the loop has
  // already destroyed the failed windows.
  if (!state->context) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("no OpenGL context:" + reasons);
  }
  // A context together with reasons means the first flavour failed; + 1 skips the leading space.
  if (!reasons.empty()) std::fprintf(stderr, "render: falling back to GLES 3.0 (%s)\n", reasons.c_str() + 1);
  SDL_GL_MakeCurrent(state->window, state->context);
  // Prefer vsync; the app caps the frame rate itself where there is none.
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  state->UpdateSize();
  // The watch keeps this raw pointer, so the Window has to stay at its address until the
  // destructor removes the watch.
  SDL_AddEventWatch(SuspendWatch, this);
  GlCheck("creating the context");
}

Window::~Window() {
  // The watch goes first so that it cannot call into a dying Window, and the context goes before
  // the window it was made for.
  SDL_DelEventWatch(SuspendWatch, this);
  SDL_GL_DeleteContext(state->context);
  SDL_DestroyWindow(state->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::PumpEvents() {
  const bool wasPaused = state->paused();
  SDL_Event e;
  while (SDL_PollEvent(&e)) state->Handle(e);
  // Compared with the state on entry, so the releases are not queued again on every pump of a
  // pause.
  if (state->paused() && !wasPaused) state->ReleaseEverything();
  if (!state->paused()) state->keys.Update(state->width, state->height, state->FreeFinger());
}

// Blocks until an event or the timeout. The event SDL hands over is already off the queue, so it
// is handled here before the rest is drained.
void Window::WaitEvents(int timeoutMs) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) state->Handle(e);
  PumpEvents();
}

void Window::Swap() { SDL_GL_SwapWindow(state->window); }

bool Window::quitRequested() const { return state->lifecycle.quitRequested(); }
bool Window::paused() const { return state->paused(); }
bool Window::gles() const { return state->gles; }
int Window::drawableWidth() const { return state->width; }
int Window::drawableHeight() const { return state->height; }

// Needs the context to be current, as glGetString reads from it. Strings that come back null are
// shown as a question mark.
std::string Window::Describe() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  GlCheck("reading the GL version");
  return std::string(driver ? driver : "?") + ", " + (version ? version : "?") + " on " + (renderer ? renderer : "?") + ", " +
         std::to_string(state->width) + " x " + std::to_string(state->height) + " pixels";
}

}  // namespace engine
