/*
 * Passes Play on to the particle effect bound through the required field.
 */
#include "game/ui/RankUI.h"

#include "platform/assets/Fields.h"

namespace game {

void RankUI::Describe(engine::Fields& f) { f.Required("upgradeParticleSystem", upgradeParticleSystem); }

void RankUI::Play() { upgradeParticleSystem->Play(); }

}  // namespace game
