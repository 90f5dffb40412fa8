/*
 * Builds the single-channel image that UI text, plain fills and sprites sample from. The top rows
 * hold the font, taken from a cache file when its key and checksum match and baked with
 * stb_truetype otherwise. Below them come a small white block and then sprites, packed in shelves
 * the first time RegionOf is asked for each. Writes to the image widen a dirty rectangle, which
 * TakeDirty hands out and resets.
 */
#include "platform/render/UIAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/ui/Sprite.h"

namespace engine {

namespace {

// Codes 32 to 126, the printable ASCII characters.
constexpr int FirstChar = 32, CharCount = 95;
// Baked line height in pixels, and the oversampling that keeps small sizes crisp.
constexpr float BakeHeight = 64;
constexpr int Oversample = 2;
// Rows reserved for the font; the white block and the sprites start at this row.
constexpr int FontRows = 512;
constexpr int WhiteSize = 4;
// Empty texels between neighbours, for glyphs and sprites alike.
constexpr int Padding = 2;

// A cache file: its header, then the ascent, the glyphs and the font's rows.
constexpr char CacheMagic[8] = {'Z', 'F', 'A', 'T', 'L', 'A', 'S', '1'};
struct CacheHeader {
  char magic[8];
  std::uint64_t key;
  std::uint64_t checksum;
};

constexpr std::uint64_t HashStart = 14695981039346656037ull;
constexpr std::uint64_t HashPrime = 1099511628211ull;

// Passing an earlier result as h chains several blocks into one hash. The split matters, since
// leftover bytes are mixed one by one, so both sides of a comparison have to hash the same blocks
// in the same order.
std::uint64_t Hash(const void* data, size_t bytes, std::uint64_t h = HashStart) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Eight bytes a step: the font's rows are a megabyte.
  for (; bytes >= 8; bytes -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * HashPrime;
    // Multiplication carries changes only towards the high bits; this folds them back into the low
    // ones.
    h ^= h >> 29;
  }
  for (; bytes > 0; --bytes, ++p) h = (h ^ *p) * HashPrime;
  return h;
}

// The cache's glyphs and font rows, in bytes.
constexpr size_t GlyphBytes = sizeof(UIAtlas::Glyph) * CharCount;
constexpr size_t FontRowBytes = static_cast<size_t>(UIAtlas::Width) * FontRows;

// The checksum a cache file carries over its ascent, glyphs and font rows.
std::uint64_t Checksum(float ascent, const std::vector<UIAtlas::Glyph>& glyphs, const std::vector<std::uint8_t>& coverage) {
  // The innermost call runs first: ascent, then glyphs, then rows. Only the font's rows count, so
  // the white block and sprites do not affect the sum.
  return Hash(coverage.data(), FontRowBytes, Hash(glyphs.data(), GlyphBytes, Hash(&ascent, sizeof ascent)));
}

// What a bake depends on: its layout, the font file as it is now, and this program.
std::uint64_t CacheKey(const std::filesystem::path& fontFile) {
  std::error_code error;
  // These overloads report through error instead of throwing. A missing font still yields a key
  // here, and ReadFile throws if it comes to a bake.
  const auto fontSize = std::filesystem::file_size(fontFile, error);
  const auto fontTime = std::filesystem::last_write_time(fontFile, error).time_since_epoch().count();
  const auto program = std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe", error), error);
  // The separators keep neighbouring numbers apart: 12 and 3 would otherwise read the same as 1
  // and 23.
  const std::string key = fontFile.string() + "|" + std::to_string(fontSize) + "|" + std::to_string(fontTime) + "|" +
                          std::to_string(program.time_since_epoch().count()) + "|" + std::to_string(UIAtlas::Width) + "x" +
                          std::to_string(FontRows) + "|" + std::to_string(FirstChar) + "+" + std::to_string(CharCount) + "|" +
                          std::to_string(BakeHeight) + "|" + std::to_string(Oversample) + "|" + std::to_string(Padding) + "|" +
                          std::to_string(sizeof(UIAtlas::Glyph));
  return Hash(key.data(), key.size());
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::filesystem::path UIAtlas::DefaultFontFile() {
  const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
  for (const char* name : {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"})
    if (std::filesystem::exists(folder / name)) return folder / name;
  // With neither font installed this still returns a path, so the later read error can name a
  // file.
  return folder / "DejaVuSans.ttf";
}

std::filesystem::path UIAtlas::DefaultCacheFile() {
  std::filesystem::path folder;
  // A variable that is set but empty counts as unset. With neither variable usable the result is
  // an empty path, which the constructor takes as no caching.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
    folder = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = std::filesystem::path(home) / ".cache";
  else
    return {};
  return folder / "zedfield" / "ui-font.atlas";
}

// The image starts zeroed, the font rows are filled from the cache or a bake, and the white block
// is added last. Throws when a bake is needed and the font cannot be used; trouble with the cache
// file only costs a bake.
UIAtlas::UIAtlas(const std::filesystem::path& fontFile, const std::filesystem::path& cacheFile)
    : coverage(static_cast<size_t>(Width) * Height, 0), glyphs(CharCount) {
  const std::uint64_t key = cacheFile.empty() ? 0 : CacheKey(fontFile);
  cached = !cacheFile.empty() && ReadCache(cacheFile, key);
  if (!cached) {
    Bake(fontFile);
    if (!cacheFile.empty()) WriteCache(cacheFile, key);
  }

  // The white block sits at the start of the sprite area.
  const int wy = FontRows;
  for (int y = wy; y < wy + WhiteSize; ++y) std::fill_n(&coverage[static_cast<size_t>(y) * Width], WhiteSize, std::uint8_t{255});
  // The block's centre lies 2 texels from each of its edges, so a linearly filtered sample there
  // reads full coverage.
  white = glm::vec2(WhiteSize * 0.5f, wy + WhiteSize * 0.5f) / glm::vec2(Width, Height);
  // The first shelf begins right of the white block, at x = 4 + 2 = 6, and is at least as tall as
  // the block.
  shelfX = WhiteSize + Padding;
  shelfY = FontRows;
  shelfHeight = WhiteSize;
  // Covers all that has been written so far, so the first TakeDirty includes the whole font.
  dirty = {0, 0, Width, FontRows + WhiteSize};
}

void UIAtlas::Bake(const std::filesystem::path& fontFile) {
  // The info structure points into this buffer, so it has to stay alive until the metrics have
  // been read.
  std::vector<unsigned char> font = ReadFile(fontFile);
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)))
    throw std::runtime_error("not a TrueType font: " + fontFile.string());

  // The glyphs are baked straight into the image's first rows.
  stbtt_pack_context pack;
  std::vector<stbtt_packedchar> packed(CharCount);
  if (!stbtt_PackBegin(&pack, coverage.data(), Width, FontRows, 0, Padding, nullptr))
    throw std::runtime_error("cannot bake the font " + fontFile.string());
  // Applies to ranges packed after it, so it has to precede the packing call.
  stbtt_PackSetOversampling(&pack, Oversample, Oversample);
  int ok = stbtt_PackFontRange(&pack, font.data(), 0, BakeHeight, FirstChar, CharCount, packed.data());
  stbtt_PackEnd(&pack);
  // Checked after PackEnd, so the packer's working memory is released before the throw.
  if (!ok) throw std::runtime_error("the font does not fit the UI atlas: " + fontFile.string());

  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForPixelHeight(&info, BakeHeight);
  // Metrics are stored as fractions of the line height, to be scaled to a text size. A font
  // reaching 1900 units above and 500 below the baseline gives 1900 / 2400, about 0.79.
  ascentEm = static_cast<float>(ascent) * scale / BakeHeight;
  for (int i = 0; i < CharCount; ++i) {
    float penX = 0, penY = 0;
    stbtt_aligned_quad q;
    // The full Height is passed although packing used only FontRows, because the texture
    // coordinates have to refer to the whole image. The pen restarts at 0 for each glyph, so quads
    // are relative to their own origin.
    stbtt_GetPackedQuad(packed.data(), Width, Height, i, &penX, &penY, &q, 0);
    Glyph& g = glyphs[static_cast<size_t>(i)];
    // stb's quad has y down from the baseline and t growing downwards with it.
    g.lowerLeft = glm::vec2(q.x0, -q.y1) / BakeHeight;
    // Negating turns y upwards: a top edge at -40 pixels becomes 40 / 64 = 0.625.
    g.upperRight = glm::vec2(q.x1, -q.y0) / BakeHeight;
    // The lower corner takes t1, the larger t, so uvMin.y exceeds uvMax.y.
    g.uvMin = {q.s0, q.t1};
    g.uvMax = {q.s1, q.t0};
    g.advance = packed[static_cast<size_t>(i)].xadvance / BakeHeight;
  }
}

// Returns false for a missing, outdated or damaged file, and the caller bakes instead. Ascent and
// glyphs are read into locals and reach the members only once the checksum has matched.
bool UIAtlas::ReadCache(const std::filesystem::path& cacheFile, std::uint64_t key) {
  // Glyphs are stored and loaded as raw bytes, which is valid only for a trivially copyable type.
  static_assert(std::is_trivially_copyable_v<Glyph>);
  std::ifstream in(cacheFile, std::ios::binary);
  CacheHeader header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.magic, CacheMagic, sizeof CacheMagic) != 0 || header.key != key) return false;
  float ascent = 0;
  std::vector<Glyph> read(CharCount);
  if (!in.read(reinterpret_cast<char*>(&ascent), sizeof ascent) || !in.read(reinterpret_cast<char*>(read.data()), GlyphBytes))
    return false;
  // The rows go straight into the image; a file that turns out short, long or damaged leaves
  // them cleared for the bake.
  const bool whole = in.read(reinterpret_cast<char*>(coverage.data()), FontRowBytes) &&
                     in.peek() == std::ifstream::traits_type::eof() && Checksum(ascent, read, coverage) == header.checksum;
  if (!whole) {
    std::fill_n(coverage.begin(), FontRowBytes, std::uint8_t{0});
    return false;
  }
  ascentEm = ascent;
  glyphs = std::move(read);
  return true;
}

// Failure is silent, since the cache only saves time: the next start bakes again. The process id
// in the temporary name keeps two starts from writing to the same file.
void UIAtlas::WriteCache(const std::filesystem::path& cacheFile, std::uint64_t key) const {
  CacheHeader header;
  std::memcpy(header.magic, CacheMagic, sizeof CacheMagic);
  header.key = key;
  header.checksum = Checksum(ascentEm, glyphs, coverage);
  std::error_code error;
  std::filesystem::create_directories(cacheFile.parent_path(), error);
  // Written aside and renamed: another start reading the cache meanwhile sees the old one or this.
  const std::filesystem::path part = cacheFile.string() + "." + std::to_string(::getpid()) + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&ascentEm), sizeof ascentEm);
    out.write(reinterpret_cast<const char*>(glyphs.data()), GlyphBytes);
    out.write(reinterpret_cast<const char*>(coverage.data()), FontRowBytes);
    // Flushing brings out late write errors, such as a full disk, before the file can replace a
    // good cache.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(part, error);
      return;
    }
  }
  std::filesystem::rename(part, cacheFile, error);
  if (error) std::filesystem::remove(part, error);
}

const UIAtlas::Glyph& UIAtlas::GlyphOf(unsigned char c) const {
  int index = static_cast<int>(c) - FirstChar;
  // A code outside the baked range shows as '?', at index 63 - 32 = 31.
  if (index < 0 || index >= CharCount) index = '?' - FirstChar;
  return glyphs[static_cast<size_t>(index)];
}

// Finds or places a sprite, identified by its address. Returns nullptr when it has no size or no
// room is left. Sprites go left to right on a shelf as tall as its tallest one: a first sprite 32
// wide and 10 high lands at x = 6 and moves shelfX to 40, and the next shelf starts 12 rows lower.
const UIAtlas::Region* UIAtlas::RegionOf(const Sprite& sprite) {
  for (const Region& r : regions)
    if (r.sprite == &sprite) return &r;
  const int w = sprite.width(), h = sprite.height();
  if (w <= 0 || h <= 0 || w + Padding > Width) return nullptr;
  if (shelfX + w + Padding > Width) {
    shelfY += shelfHeight + Padding;
    shelfX = 0;
    shelfHeight = 0;
  }
  if (shelfY + h + Padding > Height) return nullptr;
  const int x = shelfX, y = shelfY;
  Blit(sprite, x, y);
  shelfX += w + Padding;
  shelfHeight = std::max(shelfHeight, h);
  // Half a texel in from the edge so that linear filtering never reads the neighbour.
  const glm::vec2 size(Width, Height);
  // The image keeps only alpha, so the region carries one colour, that of the sprite's first
  // pixel.
  const auto& pixels = sprite.pixels();
  regions.push_back({&sprite, glm::vec2(x + 0.5f, y + 0.5f) / size, glm::vec2(x + w - 0.5f, y + h - 0.5f) / size,
                     glm::vec3(pixels[0], pixels[1], pixels[2]) / 255.0f});
  return &regions.back();
}

void UIAtlas::Blit(const Sprite& sprite, int x, int y) {
  const int w = sprite.width(), h = sprite.height();
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column)
      coverage[static_cast<size_t>(y + row) * Width + static_cast<size_t>(x + column)] =
          static_cast<std::uint8_t>(sprite.AlphaAt(column, row));
  // An empty rectangle is replaced first, so that its old corners do not stretch the union below.
  if (dirty.empty()) dirty = {x, y, x + w, y + h};
  dirty = {std::min(dirty.x0, x), std::min(dirty.y0, y), std::max(dirty.x1, x + w), std::max(dirty.y1, y + h)};
}

// Hands over what changed since the last call; the caller has to use it, as it is not reported
// again.
UIAtlas::Dirty UIAtlas::TakeDirty() {
  Dirty d = dirty;
  dirty = {};
  return d;
}

}  // namespace engine
