/*
 * Registers the two audio components with the content system by name and hands it the check to use
 * for .wav files.
 */
#include "platform/assets/Content.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace engine {

void RegisterAudioTypes() {
  ComponentTypes::Register<AudioSource>("AudioSource");
  ComponentTypes::Register<AudioListener>("AudioListener");
  Content::CheckFilesWith(".wav", AudioClip::CheckAsset);
}

}  // namespace engine
