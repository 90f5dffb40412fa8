#pragma once
// A sound loaded whole into memory: 16-bit samples, mono or stereo, at its own sample rate.
// Content names it by resource path: "Audio/GunShot" -> assets/Audio/GunShot.wav. Mono clips can
// be placed in the world; stereo clips always play as they are.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples);

  /// Reads assets/<resourcePath>.wav; throws ContentError naming the file when it is not a 16-bit
  /// PCM WAV.
  static std::unique_ptr<AudioClip> LoadAsset(const std::string& resourcePath);
  /// Checks assets/<resourcePath>.wav by its header, as LoadAsset would; throws the same ContentError.
  static void CheckAsset(const std::string& resourcePath);

  const std::string& name() const { return clipName; }
  /// Samples per second.
  int frequency() const { return rate; }
  int channels() const { return channelCount; }
  /// Interleaved samples.
  const std::vector<std::int16_t>& samples() const { return data; }
  /// Frames (samples per channel).
  size_t sampleCount() const { return data.size() / static_cast<size_t>(channelCount); }
  /// Seconds at pitch 1.
  float length() const { return static_cast<float>(static_cast<double>(sampleCount()) / rate); }

 private:
  std::string clipName;
  int rate;
  int channelCount;
  std::vector<std::int16_t> data;
};

}  // namespace engine
