/*
 * Converts between 16-bit PCM WAV files and samples in memory, putting numbers together byte by
 * byte so the host's byte order does not matter. Reading goes through ReadLayout, which checks the
 * chunk headers and reports where the samples lie; CheckHeader stops there, while Read goes on to
 * load them.
 */
#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace engine {

namespace {
std::uint32_t U32(const unsigned char* p) {
  // Lowest byte first: 44 AC 00 00 in hex gives 0xAC44, which is 44100. The casts keep the top
  // byte's shift out of signed int.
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

namespace {
// Where a checked file keeps its samples.
struct Layout {
  int sampleRate = 0;
  int channels = 0;
  std::streamoff dataAt = 0;
  std::uint32_t dataBytes = 0;
};

// Walks the chunk headers only, so checking a file never reads its samples.
Layout ReadLayout(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  // A failed size query gives -1, which the test for 12 bytes below turns away too.
  const std::streamoff fileSize = in.tellg();
  in.seekg(0);
  unsigned char head[12];
  if (fileSize < 12 || !in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a RIFF/WAVE file");
  Layout layout;
  bool haveFormat = false, haveData = false;
  std::streamoff at = 12;
  // Fewer than 8 bytes left over at the end cannot hold a chunk header and are ignored.
  while (at + 8 <= fileSize) {
    unsigned char chunk[8];
    in.seekg(at);
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) throw std::runtime_error("cannot read a chunk header");
    std::uint32_t size = U32(chunk + 4);
    std::streamoff body = at + 8;
    // Added in the wider streamoff, so a huge size cannot wrap round and pass.
    if (body + static_cast<std::streamoff>(size) > fileSize) throw std::runtime_error("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Longer format chunks are accepted: the first 16 bytes are read and the step to the next
      // chunk skips the rest.
      if (size < 16) throw std::runtime_error("the format chunk is too short");
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) throw std::runtime_error("cannot read the format chunk");
      if (U16(f) != 1) throw std::runtime_error("expected PCM samples (format 1), got format " + std::to_string(U16(f)));
      layout.channels = U16(f + 2);
      layout.sampleRate = static_cast<int>(U32(f + 4));
      if (U16(f + 14) != 16) throw std::runtime_error("expected 16-bit samples, got " + std::to_string(U16(f + 14)) + "-bit");
      if (layout.channels < 1 || layout.channels > 2) throw std::runtime_error("expected 1 or 2 channels");
      // Rates too large for int turn negative in the cast above and are refused here as well.
      if (layout.sampleRate <= 0) throw std::runtime_error("the sample rate is 0");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw std::runtime_error("the data chunk comes before the format chunk");
      layout.dataAt = body;
      layout.dataBytes = size;
      haveData = true;
    }
    // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26. Chunks
    // of other kinds are skipped the same way.
    at = body + size + (size & 1);
  }
  if (!haveFormat) throw std::runtime_error("no format chunk");
  if (!haveData) throw std::runtime_error("no data chunk");
  return layout;
}

std::ifstream Open(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  return in;
}
}  // namespace

void WavFile::CheckHeader(const std::filesystem::path& path) {
  std::ifstream in = Open(path);
  // The layout is dropped; what matters is whether this throws.
  ReadLayout(in);
}

WavFile WavFile::Read(const std::filesystem::path& path) {
  std::ifstream in = Open(path);
  Layout layout = ReadLayout(in);
  WavFile wav;
  wav.sampleRate = layout.sampleRate;
  wav.channels = layout.channels;
  std::vector<unsigned char> bytes(layout.dataBytes);
  in.seekg(layout.dataAt);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read the samples");
  // Halving drops an odd last byte, and the second resize drops an incomplete last frame: 10 bytes
  // of stereo make 5 samples, then 2 frames, so 4 samples remain.
  wav.samples.resize(bytes.size() / 2);
  for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = static_cast<std::int16_t>(U16(bytes.data() + 2 * i));
  wav.samples.resize(wav.frameCount() * static_cast<size_t>(wav.channels));
  return wav;
}

void WavFile::Write(const std::filesystem::path& path) const {
  std::string out;
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.append("RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  Put32(out, 36 + dataBytes);
  out.append("WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: mono at 22050 Hz gives 44100 and 2.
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
