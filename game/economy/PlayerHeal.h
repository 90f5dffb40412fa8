#pragma once
// The revival point. When the player dies it ends the fight and runs the death sequence: a pause,
// the death overlay, the effect where the body lies, a blackout, and the player standing here
// again with full health at its levels. Its own position is where the player comes back.
#include "platform/core/Component.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class PlayerHeal : public engine::Component {
 public:
  /// Seconds of the steps of the sequence, 3.6 s in all.
  static constexpr float deathPause = 0.5f;
  static constexpr float overlayTime = 1.5f;
  static constexpr float bodyEffectTime = 1;
  static constexpr float blackoutLength = 1.5f;
  static constexpr float blackoutWait = 0.6f;

  static PlayerHeal* instance;

  engine::ParticleEffect* healParticleSystem = nullptr;
  engine::RoutineHandle Cor;

  /// Creation: registers the instance.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Kills the fighting friends and starts the sequence, unless one is running.
  void Play();

 private:
  engine::Routine CoverAnimation();
};

}  // namespace game
