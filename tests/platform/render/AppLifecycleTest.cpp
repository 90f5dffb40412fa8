// When the presented app runs and when it is paused, from the system's signals.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/AppLifecycle.h"

namespace {

using Signal = engine::AppLifecycle::Signal;

// Feeds short runs of signals to engine::AppLifecycle and compares its paused and quit flags with
// the expected ones. The flags are read once, after a row's last signal, so states in between go
// unchecked.
struct Case {
  const char* name;
  std::vector<Signal> signals;
  bool paused;
  bool quit;
};

// Focus, minimising and background are separate reasons to pause. After Minimised, FocusLost and
// FocusGained the app stays paused, because Restored has not come.
TEST(AppLifecycleTest, PausedWhileAnyReasonHoldsUntilItsOwnCounterpart) {
  const std::vector<Case> cases = {
      {"fresh app runs", {}, false, false},
      {"focus lost pauses", {Signal::FocusLost}, true, false},
      {"focus back resumes", {Signal::FocusLost, Signal::FocusGained}, false, false},
      {"background pauses", {Signal::EnteredBackground}, true, false},
      {"foreground resumes", {Signal::EnteredBackground, Signal::EnteredForeground}, false, false},
      {"focus back while minimised stays paused", {Signal::Minimised, Signal::FocusLost, Signal::FocusGained}, true, false},
      {"restored and focused runs", {Signal::Minimised, Signal::FocusLost, Signal::Restored, Signal::FocusGained}, false, false},
      {"foreground without focus stays paused",
       {Signal::FocusLost, Signal::EnteredBackground, Signal::EnteredForeground},
       true,
       false},
      {"quit is final", {Signal::QuitRequested, Signal::FocusGained, Signal::Restored}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, so no pause reason or quit request carries over.
    engine::AppLifecycle lifecycle;
    for (Signal s : c.signals) lifecycle.Handle(s);
    EXPECT_EQ(lifecycle.paused(), c.paused);
    EXPECT_EQ(lifecycle.quitRequested(), c.quit);
  }
}

}  // namespace
