// The quads the UI becomes: text placed by its alignment, outlines under their graphic, sprites
// with a border cut in nine, world-space canvases in world units.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/render/UIAtlas.h"
#include "platform/render/UIGeometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace {

using engine::UIVertex;

// Turns small JSON scenes into UI vertices and checks where the quads land, how many there are and
// what colour they carry. The fixture loads a scene and steps it once. A test then changes
// components, and Build collects the draw list again and hands one object's item to the shared
// geometry, whose vertices BoundsOf reduces to a box. The returned reference points at that shared
// geometry, so a later Build replaces what an earlier one showed. The cover test works without the
// fixture and builds the whole draw list of a new game for each case.
struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
};

// Grows the box from an inside-out start, so the first vertex sets both corners. An empty span
// leaves lo at 1e9 and hi at -1e9, which no position check here would accept.
Box BoundsOf(std::span<const UIVertex> vertices) {
  Box b;
  for (const UIVertex& v : vertices) {
    b.lo = glm::min(b.lo, glm::vec2(v.position));
    b.hi = glm::max(b.hi, glm::vec2(v.position));
  }
  return b;
}

// On a 1080 x 1920 screen a canvas unit is a pixel. Label sits at (200..800, 900..1100).
const char* Scene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [200, 900], "sizeDelta": [600, 200]},
      {"type": "Text", "text": "HELLO", "fontSize": 60}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [300, 120]},
      {"type": "Image", "color": [0, 0, 1, 1]}]}]},
  {"name": "Bar", "position": [1, 2, 3], "scale": [0.01, 0.01, 0.01],
   "components": [{"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [200, 40]},
                  {"type": "Image"}]}]})";

class UIGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load(Scene);
    game.Step();
  }
  // The quads of one object's graphic alone.
  const engine::UIGeometry& Build(const char* objectPath) {
    const engine::SceneObject* object = game.scene().Find(objectPath);
    // Collecting on each call is what lets a test change text, colour or sprite and build again
    // without another Step.
    for (const engine::UIDrawItem& item : engine::UISystem::Current()->CollectDrawList())
      if (&item.graphic->sceneObject() == object) {
        geometry.Build(std::span(&item, 1), atlas);
        return geometry;
      }
    ADD_FAILURE() << "no draw item for " << objectPath;
    return geometry;
  }
  engine::Text& label() { return *game.scene().Find("Screen/Label")->GetComponent<engine::Text>(); }

  test::TestGame game;
  // The same atlas serves the builds of a test, so whiteUv and RegionOf can be asked afterwards
  // about the quads just built.
  engine::UIAtlas atlas{engine::UIAtlas::DefaultFontFile()};
  engine::UIGeometry geometry;
};

TEST_F(UIGeometryTest, TextFollowsItsAlignmentInsideItsRectangle) {
  using engine::TextAnchor;
  // Column 0 left, 1 centre, 2 right; row 0 upper, 1 middle, 2 lower.
  const TextAnchor anchors[] = {TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
                                TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
  // With the scene's font size of 60 the slack is 7.2 units, room for the gap between a letter's
  // quad and the edge of its line.
  const float size = label().fontSize, slack = 0.12f * size;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE("alignment " + std::to_string(i));
    label().alignment = anchors[i];
    const Box b = BoundsOf(Build("Screen/Label").screenVertices());
    ASSERT_EQ(geometry.screenVertices().size(), 5u * 4u);  // one quad per letter of HELLO
    // The anchor table runs row by row: i = 5 gives column 2 and row 1, which is MiddleRight,
    // expected at x = 800 and y = 1000.
    const int column = i % 3, row = i / 3;
    // The edge (or the middle) the alignment names lands on the rectangle's.
    const float xs[] = {b.lo.x, (b.lo.x + b.hi.x) / 2, b.hi.x}, wantX[] = {200, 500, 800};
    EXPECT_NEAR(xs[column], wantX[column], slack);
    // Capitals fill most of the line height: their box sits at the top, the middle or the bottom.
    EXPECT_GT(b.hi.y - b.lo.y, 0.6f * size);
    // Canvas y grows upwards, so the upper row is measured at hi.y against 1100 and the lower row
    // at lo.y against 900.
    const float ys[] = {b.hi.y, (b.lo.y + b.hi.y) / 2, b.lo.y}, wantY[] = {1100, 1000, 900};
    // Upper and lower rows get 18 units instead of 7.2, because capitals do not fill the line
    // height and stop short of its edges.
    EXPECT_NEAR(ys[row], wantY[row], row == 1 ? slack : 0.3f * size);
    EXPECT_TRUE(b.lo.y >= 900 - slack && b.hi.y <= 1100 + slack && b.lo.x >= 200 - slack && b.hi.x <= 800 + slack);
  }
}

TEST_F(UIGeometryTest, LinesStackDownwardsOneFontSizeApart) {
  label().text = "AB\nAB";
  const auto& vertices = Build("Screen/Label").screenVertices();
  // Four letters give four quads; the line break adds none.
  ASSERT_EQ(vertices.size(), 4u * 4u);
  // Quads come in reading order, two letters or eight vertices per line. The upper line has the
  // larger y, so first minus second is positive, 60 here.
  const Box first = BoundsOf(vertices.subspan(0, 8)), second = BoundsOf(vertices.subspan(8, 8));
  EXPECT_NEAR(first.lo.y - second.lo.y, label().fontSize, 0.01f);
  EXPECT_NEAR(first.lo.x, second.lo.x, 0.01f);
}

TEST_F(UIGeometryTest, OutlineDrawsFourShiftedCopiesUnderTheGraphic) {
  auto& outline = game.scene().Find("Screen/Label")->AddComponent<engine::Outline>();
  outline.effectColor = {0, 0, 0, 0.5f};
  outline.effectDistance = {3, -3};
  // A single letter keeps the count simple: four copies and the letter itself, five quads.
  label().text = "I";
  label().color = {1, 1, 0, 1};
  const auto& vertices = Build("Screen/Label").screenVertices();
  ASSERT_EQ(vertices.size(), 5u * 4u);
  // The graphic's own quad comes last, at vertices 16 to 19. Later quads are drawn over earlier
  // ones, so this order is what puts the outline underneath.
  const Box own = BoundsOf(vertices.subspan(16, 4));
  EXPECT_EQ(vertices[16].color, glm::vec4(1, 1, 0, 1));
  for (size_t copy = 0; copy < 4; ++copy) {
    EXPECT_EQ(vertices[copy * 4].color, glm::vec4(0, 0, 0, 0.5f));
    const Box shifted = BoundsOf(vertices.subspan(copy * 4, 4));
    // The absolute value accepts a shift to either side, so the test does not fix the order in
    // which the four copies are written.
    EXPECT_NEAR(std::abs(shifted.lo.x - own.lo.x), 3, 1e-3f);
    EXPECT_NEAR(std::abs(shifted.lo.y - own.lo.y), 3, 1e-3f);
  }
}

TEST_F(UIGeometryTest, ImagesArePlainQuadsOrNineSlicesKeepingTheirBorder) {
  auto& panel = *game.scene().Find("Screen/Panel")->GetComponent<engine::Image>();
  auto plain = BoundsOf(Build("Screen/Panel").screenVertices());
  EXPECT_EQ(geometry.screenVertices().size(), 4u);
  EXPECT_EQ(plain.lo, glm::vec2(100, 100));
  EXPECT_EQ(plain.hi, glm::vec2(400, 220));
  // A plain rectangle samples the white spot of the atlas, so its own colour comes through
  // unchanged.
  EXPECT_EQ(geometry.screenVertices()[0].uv, atlas.whiteUv());

  auto rounded = engine::Sprite::Make(engine::Sprite::Shape::RoundedRect, 64, 16);
  // The slice sizes below rest on a border of 16 on each side, so the test stops here if the
  // sprite has another one.
  ASSERT_EQ(rounded->border(), glm::vec4(16));
  panel.sprite = rounded.get();
  const auto& vertices = Build("Screen/Panel").screenVertices();
  // Three columns by three rows. In the 300 x 120 panel the borders leave a middle piece of 268 x
  // 88.
  ASSERT_EQ(vertices.size(), 9u * 4u);
  // The lower-left corner piece keeps the sprite's 16-pixel border at full size.
  const Box corner = BoundsOf(vertices.subspan(0, 4));
  EXPECT_EQ(corner.lo, glm::vec2(100, 100));
  EXPECT_EQ(corner.hi, glm::vec2(116, 116));
  // The nine pieces together still end at the panel's own corner, 100 + 300 by 100 + 120.
  EXPECT_EQ(BoundsOf(vertices).hi, glm::vec2(400, 220));
}

// The atlas keeps coverage only, so a painted sprite's colour has to reach its quads; the
// white block of a plain rectangle stays fully covered.
TEST_F(UIGeometryTest, APaintedSpritesQuadsCarryItsColourTimesTheGraphicsOwn) {
  auto& panel = *game.scene().Find("Screen/Panel")->GetComponent<engine::Image>();
  panel.color = {0.5f, 1, 1, 0.8f};
  auto coin = engine::Sprite::Make(engine::Sprite::Shape::Circle, 32);
  coin->Paint({1, 0.8f, 0.2f, 1});
  panel.sprite = coin.get();
  const auto& vertices = Build("Screen/Panel").screenVertices();
  // This sprite is made without a border argument and stays one quad.
  ASSERT_EQ(vertices.size(), 4u);
  // The paint as the pixels store it: 255, 204 and 51 of 255.
  const glm::vec3 paint = glm::vec3(255, 204, 51) / 255.0f;
  // Channel by channel: 0.5 x 1 = 0.5, 1 x 204/255 = 0.8 and 1 x 51/255 = 0.2. The paint is
  // opaque, so alpha stays the graphic's 0.8. The comparison is exact, which is why the expected
  // paint is built from bytes.
  for (const engine::UIVertex& v : vertices) EXPECT_EQ(v.color, glm::vec4(glm::vec3(0.5f, 1, 1) * paint, 0.8f));
  const engine::UIAtlas::Region* region = atlas.RegionOf(*coin);
  ASSERT_NE(region, nullptr);
  // The middle of the region in texture coordinates, scaled to atlas pixels. It falls inside the
  // circle, where coverage has to be full whatever the paint.
  const glm::ivec2 centre =
      glm::ivec2((region->uvMin + region->uvMax) * 0.5f * glm::vec2(engine::UIAtlas::Width, engine::UIAtlas::Height));
  EXPECT_EQ(atlas.pixels()[static_cast<size_t>(centre.y) * engine::UIAtlas::Width + static_cast<size_t>(centre.x)], 255);
  const glm::ivec2 white = glm::ivec2(atlas.whiteUv() * glm::vec2(engine::UIAtlas::Width, engine::UIAtlas::Height));
  EXPECT_EQ(atlas.pixels()[static_cast<size_t>(white.y) * engine::UIAtlas::Width + static_cast<size_t>(white.x)], 255);
}

TEST_F(UIGeometryTest, WorldSpaceCanvasesBecomeWorldQuadsAroundTheirObject) {
  const auto& g = Build("Bar");
  // Screen and world quads are kept in separate lists, and a world-space canvas must add nothing
  // to the screen one.
  EXPECT_TRUE(g.screenVertices().empty());
  ASSERT_EQ(g.worldVertices().size(), 4u);
  // 200 x 40 canvas units at a scale of 0.01, centred on (1, 2, 3).
  EXPECT_LT(glm::distance(g.worldVertices()[0].position, glm::vec3(0, 1.8f, 3)), 1e-5f);
  // Vertex 0 is the lower-left corner and vertex 2 the one diagonally opposite. Half the scaled
  // size is 1 by 0.2, giving (0, 1.8) and (2, 2.2) around (1, 2).
  EXPECT_LT(glm::distance(g.worldVertices()[2].position, glm::vec3(2, 2.2f, 3)), 1e-5f);
}

// A full-screen cover, a badge above it and a second cover over both (inactive unless a case
// turns it on), on the 1080 x 1920 test screen.
const char* CoverScene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 1]}]},
    {"name": "Badge", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
      {"type": "Image"}]},
    {"name": "Top", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0.2, 0.4, 0.6, 1]}]}]}]})";

TEST(UIGeometryCoverTest, OnlyAPlainOpaqueQuadOverTheWholeScreenHidesWhatIsUnderIt) {
  struct Case {
    const char* what;
    float alpha;
    // The cover's anchors stretch over the screen, so sizeDelta is added to the screen's size:
    // {40, 40} makes 1120 x 1960 and {-1, 0} makes 1079 x 1920. The shift moves the quad and bares
    // a row at the opposite edge.
    glm::vec2 sizeDelta, shift;
    bool painted, top;
    // Position of the topmost covering quad in draw order: Cover is 0, Badge 1 and Top 2. It is
    // empty when something underneath could still show.
    std::optional<size_t> cover;
  };
  const Case cases[] = {
      {"opaque over the screen", 1, {0, 0}, {0, 0}, false, false, 0},
      {"larger than the screen", 1, {40, 40}, {0, 0}, false, false, 0},
      {"a second cover above the badge", 1, {0, 0}, {0, 0}, false, true, 2},
      {"almost opaque", 0.99f, {0, 0}, {0, 0}, false, false, std::nullopt},
      {"a pixel narrower", 1, {-1, 0}, {0, 0}, false, false, std::nullopt},
      {"a pixel lower", 1, {0, 0}, {0, -1}, false, false, std::nullopt},
      {"a painted sprite", 1, {0, 0}, {0, 0}, true, false, std::nullopt},
  };
  // Made before the loop so that it outlives each game whose image uses it.
  auto sprite = engine::Sprite::Make(engine::Sprite::Shape::Circle, 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame game;
    game.Load(CoverScene);
    engine::SceneObject& cover = *game.scene().Find("Screen/Cover");
    cover.GetComponent<engine::Image>()->color.a = c.alpha;
    if (c.painted) cover.GetComponent<engine::Image>()->sprite = sprite.get();
    auto& rect = *cover.GetComponent<engine::RectTransform>();
    rect.sizeDelta = c.sizeDelta;
    rect.anchoredPosition = c.shift;
    game.scene().Find("Screen/Top")->SetActive(c.top);
    game.Step();
    engine::UIAtlas atlas{engine::UIAtlas::DefaultFontFile()};
    engine::UIGeometry geometry;
    geometry.Build(engine::UISystem::Current()->CollectDrawList(), atlas);
    // Covered quads stay in the geometry. ScreenCover only reports where the cover is, so the
    // count depends on Top alone.
    ASSERT_EQ(geometry.screenVertices().size(), (c.top ? 3u : 2u) * 4u);
    EXPECT_EQ(geometry.ScreenCover(1080, 1920), c.cover);
  }
}

}  // namespace
