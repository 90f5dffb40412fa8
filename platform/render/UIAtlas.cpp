#include "platform/render/UIAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/ui/Sprite.h"

namespace engine {

namespace {

constexpr int FirstChar = 32, CharCount = 95;
// Baked line height in pixels, and the oversampling that keeps small sizes crisp.
constexpr float BakeHeight = 64;
constexpr int Oversample = 2;
constexpr int FontRows = 512;
constexpr int WhiteSize = 4;
constexpr int Padding = 2;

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
  return folder / "DejaVuSans.ttf";
}

UIAtlas::UIAtlas(const std::filesystem::path& fontFile) : coverage(static_cast<size_t>(Width) * Height, 0) {
  std::vector<unsigned char> font = ReadFile(fontFile);
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)))
    throw std::runtime_error("not a TrueType font: " + fontFile.string());

  // The glyphs are baked straight into the image's first rows.
  stbtt_pack_context pack;
  std::vector<stbtt_packedchar> packed(CharCount);
  if (!stbtt_PackBegin(&pack, coverage.data(), Width, FontRows, 0, Padding, nullptr))
    throw std::runtime_error("cannot bake the font " + fontFile.string());
  stbtt_PackSetOversampling(&pack, Oversample, Oversample);
  int ok = stbtt_PackFontRange(&pack, font.data(), 0, BakeHeight, FirstChar, CharCount, packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) throw std::runtime_error("the font does not fit the UI atlas: " + fontFile.string());

  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForPixelHeight(&info, BakeHeight);
  ascentEm = static_cast<float>(ascent) * scale / BakeHeight;
  glyphs.resize(CharCount);
  for (int i = 0; i < CharCount; ++i) {
    float penX = 0, penY = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), Width, Height, i, &penX, &penY, &q, 0);
    Glyph& g = glyphs[static_cast<size_t>(i)];
    // stb's quad has y down from the baseline and t growing downwards with it.
    g.lowerLeft = glm::vec2(q.x0, -q.y1) / BakeHeight;
    g.upperRight = glm::vec2(q.x1, -q.y0) / BakeHeight;
    g.uvMin = {q.s0, q.t1};
    g.uvMax = {q.s1, q.t0};
    g.advance = packed[static_cast<size_t>(i)].xadvance / BakeHeight;
  }

  // The white block sits at the start of the sprite area.
  const int wy = FontRows;
  for (int y = wy; y < wy + WhiteSize; ++y) std::fill_n(&coverage[static_cast<size_t>(y) * Width], WhiteSize, std::uint8_t{255});
  white = glm::vec2(WhiteSize * 0.5f, wy + WhiteSize * 0.5f) / glm::vec2(Width, Height);
  shelfX = WhiteSize + Padding;
  shelfY = FontRows;
  shelfHeight = WhiteSize;
  dirty = {0, 0, Width, FontRows + WhiteSize};
}

const UIAtlas::Glyph& UIAtlas::GlyphOf(unsigned char c) const {
  int index = static_cast<int>(c) - FirstChar;
  if (index < 0 || index >= CharCount) index = '?' - FirstChar;
  return glyphs[static_cast<size_t>(index)];
}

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
  if (dirty.empty()) dirty = {x, y, x + w, y + h};
  dirty = {std::min(dirty.x0, x), std::min(dirty.y0, y), std::max(dirty.x1, x + w), std::max(dirty.y1, y + h)};
}

UIAtlas::Dirty UIAtlas::TakeDirty() {
  Dirty d = dirty;
  dirty = {};
  return d;
}

}  // namespace engine
