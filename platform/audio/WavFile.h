#pragma once
// 16-bit PCM WAV files: what the sound tools write and what AudioClip reads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class WavFile {
 public:
  int sampleRate = 22050;
  int channels = 1;
  /// Interleaved samples, channels per frame.
  std::vector<std::int16_t> samples;

  /// Reads a RIFF/WAVE file of 16-bit PCM; throws std::runtime_error saying what is wrong.
  static WavFile Read(const std::filesystem::path& path);
  /// Checks what Read checks, from the chunk headers alone (the samples are not read); throws
  /// std::runtime_error saying what is wrong.
  static void CheckHeader(const std::filesystem::path& path);
  /// Writes the file (a 44-byte header and the samples, little-endian); throws on failure.
  void Write(const std::filesystem::path& path) const;

  size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0; }
};

}  // namespace engine
