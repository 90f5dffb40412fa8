#pragma once
// A sound emitter on a scene object.
//
// What game code reads (isPlaying, time) is kept here on the game clock in every kind of run: a
// sound plays for its clip's length divided by its pitch in scaled game seconds, and the audio
// system advances it at the start of each frame. The backend only makes it heard. Play restarts
// the source's own clip; PlayOneShot starts an extra voice of any clip that overlaps whatever the
// source already plays and keeps the pitch the source had when it started. isPlaying is true while
// the clip or any one-shot still sounds. Stop, disabling the source or deactivating its object
// silences all of it. A source that is not live does not start.
//
// Placement: spatialBlend 0 plays at the listener (no panning, no distance), 1 at the object's
// world position relative to the listener, and values between move the sound that far of the way
// out from the listener. Loudness falls off beyond minDistance, down to maxDistance.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LiveList.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  /// 0..1.
  float volume = 1;
  /// Playback rate: 2 plays an octave up in half the time. At least 0.01.
  float pitch = 1;
  /// 0: at the listener, 1: at the object.
  float spatialBlend = 0;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float minDistance = 1;
  float maxDistance = 500;

  /// Plays the clip from its start (restarting it when it already plays).
  void Play();
  /// Plays clip once, overlapping what this source already plays, at volume × volumeScale.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1);
  /// Silences the clip and every one-shot.
  void Stop();
  bool isPlaying() const { return mainPlaying || !oneShots.empty(); }
  /// Seconds into the clip (at pitch 1) of the current play of the clip.
  float time() const { return mainPlaying ? main.position : 0; }
  /// One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  // Engine side: the audio system and its backends.
  struct Voice {
    const AudioClip* clip = nullptr;
    float volume = 1, pitch = 1;
    /// Seconds into the clip, at pitch 1.
    float position = 0;
    /// Unique per start, so a backend can tell a restart from a voice it already plays.
    std::uint64_t serial = 0;
  };
  /// Advances every voice by dt seconds of game time; ended voices stop.
  void Advance(float dt);
  /// The clip's voice, when isClipPlaying.
  const Voice& clipVoice() const { return main; }
  bool isClipPlaying() const { return mainPlaying; }
  const std::vector<Voice>& oneShotVoices() const { return oneShots; }
  /// Counts Stop calls, so a backend sees a stop even when the source started again since.
  std::uint32_t stopCount() const { return stops; }
  /// Unique per source for the life of the process.
  std::uint64_t id() const { return sourceId; }
  float EffectivePitch() const { return pitch < 0.01f ? 0.01f : pitch; }

  /// Every live source (the audio system's input).
  static const std::vector<AudioSource*>& Live();

 private:
  Voice main;
  bool mainPlaying = false;
  std::vector<Voice> oneShots;
  std::uint32_t stops = 0;
  std::uint64_t sourceId = 0;
  LiveSlot liveSlot;
};

}  // namespace engine
