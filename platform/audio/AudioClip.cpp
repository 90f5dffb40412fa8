/*
 * Builds sound clips from WAV files named by resource path. Loading and checking share one wrapper
 * that finds the file and turns a runtime error into a ContentError; loading takes in the samples,
 * while checking goes by the header.
 */
#include "platform/audio/AudioClip.h"

#include <cassert>

#include "platform/assets/Content.h"
#include "platform/audio/WavFile.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : clipName(std::move(name)), rate(frequency), channelCount(channels), data(std::move(samples)) {
  // sampleCount divides by the channel count and length by the rate, so neither may be zero.
  assert(frequency > 0 && (channels == 1 || channels == 2) && "a clip needs a sample rate and one or two channels");
}

namespace {
// Loading and the content checker report an unusable sound file in the same words.
template <class Fn>
auto AsContentError(const std::string& resourcePath, Fn fn) {
  // Finding the file happens inside the try, so a runtime_error from that step is reworded too.
  try {
    return fn(Content::FileOf(resourcePath, ".wav"));
  } catch (const std::runtime_error& e) {
    throw ContentError(ContentIssue{Content::DisplayName(resourcePath, ".wav"), "", "",
                                    std::string("expected a 16-bit PCM WAV sound: ") + e.what()});
  }
}
}  // namespace

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const std::string& resourcePath) {
  return AsContentError(resourcePath, [&](const std::filesystem::path& file) {
    WavFile wav = WavFile::Read(file);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path as the
    // name.
    std::string name = resourcePath.substr(resourcePath.rfind('/') + 1);
    return std::make_unique<AudioClip>(std::move(name), wav.sampleRate, wav.channels, std::move(wav.samples));
  });
}

void AudioClip::CheckAsset(const std::string& resourcePath) {
  AsContentError(resourcePath, [](const std::filesystem::path& file) { WavFile::CheckHeader(file); });
}

}  // namespace engine
