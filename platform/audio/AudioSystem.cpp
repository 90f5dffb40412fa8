/*
 * Passes the engine's frame calls on to the live audio sources and an optional backend: sources
 * advance first, the backend syncs at frame end. Without a backend the sources still advance.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Time.h"

namespace engine {

AudioSystem::AudioSystem(const EngineOptions& options) {
  if (!options.headless) output = std::make_unique<OpenALBackend>();
  MakeMusic();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : output(std::move(backend)) { MakeMusic(); }

void AudioSystem::MakeMusic() {
  musicSource = &musicScene.CreateObject("Music").AddComponent<AudioSource>();
  musicSource->loop = true;
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::BeginFrame() {
  float dt = Time::deltaTime();
  for (AudioSource* source : AudioSource::Live()) source->Advance(dt);
}

void AudioSystem::EndFrame() {
  if (output) output->Sync(AudioSource::Live());
}

void AudioSystem::SceneUnloading() {
  // The music's id spares its voices, so its sound carries on across the unload.
  if (output) output->StopAllBut(musicSource->id());
}

}  // namespace engine
