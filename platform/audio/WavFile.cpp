#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
}  // namespace

WavFile WavFile::Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a RIFF/WAVE file");
  WavFile wav;
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + at;
    std::uint32_t size = U32(chunk + 4);
    size_t body = at + 8;
    if (body + size > bytes.size()) throw std::runtime_error("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) throw std::runtime_error("the format chunk is too short");
      const unsigned char* f = bytes.data() + body;
      if (U16(f) != 1) throw std::runtime_error("expected PCM samples (format 1), got format " + std::to_string(U16(f)));
      wav.channels = U16(f + 2);
      wav.sampleRate = static_cast<int>(U32(f + 4));
      if (U16(f + 14) != 16) throw std::runtime_error("expected 16-bit samples, got " + std::to_string(U16(f + 14)) + "-bit");
      if (wav.channels < 1 || wav.channels > 2) throw std::runtime_error("expected 1 or 2 channels");
      if (wav.sampleRate <= 0) throw std::runtime_error("the sample rate is 0");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw std::runtime_error("the data chunk comes before the format chunk");
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(U16(bytes.data() + body + 2 * i));
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  if (!haveFormat) throw std::runtime_error("no format chunk");
  if (!haveData) throw std::runtime_error("no data chunk");
  wav.samples.resize(wav.frameCount() * static_cast<size_t>(wav.channels));
  return wav;
}

void WavFile::Write(const std::filesystem::path& path) const {
  std::string out;
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.append("RIFF");
  Put32(out, 36 + dataBytes);
  out.append("WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  out.append("data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write " + path.string());
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace engine
