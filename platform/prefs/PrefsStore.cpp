/*
 * Keeps one process-wide pointer to the store in use; Install never deletes a store, and null
 * uninstalls it.
 */
#include "platform/prefs/PrefsStore.h"

#include <cassert>

namespace engine {

namespace {
PrefsStore* current = nullptr;
}

PrefsStore& PrefsStore::Current() {
  assert(current && "no preference store is installed");
  return *current;
}

bool PrefsStore::Installed() { return current != nullptr; }

void PrefsStore::Install(PrefsStore* store) { current = store; }

}  // namespace engine
