#pragma once
// One single-channel texture image for everything the UI draws: the glyphs of the font baked at
// start-up, a white texel block for plain rectangles, and sprites packed in the first time they
// are drawn. A texel is coverage (alpha) only: glyphs are white, and a sprite's pixels all have
// the one colour it was painted with, which its quads carry in their vertex colour instead. With
// a single texture a whole canvas layer is one draw call.
//
// Baking the font takes longer than anything else in opening the window, so the baked rows and
// glyphs can be kept in a cache file. It is used only when it was made from the same font file
// (path, size and time) by the same program and is whole (its checksum holds); any other file is
// baked over. The cache is written aside and renamed into place, so a reader never sees half of it.
//
// Glyph metrics are in em units: 1 is the font's line height (the height `Text::fontSize`
// names), y up from the baseline. The image's row 0 is texture coordinate t = 0.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Sprite;

class UIAtlas {
 public:
  /// The image's size in texels: the font takes the first 512 rows, sprites the rest.
  static constexpr int Width = 2048, Height = 1024;

  struct Glyph {
    glm::vec2 uvMin{0}, uvMax{0};
    /// Quad corners relative to the pen on the baseline, em units, y up.
    glm::vec2 lowerLeft{0}, upperRight{0};
    /// Pen advance, em units.
    float advance = 0;
  };
  struct Region {
    const Sprite* sprite = nullptr;
    glm::vec2 uvMin{0}, uvMax{0};
    /// The sprite's own colour (every pixel of a sprite has the one it was painted with).
    glm::vec3 color{1};
  };
  /// A rectangle of the image changed since the last upload (pixels).
  struct Dirty {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };

  /// Bakes the printable ASCII range of the TrueType font at fontFile, or reads the bake from
  /// cacheFile when that holds this font's (a cache that cannot be written is skipped); throws
  /// std::runtime_error with the file's name when the font cannot be read.
  explicit UIAtlas(const std::filesystem::path& fontFile, const std::filesystem::path& cacheFile = {});

  /// The glyph of character c; characters outside the baked range draw as '?'.
  const Glyph& GlyphOf(unsigned char c) const;
  /// Height of the tallest letters above the baseline, em units.
  float ascent() const { return ascentEm; }
  /// A texture coordinate inside the white texel block.
  glm::vec2 whiteUv() const { return white; }
  /// The sprite's place in the image, packing it on first use; nullptr when the image is full.
  const Region* RegionOf(const Sprite& sprite);

  /// Width * Height coverage values, row 0 first.
  const std::vector<std::uint8_t>& pixels() const { return coverage; }
  /// What changed since the last TakeDirty, which clears it.
  Dirty TakeDirty();

  /// Whether the font came from the cache file rather than a bake.
  bool fromCache() const { return cached; }

  /// The font the presented run uses: DejaVu Sans Bold, else DejaVu Sans.
  static std::filesystem::path DefaultFontFile();
  /// Where the presented run keeps its baked font: the user's cache folder ($XDG_CACHE_HOME, else
  /// ~/.cache); empty when there is neither.
  static std::filesystem::path DefaultCacheFile();

 private:
  void Bake(const std::filesystem::path& fontFile);
  /// Fills the font's rows and glyphs from the cache when it holds this bake under key.
  bool ReadCache(const std::filesystem::path& cacheFile, std::uint64_t key);
  void WriteCache(const std::filesystem::path& cacheFile, std::uint64_t key) const;
  void Blit(const Sprite& sprite, int x, int y);

  std::vector<std::uint8_t> coverage;
  std::vector<Glyph> glyphs;
  std::vector<Region> regions;
  float ascentEm = 0.8f;
  bool cached = false;
  glm::vec2 white{0};
  // Shelf packing of sprites below the font.
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  Dirty dirty;
};

}  // namespace engine
