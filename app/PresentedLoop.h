#pragma once
// The frame loop of a presented run: window events before each frame, real frame times capped at
// the target frame rate, a pause while the app is in the background or without focus, the
// preference store committed when the app is paused, suspended or closed.
#include <functional>

#include "app/App.h"

namespace engine {
class Engine;
class PrefsStore;
}  // namespace engine

namespace app {

/// Plays until the window closes, the options' bounds are reached or finished says so; returns
/// the exit code.
int RunPresented(engine::Engine& engine, engine::PrefsStore& store, const Options& options,
                 const std::function<bool()>& finished);

}  // namespace app
