#pragma once
// The audio subsystem: advances every live audio source on the game clock at the start of each
// frame, and once the frame has settled hands the sources to the backend. Headless runs have no
// backend at all (the sources keep everything game code reads); presented runs use OpenAL.
//
// The system also holds the music: one looping source on an object of its own little scene, so
// no scene load destroys it or stops it, and a track keeps playing through a reload without a
// restart. It is one of the live sources like any other (advanced, heard, stoppable), except
// that the scene unload's silencing leaves it alone.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(const EngineOptions& options);
  /// With a backend of the caller's choice (nullptr: silent), for tests and tools.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  /// At the start of the frame: every live source moves on by the frame's scaled time; ended
  /// sounds stop.
  void BeginFrame() override;
  /// After the frame: the backend catches up with the sources.
  void EndFrame() override;
  void SceneUnloading() override;

  /// The backend in use, or nullptr when the run is silent by design.
  AudioBackend* backend() const { return output.get(); }

  /// The music's source: outside every scene, alive as long as the engine, looping, at the
  /// listener (spatial blend 0).
  AudioSource& music() { return *musicSource; }
  /// Whether source is the music's own.
  bool IsMusic(const AudioSource& source) const { return &source == musicSource; }

 private:
  void MakeMusic();

  std::unique_ptr<AudioBackend> output;
  Scene musicScene;
  AudioSource* musicSource = nullptr;
};

/// Makes this subsystem's component types known to content.
void RegisterAudioTypes();

}  // namespace engine
