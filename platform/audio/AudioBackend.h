#pragma once
// What makes the audio sources heard. The sources keep their own state on the game clock; once
// per frame, after the scene has settled, the audio system hands the live sources to the backend,
// which starts, moves and stops its voices to match. A backend keeps no pointer to a source
// between frames: it knows them by id, and a source missing from the list has been disabled or
// destroyed.
#include <cstdint>
#include <span>

namespace engine {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Matches the backend's voices to the live sources.
  virtual void Sync(std::span<AudioSource* const> sources) = 0;
  /// Silences everything at once except the source with id kept (a scene unload keeps the music).
  virtual void StopAllBut(std::uint64_t kept) = 0;
  /// Whether sound is actually coming out.
  virtual bool audible() const = 0;
};

}  // namespace engine
