#pragma once
// The burst that plays on the display when the rank field applies a rank.
#include "platform/core/Component.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class RankUI : public engine::Component {
 public:
  engine::ParticleEffect* upgradeParticleSystem = nullptr;

  void Describe(engine::Fields& f) override;

  /// Plays the burst from its start.
  void Play();
};

}  // namespace game
