/*
 * Keeps the engine's music source in step with GameManager::Music by comparing the wanted state
 * with the actual one on creation and at each update, so no change event is needed.
 */
#include "game/ui/MusicPlayer.h"

#include "game/flow/GameManager.h"
#include "platform/assets/Fields.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace game {

void MusicPlayer::Describe(engine::Fields& f) { f.Required("clip", clip)("volume", volume); }

void MusicPlayer::Awake() { Follow(); }

void MusicPlayer::Update() { Follow(); }

void MusicPlayer::Follow() {
  engine::AudioSystem* audio = engine::Engine::Current().GetSystem<engine::AudioSystem>();
  if (!audio) return;
  engine::AudioSource& music = audio->music();
  music.volume = volume;
  // A source busy with another clip counts as not playing this one and is switched over.
  const bool playing = music.isClipPlaying() && music.clip == clip;
  if (GameManager::Music && !playing) {
    music.clip = clip;
    music.Play();
  } else if (!GameManager::Music && music.isPlaying()) {
    music.Stop();
  }
}

}  // namespace game
