#include "platform/audio/AudioClip.h"

#include <cassert>

#include "platform/assets/Content.h"
#include "platform/audio/WavFile.h"

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> samples)
    : clipName(std::move(name)), rate(frequency), channelCount(channels), data(std::move(samples)) {
  assert(frequency > 0 && (channels == 1 || channels == 2) && "a clip needs a sample rate and one or two channels");
}

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const std::string& resourcePath) {
  std::string file = Content::DisplayName(resourcePath, ".wav");
  try {
    WavFile wav = WavFile::Read(Content::FileOf(resourcePath, ".wav"));
    std::string name = resourcePath.substr(resourcePath.rfind('/') + 1);
    return std::make_unique<AudioClip>(std::move(name), wav.sampleRate, wav.channels, std::move(wav.samples));
  } catch (const std::runtime_error& e) {
    throw ContentError(ContentIssue{file, "", "", std::string("expected a 16-bit PCM WAV sound: ") + e.what()});
  }
}

}  // namespace engine
