// The baked font kept in a cache file: read back exactly as baked, and never trusted when it is
// damaged, cut, padded or made from another font; a cache that cannot be written is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/UIAtlas.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::UIAtlas;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every glyph's placement and the whole image match.
void ExpectSameFont(const UIAtlas& atlas, const UIAtlas& baked) {
  EXPECT_EQ(atlas.pixels(), baked.pixels());
  EXPECT_EQ(atlas.ascent(), baked.ascent());
  for (int c = 32; c < 127; ++c) {
    const UIAtlas::Glyph &a = atlas.GlyphOf(static_cast<unsigned char>(c)), &b = baked.GlyphOf(static_cast<unsigned char>(c));
    ASSERT_EQ(a.uvMin, b.uvMin) << char(c);
    ASSERT_EQ(a.uvMax, b.uvMax) << char(c);
    ASSERT_EQ(a.lowerLeft, b.lowerLeft) << char(c);
    ASSERT_EQ(a.upperRight, b.upperRight) << char(c);
    ASSERT_EQ(a.advance, b.advance) << char(c);
  }
}

class UIAtlasCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(UIAtlas::DefaultFontFile(), font); }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = test::TempDir("ui-atlas-cache");
  // A font of the test's own, so that it may be touched.
  fs::path font = dir / "font.ttf";
  fs::path cache = dir / "cache" / "ui-font.atlas";
  UIAtlas baked{UIAtlas::DefaultFontFile()};
};

TEST_F(UIAtlasCacheTest, TheFirstStartBakesAndWritesTheCacheAndTheNextReadsItBack) {
  UIAtlas first(font, cache);
  EXPECT_FALSE(first.fromCache());
  ASSERT_TRUE(fs::exists(cache));
  ExpectSameFont(first, baked);
  UIAtlas second(font, cache);
  EXPECT_TRUE(second.fromCache());
  ExpectSameFont(second, baked);
  // Only the cache itself is left in its folder, no piece written aside.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(cache.parent_path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{cache.filename().string()});
}

TEST_F(UIAtlasCacheTest, ACacheThatIsNotThisBakeIsBakedOverAndWrittenAgain) {
  { UIAtlas first(font, cache); }
  const std::string sound = ReadAll(cache);
  ASSERT_GT(sound.size(), 1000u);
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"a glyph's byte changed",
       [&] {
         std::string b = sound;
         b[40] ^= 0x10;
         WriteAll(cache, b);
       }},
      {"a pixel's byte changed",
       [&] {
         std::string b = sound;
         b[b.size() - 7] ^= 0x01;
         WriteAll(cache, b);
       }},
      {"cut short", [&] { WriteAll(cache, sound.substr(0, sound.size() - 1)); }},
      {"only the header", [&] { WriteAll(cache, sound.substr(0, 24)); }},
      {"a byte more", [&] { WriteAll(cache, sound + "x"); }},
      {"empty", [&] { WriteAll(cache, ""); }},
      {"the font changed since",
       [&] {
         WriteAll(cache, sound);
         fs::last_write_time(font, fs::last_write_time(font) + std::chrono::seconds(5));
       }},
  };
  for (const auto& [name, spoil] : cases) {
    SCOPED_TRACE(name);
    spoil();
    UIAtlas atlas(font, cache);
    EXPECT_FALSE(atlas.fromCache());
    ExpectSameFont(atlas, baked);
    // The bake replaced what was there with a cache the next start reads.
    UIAtlas next(font, cache);
    EXPECT_TRUE(next.fromCache());
    ExpectSameFont(next, baked);
  }
}

TEST_F(UIAtlasCacheTest, ACacheThatCannotBeWrittenIsSkipped) {
  // The cache's folder would have to be where a file is.
  WriteAll(dir / "cache", "not a folder");
  UIAtlas atlas(font, cache);
  EXPECT_FALSE(atlas.fromCache());
  ExpectSameFont(atlas, baked);
  EXPECT_EQ(ReadAll(dir / "cache"), "not a folder");
}

TEST_F(UIAtlasCacheTest, AMissingFontIsReportedEvenWithACache) {
  { UIAtlas first(font, cache); }
  fs::remove(font);
  EXPECT_THROW(UIAtlas(font, cache), std::runtime_error);
}

}  // namespace
