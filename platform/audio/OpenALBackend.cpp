/*
 * Mirrors the game's audio sources onto OpenAL once per Sync. The sources decide what plays and
 * where; this side compares their serials and stop counts with those it saw last, and starts,
 * stops or moves AL sources to match. Sync runs SyncSource on the sources it is given, which leads
 * through Place and Start to the AL calls, then frees the entries it did not see that frame. AL
 * objects depend on the open context, so Close wipes the whole record and a later Open lets Sync
 * rebuild it from the sources.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"

namespace engine {

namespace {
// Frames between two attempts to reopen a lost device.
constexpr int ReopenInterval = 120;

void Say(const std::string& text) { std::fprintf(stderr, "audio: %s\n", text.c_str()); }
}  // namespace

struct OpenALBackend::State {
  struct ClipSource {
    ALuint source = 0;
    // Serial of the clip voice last started here. 0 means none, which relies on real voices having
    // nonzero serials.
    std::uint64_t serial = 0;
    // The stop count as last seen; a difference means the source was stopped since, even if it is
    // playing again by now.
    std::uint32_t stops = 0;
    // Highest one-shot serial already handed to the pool, so that none starts twice.
    std::uint64_t lastOneShot = 0;
    long long seenFrame = 0;
  };
  struct PooledVoice {
    ALuint source = 0;
    // Owner 0 marks a free voice. The owner stays set when a sound runs out by itself, so telling
    // whether a voice is busy also takes a Playing check.
    std::uint64_t owner = 0, serial = 0;
  };

  Output output;
  int loopbackRate;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool canTellDisconnect = false;
  bool lost = false;
  int reopenCountdown = 0;
  long long frame = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  // Keyed by the clip's address and shared by the sources that play it; entries stay until Close.
  std::unordered_map<const AudioClip*, ALuint> buffers;
  std::unordered_map<std::uint64_t, ClipSource> clipSources;
  std::array<PooledVoice, OneShotVoices> pool{};

  // The one place AL and ALC errors are looked at: each failing call is reported once, by name.
  bool Check(const char* what) {
    // Reading an error also clears it, so a call without its Check would have its failure blamed
    // on a later one. alGetError needs a current context, hence the test.
    ALenum alError = context ? alGetError() : AL_NO_ERROR;
    ALCenum alcError = alcGetError(device);
    if (alError == AL_NO_ERROR && alcError == ALC_NO_ERROR) return true;
    static std::set<std::string> reported;
    if (reported.insert(what).second) {
      const char* text = alError != AL_NO_ERROR ? alGetString(alError) : alcGetString(device, alcError);
      Say(std::string(what) + " failed: " + (text ? text : "unknown error"));
    }
    return false;
  }

  bool Open();
  void Close();
  ALuint BufferOf(const AudioClip& clip);
  ALuint NewSource();
  void Place(ALuint source, const AudioSource& from, const AudioClip& clip, float gain, float pitch);
  void Start(ALuint source, const AudioClip& clip, float offset, bool looping);
  void StopVoicesOf(std::uint64_t owner);
  void SyncSource(AudioSource& src);
  void StartOneShot(const AudioSource& src, const AudioSource::Voice& v);
  bool Playing(ALuint source);
};

bool OpenALBackend::State::Open() {
  if (output == Output::Loopback) {
    // Loopback is an extension, so its functions are looked up at run time and are null where the
    // library lacks them. Nothing is open yet at that point, so returning needs no cleanup.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples) return false;
    device = openLoopback(nullptr);
  } else {
    device = alcOpenDevice(nullptr);
  }
  if (!device) return false;
  const ALCint loopbackAttributes[] = {
      ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, loopbackRate, 0};
  // The context counts as ours only once it is current: Check reads AL errors only then.
  ALCcontext* made = alcCreateContext(device, output == Output::Loopback ? loopbackAttributes : nullptr);
  bool ok = Check("alcCreateContext") && made;
  if (ok) ok = alcMakeContextCurrent(made) == ALC_TRUE && Check("alcMakeContextCurrent");
  if (!ok) {
    if (made) alcDestroyContext(made);
    Check("alcDestroyContext");
    // With context still null, Close skips the AL deletions and just closes the device.
    Close();
    return false;
  }
  context = made;
  canTellDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
  Check("alcIsExtensionPresent");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  Check("alDistanceModel");
  // Needs the context to be current. A voice that could not be created keeps source 0, and
  // StartOneShot passes over it.
  for (PooledVoice& v : pool) v = {NewSource(), 0, 0};
  return true;
}

void OpenALBackend::State::Close() {
  if (context) {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source.
    for (PooledVoice& v : pool)
      if (v.source) {
        alDeleteSources(1, &v.source);
        Check("alDeleteSources");
      }
    for (auto& [id, cs] : clipSources)
      if (cs.source) {
        alDeleteSources(1, &cs.source);
        Check("alDeleteSources");
      }
    for (auto& [clip, buffer] : buffers) {
      alDeleteBuffers(1, &buffer);
      Check("alDeleteBuffers");
    }
    ALCcontext* ours = context;
    // Cleared before the context is released, so that the Checks below no longer ask for AL errors
    // without a current context.
    context = nullptr;
    alcMakeContextCurrent(nullptr);
    Check("alcMakeContextCurrent");
    alcDestroyContext(ours);
    Check("alcDestroyContext");
  }
  pool = {};
  // Forgetting the serials is what brings sound back after a reopen: a clip still playing no
  // longer matches its entry and starts again at its current position.
  clipSources.clear();
  buffers.clear();
  if (device) alcCloseDevice(device);
  device = nullptr;
}

ALuint OpenALBackend::State::NewSource() {
  ALuint source = 0;
  alGenSources(1, &source);
  if (!Check("alGenSources")) return 0;
  // Positions count from the listener, so the AL listener itself can stay where it is; Place
  // supplies listener-space coordinates.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  Check("alSourcei(AL_SOURCE_RELATIVE)");
  return source;
}

ALuint OpenALBackend::State::BufferOf(const AudioClip& clip) {
  if (auto it = buffers.find(&clip); it != buffers.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!Check("alGenBuffers")) return 0;
  const auto& samples = clip.samples();
  // The size is in bytes: one second of stereo at 22050 Hz is 44100 samples, so 88200 bytes.
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.frequency());
  // A failed upload is not cached, so the next Start of this clip tries again.
  if (!Check("alBufferData")) {
    alDeleteBuffers(1, &buffer);
    Check("alDeleteBuffers");
    return 0;
  }
  buffers.emplace(&clip, buffer);
  return buffer;
}

void OpenALBackend::State::Place(ALuint source, const AudioSource& from, const AudioClip& clip, float gain, float pitch) {
  // Listener space has z ahead; OpenAL's listener looks down -z.
  glm::vec3 p(0);
  // Blending scales the position towards the listener: a mono source 10 ahead at blend 0.5 lands
  // at (0, 0, -5) in OpenAL's axes. With minDistance 1 and maxDistance at least 5 it then plays at
  // a fifth of its gain. Stereo clips stay at the origin.
  if (clip.channels() == 1) p = AudioListener::ToListenerSpace(from.transform().position()) * Clamp01(from.spatialBlend);
  alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
  Check("alSource3f(AL_POSITION)");
  alSourcef(source, AL_GAIN, from.mute ? 0.0f : Clamp01(gain));
  Check("alSourcef(AL_GAIN)");
  alSourcef(source, AL_PITCH, pitch);
  Check("alSourcef(AL_PITCH)");
  // The inverse model divides the reference distance by the distance, so it has to stay above
  // zero.
  alSourcef(source, AL_REFERENCE_DISTANCE, from.minDistance > 0 ? from.minDistance : 0.01f);
  Check("alSourcef(AL_REFERENCE_DISTANCE)");
  alSourcef(source, AL_MAX_DISTANCE, from.maxDistance > from.minDistance ? from.maxDistance : from.minDistance);
  Check("alSourcef(AL_MAX_DISTANCE)");
}

void OpenALBackend::State::Start(ALuint source, const AudioClip& clip, float offset, bool looping) {
  ALuint buffer = BufferOf(clip);
  if (!buffer) return;
  // OpenAL rejects a new buffer on a source that is playing, so the stop comes first. The offset
  // is set before the play call so that playback begins there and not at the clip's start.
  alSourceStop(source);
  Check("alSourceStop");
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Check("alSourcei(AL_BUFFER)");
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  Check("alSourcei(AL_LOOPING)");
  alSourcef(source, AL_SEC_OFFSET, offset);
  Check("alSourcef(AL_SEC_OFFSET)");
  alSourcePlay(source);
  Check("alSourcePlay");
}

bool OpenALBackend::State::Playing(ALuint source) {
  // Preset so that a failed query reads as not playing.
  ALint s = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &s);
  Check("alGetSourcei(AL_SOURCE_STATE)");
  return s == AL_PLAYING;
}

void OpenALBackend::State::StopVoicesOf(std::uint64_t owner) {
  for (PooledVoice& v : pool)
    if (v.owner == owner) {
      alSourceStop(v.source);
      Check("alSourceStop");
      v.owner = v.serial = 0;
    }
}

void OpenALBackend::State::StartOneShot(const AudioSource& src, const AudioSource::Voice& v) {
  PooledVoice* slot = nullptr;
  // Takes the first voice that is free or has run out by itself; the owner test comes first and
  // spares free voices the AL query.
  for (PooledVoice& p : pool)
    if (p.source && (p.owner == 0 || !Playing(p.source))) {
      slot = &p;
      break;
    }
  if (!slot) {
    // Every voice is busy: the one started longest ago gives way.
    for (PooledVoice& p : pool)
      if (p.source && (!slot || p.serial < slot->serial)) slot = &p;
  }
  if (!slot) return;
  slot->owner = src.id();
  slot->serial = v.serial;
  Place(slot->source, src, *v.clip, v.volume, v.pitch);
  Start(slot->source, *v.clip, v.position, false);
}

void OpenALBackend::State::SyncSource(AudioSource& src) {
  ClipSource& cs = clipSources[src.id()];
  cs.seenFrame = frame;
  // Handled before anything starts, so a source stopped and played again within one frame loses
  // its old sounds and keeps the new ones.
  if (src.stopCount() != cs.stops) {
    cs.stops = src.stopCount();
    if (cs.source) {
      alSourceStop(cs.source);
      Check("alSourceStop");
    }
    StopVoicesOf(src.id());
  }
  if (src.isClipPlaying()) {
    const AudioSource::Voice& v = src.clipVoice();
    if (!cs.source) cs.source = NewSource();
    if (cs.source) {
      Place(cs.source, src, *v.clip, src.volume, v.pitch);
      // A new serial means the clip was started again, even if it is the same clip. With the
      // serial unchanged the AL source plays on undisturbed and just takes over the current loop
      // flag.
      if (v.serial != cs.serial) {
        cs.serial = v.serial;
        Start(cs.source, *v.clip, v.position, src.loop);
      } else {
        alSourcei(cs.source, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
        Check("alSourcei(AL_LOOPING)");
      }
    }
  }
  // The mark rises in a second pass so that list order does not matter: with the mark at 5 and
  // voices 7 then 6, raising it at once to 7 would skip 6.
  for (const AudioSource::Voice& v : src.oneShotVoices())
    if (v.serial > cs.lastOneShot) StartOneShot(src, v);
  for (const AudioSource::Voice& v : src.oneShotVoices())
    if (v.serial > cs.lastOneShot) cs.lastOneShot = v.serial;
  // One-shots follow their source as it moves.
  for (PooledVoice& p : pool)
    if (p.owner == src.id())
      for (const AudioSource::Voice& v : src.oneShotVoices())
        if (v.serial == p.serial) Place(p.source, src, *v.clip, v.volume, v.pitch);
}

OpenALBackend::OpenALBackend(Output output, int loopbackRate) : state(std::make_unique<State>()) {
  state->output = output;
  state->loopbackRate = loopbackRate;
  // A failure here leaves lost unset, so Sync does not go on trying to open a device.
  if (!state->Open()) Say("no sound device could be opened; the game runs without sound");
}

OpenALBackend::~OpenALBackend() { state->Close(); }

bool OpenALBackend::audible() const { return state->context != nullptr; }

void OpenALBackend::DeviceLost() {
  state->Close();
  state->lost = true;
  // The next Sync counts this down to -1 and so tries to reopen at once.
  state->reopenCountdown = 0;
}

void OpenALBackend::Sync(std::span<AudioSource* const> sources) {
  State& s = *state;
  ++s.frame;
  // After a failed try the countdown restarts at 120, so the next one comes 120 Syncs later.
  if (s.lost && --s.reopenCountdown <= 0) {
    s.reopenCountdown = ReopenInterval;
    if (s.Open()) {
      s.lost = false;
      Say("the sound device is back");
    }
  }
  if (!s.context) return;
  if (s.canTellDisconnect) {
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
    s.Check("alcGetIntegerv(ALC_CONNECTED)");
    if (connected == ALC_FALSE) {
      Say("the sound device was lost; trying to reopen it");
      DeviceLost();
      return;
    }
  }
  for (AudioSource* src : sources) s.SyncSource(*src);
  // Sources that were disabled or destroyed since the last frame.
  for (auto it = s.clipSources.begin(); it != s.clipSources.end();) {
    // SyncSource stamped the sources seen in this Sync with the current frame number; an older
    // stamp means the source was not in the list.
    if (it->second.seenFrame == s.frame) {
      ++it;
      continue;
    }
    if (it->second.source) {
      alSourceStop(it->second.source);
      s.Check("alSourceStop");
      alDeleteSources(1, &it->second.source);
      s.Check("alDeleteSources");
    }
    s.StopVoicesOf(it->first);
    it = s.clipSources.erase(it);
  }
}

void OpenALBackend::StopAllBut(std::uint64_t kept) {
  State& s = *state;
  if (!s.context) return;
  for (auto& [id, cs] : s.clipSources)
    if (cs.source && id != kept) {
      alSourceStop(cs.source);
      s.Check("alSourceStop");
      // Lets the next Sync start the clip again if its source is still live and playing. One-shots
      // stay silent, as lastOneShot is left alone.
      cs.serial = 0;
    }
  for (State::PooledVoice& v : s.pool)
    if (v.source && v.owner != kept) {
      alSourceStop(v.source);
      s.Check("alSourceStop");
      v.owner = v.serial = 0;
    }
}

void OpenALBackend::RenderLoopback(std::span<float> stereo) {
  State& s = *state;
  if (s.output != Output::Loopback || !s.context || !s.renderSamples) {
    for (float& v : stereo) v = 0;
    return;
  }
  // OpenAL counts frames, not floats: a span of 512 floats asks for 256 stereo frames.
  s.renderSamples(s.device, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
  s.Check("alcRenderSamplesSOFT");
}

int OpenALBackend::oneShotVoicesInUse() const {
  int n = 0;
  // After Close the owners are 0, so this makes no AL call without a context.
  for (const State::PooledVoice& v : state->pool)
    if (v.owner != 0 && state->Playing(v.source)) ++n;
  return n;
}

}  // namespace engine
