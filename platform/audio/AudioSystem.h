#pragma once
// The audio subsystem: advances every live audio source on the game clock at the start of each
// frame, and once the frame has settled hands the sources to the backend. Headless runs have no
// backend at all (the sources keep everything game code reads); presented runs use OpenAL.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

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

 private:
  std::unique_ptr<AudioBackend> output;
};

/// Makes this subsystem's component types known to content.
void RegisterAudioTypes();

}  // namespace engine
