#include "platform/audio/AudioSystem.h"

namespace engine {

void RegisterAudioTypes() {}

}  // namespace engine
