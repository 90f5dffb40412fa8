#pragma once
// Commits the preference store once per frame, after everything in the frame has written.
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

class PrefsSystem : public EngineSystem {
 public:
  void EndFrame() override {
    if (PrefsStore::Installed()) PrefsStore::Current().Commit();
  }
};

}  // namespace engine
