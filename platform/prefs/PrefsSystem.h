#pragma once
// Commits the preference store once per frame, after everything in the frame has written.
//
// A commit that fails (a full disk, another program holding the file) keeps its queue, and the
// next frame tries again with everything changed since: the game goes on, and the player is told
// once, not every frame, until a commit succeeds again.
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {

class PrefsSystem : public EngineSystem {
 public:
  /// Commits the frame's writes; a failure is one warning on stderr, and the writes stay queued.
  void EndFrame() override;

 private:
  bool warned = false;
};

}  // namespace engine
