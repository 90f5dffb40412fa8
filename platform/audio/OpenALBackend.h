#pragma once
// Sound through OpenAL Soft: one AL source per audio source for its clip, and a small shared pool
// of voices for one-shots (when every voice is busy, the oldest one-shot gives way).
//
// Everything is placed relative to the listener (see AudioSource for the spatial blend); mono
// clips are positioned, stereo clips play as they are. Without a device the game runs silent and
// says so once. A device that goes away (ALC_CONNECTED false) is closed and reopened every couple
// of seconds of frames; once it is back, clips still playing on the game clock resume where they
// are. The loopback output renders into memory on request, which makes the mixing testable.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/AudioBackend.h"

namespace engine {

class OpenALBackend : public AudioBackend {
 public:
  enum class Output { DefaultDevice, Loopback };
  static constexpr int OneShotVoices = 16;

  /// Opens the output; a loopback output mixes stereo floats at loopbackRate (floats, so that no
  /// dither noise hides silence).
  explicit OpenALBackend(Output output = Output::DefaultDevice, int loopbackRate = 22050);
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  void Sync(std::span<AudioSource* const> sources) override;
  void StopAllBut(std::uint64_t kept) override;
  bool audible() const override;

  /// Loopback output only: mixes the next frames (interleaved left, right) of what plays.
  void RenderLoopback(std::span<float> stereo);
  /// Closes the device as if it had gone away; the next Sync tries to open it again, then every
  /// couple of seconds of frames until it works. Also for the platform's own device-removed news.
  void DeviceLost();
  /// One-shot voices sounding right now.
  int oneShotVoicesInUse() const;

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace engine
