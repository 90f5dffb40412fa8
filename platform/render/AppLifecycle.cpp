/*
 * Folds each system signal into one of four independent flags, which paused() and quitRequested()
 * read on demand.
 */
#include "platform/render/AppLifecycle.h"

namespace engine {

void AppLifecycle::Handle(Signal signal) {
  switch (signal) {
    case Signal::EnteredBackground:
      // Flags are set, not counted, so two EnteredBackground signals are undone by one
      // EnteredForeground.
      background = true;
      break;
    case Signal::EnteredForeground:
      background = false;
      break;
    case Signal::Minimised:
      minimised = true;
      break;
    case Signal::Restored:
      minimised = false;
      break;
    case Signal::FocusLost:
      unfocused = true;
      break;
    case Signal::FocusGained:
      unfocused = false;
      break;
    case Signal::QuitRequested:
      quit = true;
      break;
  }
}

}  // namespace engine
