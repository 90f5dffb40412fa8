/*
 * Keeps the playback state of sound sources in game time. Play and PlayOneShot fill voices with a
 * fresh serial, Advance moves them on and drops the ended ones, and Stop clears them all. Enabling
 * puts a source in the shared live list, and disabling silences it and takes it out.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/audio/AudioClip.h"

namespace engine {

namespace {
LiveList<AudioSource>& liveSources() {
  static LiveList<AudioSource> list;
  return list;
}
std::uint64_t nextSerial = 1;
std::uint64_t nextSourceId = 1;
}  // namespace

const std::vector<AudioSource*>& AudioSource::Live() { return liveSources().all(); }

void AudioSource::Describe(Fields& f) {
  f("clip", clip)("volume", volume)("pitch", pitch)("spatialBlend", spatialBlend)("loop", loop)("mute", mute);
  f("playOnAwake", playOnAwake)("minDistance", minDistance)("maxDistance", maxDistance);
  f.Method("Play", [this] { Play(); }).Method("Stop", [this] { Stop(); });
}

void AudioSource::Awake() {
  sourceId = nextSourceId++;
  // Room for a burst of overlapping one-shots (a whole fight line dying in one frame plays one
  // each), so steady play allocates nothing.
  oneShots.reserve(32);
}

void AudioSource::OnEnable() {
  liveSources().Add(this, liveSlot);
  // This runs on each enable, not just the first, so re-enabling starts the clip over.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  liveSources().Remove(liveSlot);
}

void AudioSource::OnDestroy() { liveSources().Remove(liveSlot); }

void AudioSource::Play() {
  // Advance relies on this check: it reads the clip's length unguarded, and a looping clip of
  // length 0 would make fmod divide by zero.
  if (!isActiveAndEnabled() || !clip || clip->sampleCount() == 0) return;
  main = {clip, volume, EffectivePitch(), 0, nextSerial++};
  mainPlaying = true;
}

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale) {
  if (!isActiveAndEnabled() || !shot || shot->sampleCount() == 0) return;
  oneShots.push_back({shot, volume * volumeScale, EffectivePitch(), 0, nextSerial++});
}

void AudioSource::Stop() {
  mainPlaying = false;
  oneShots.clear();
  ++stops;
}

void AudioSource::Advance(float dt) {
  if (mainPlaying) {
    // The clip follows the source's pitch as it changes; one-shots keep the pitch they began with.
    main.pitch = EffectivePitch();
    float length = main.clip->length();
    main.position += dt * main.pitch;
    // The remainder carries over, so a looping 2 second clip that reaches 2.3 goes on from 0.3,
    // even after a step longer than the clip.
    if (main.position >= length) {
      if (loop)
        main.position = std::fmod(main.position, length);
      else
        mainPlaying = false;
    }
  }
  for (size_t i = 0; i < oneShots.size();) {
    Voice& v = oneShots[i];
    v.position += dt * v.pitch;
    if (v.position >= v.clip->length()) {
      // The last voice fills the gap and i stays put, so the moved voice is still advanced in this
      // call.
      v = oneShots.back();
      oneShots.pop_back();
      continue;
    }
    ++i;
  }
}

}  // namespace engine
