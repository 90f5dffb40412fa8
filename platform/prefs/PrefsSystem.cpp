/*
 * Commits the installed store at frame end, turning a run of PrefsErrors into one warning.
 */
#include "platform/prefs/PrefsSystem.h"

#include <iostream>

#include "platform/prefs/PrefsError.h"

namespace engine {

void PrefsSystem::EndFrame() {
  if (!PrefsStore::Installed()) return;
  try {
    PrefsStore::Current().Commit();
    // A success lets the next failure warn again.
    warned = false;
  } catch (const PrefsError& e) {
    if (!warned) std::cerr << "warning: " << e.what() << "; the changes are kept and written again at the next frame\n";
    warned = true;
  }
}

}  // namespace engine
