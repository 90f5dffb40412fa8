/*
 * Ties the name "SoundManager" in content to its component class.
 */
#include "game/audio/AudioTypes.h"

#include "game/audio/SoundManager.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterAudioTypes() { engine::ComponentTypes::Register<SoundManager>("SoundManager"); }

}  // namespace game
