#pragma once
// The game's music: its track plays, looping, while the Music switch is on and stops in the
// frame it is switched off. The track plays on the engine's music source, which no scene owns,
// so a scene reload brings a new player that finds its track already playing and leaves it be:
// the music goes on without a restart.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace game {

class MusicPlayer : public engine::Component {
 public:
  const engine::AudioClip* clip = nullptr;
  /// 0..1.
  float volume = 0.5f;

  void Describe(engine::Fields& f) override;
  /// Creation: follows the switch from the scene's first frame on.
  void Awake() override;
  /// Follows the switch (a toggle flips it in the same frame, before this runs).
  void Update() override;

 private:
  void Follow();
};

}  // namespace game
