/*
 * Flattens the UI draw list into two vertex arrays, four vertices per quad. Build picks a Frame
 * for each item it draws, mapping element units to the world or to screen pixels, and points out
 * at the matching array; the emitting helpers then append through Quad without knowing the target.
 * Particles come last, on top of the screen items. ScreenCover needs Build to have run, since it
 * recognises plain quads by the white coordinate stored there.
 */
#include "platform/render/UIGeometry.h"

#include <algorithm>

#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/UIAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Nine-slice cuts along one axis: edges of the element and matching texture coordinates, the
// borders shrunk evenly when the element is smaller than both together.
void Cuts(float lo, float hi, float borderLo, float borderHi, float uvLo, float uvHi, float texels, float (&pos)[4],
          float (&uv)[4]) {
  // With borders 20 and 40 on an element 30 wide, fit is 0.5 and the cuts fall at 0, 10, 10 and
  // 30, so the middle piece has no width.
  float size = hi - lo, borders = borderLo + borderHi;
  float fit = borders > size && borders > 0 ? size / borders : 1;
  pos[0] = lo;
  pos[1] = lo + borderLo * fit;
  pos[2] = hi - borderHi * fit;
  pos[3] = hi;
  // The texture cuts ignore fit, so a small element shows its whole border squeezed. A region from
  // 0.25 to 0.5 over 64 texels with a border of 16 is cut at 0.3125.
  float perTexel = (uvHi - uvLo) / texels;
  uv[0] = uvLo;
  uv[1] = uvLo + borderLo * perTexel;
  uv[2] = uvHi - borderHi * perTexel;
  uv[3] = uvHi;
}

}  // namespace

void UIGeometry::Build(std::span<const UIDrawItem> items, UIAtlas& atlas) {
  world.clear();
  screen.clear();
  white = atlas.whiteUv();
  for (const UIDrawItem& item : items) {
    if (item.color.a <= 0 && !item.graphic->GetComponent<Outline>()) continue;
    const Canvas& canvas = *item.canvas;
    const UIPlacement& p = item.placement;
    Frame frame;
    if (canvas.renderMode == Canvas::RenderMode::WorldSpace) {
      const glm::mat4 m = canvas.transform().localToWorld();
      // The offset is a point, so it takes the canvas's translation (w = 1), while the axes are
      // plain matrix columns and leave it out.
      frame.origin = glm::vec3(m * glm::vec4(p.offset, 0, 1));
      frame.axisX = glm::vec3(m[0]) * p.scale.x;
      frame.axisY = glm::vec3(m[1]) * p.scale.y;
      out = &world;
    } else {
      const float s = canvas.scaleFactor();
      // With a scale factor of 2, an offset of (100, 50) and a scale of 1, the element's point
      // (10, 0) lands on pixel (220, 100).
      frame.origin = glm::vec3(p.offset * s, 0);
      frame.axisX = {p.scale.x * s, 0, 0};
      frame.axisY = {0, p.scale.y * s, 0};
      out = &screen;
    }
    if (const auto* outline = item.graphic->GetComponent<Outline>(); outline && outline->enabled()) {
      glm::vec4 shade = outline->effectColor;
      shade.a *= item.color.a;
      const glm::vec2 d = outline->effectDistance;
      for (glm::vec2 shift : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), glm::vec2(-d.x, -d.y)})
        Emit(item, frame, shift, shade, atlas);
    }
    Emit(item, frame, {0, 0}, item.color, atlas);
  }
  EmitScreenParticles(atlas);
}

// Searches from the last quad backwards, so the first match is the topmost cover. The result
// counts quads: its vertices start at four times that index.
std::optional<size_t> UIGeometry::ScreenCover(int width, int height) const {
  const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
  for (size_t q = screen.size() / 4; q-- > 0;) {
    const UIVertex* v = &screen[q * 4];
    // Quad order: lower-left, upper-left, upper-right, lower-right; an unrotated rectangle has
    // its first and second corners on one vertical, first and last on one horizontal.
    const bool rectangle = v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x &&
                           v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y;
    // A negative scale can mirror the quad, so the corners are sorted before they are compared
    // with the screen.
    const glm::vec2 lo = glm::min(glm::vec2(v[0].position), glm::vec2(v[2].position));
    const glm::vec2 hi = glm::max(glm::vec2(v[0].position), glm::vec2(v[2].position));
    bool plain = true;
    // Exact comparison works because plain quads carry an unaltered copy of the atlas's white
    // coordinate.
    for (int i = 0; i < 4; ++i) plain = plain && v[i].uv == white && v[i].color == v[0].color;
    if (rectangle && plain && v[0].color.a >= 1 && lo.x <= 0 && lo.y <= 0 && hi.x >= size.x && hi.y >= size.y) return q;
  }
  return std::nullopt;
}

void UIGeometry::EmitScreenParticles(const UIAtlas& atlas) {
  out = &screen;
  // Room for every effect full, so the array grows when an effect comes on screen, not each
  // time one of them holds more particles than ever before.
  size_t capacity = 0;
  for (const ParticleEffect* effect : ParticleEffect::Live())
    if (effect->screenCanvas()) capacity += effect->capacity();
  // Reserving at least double keeps growth geometric; an exact reserve could copy the whole array
  // again for each small increase.
  if (const size_t needed = screen.size() + 4 * capacity; needed > screen.capacity())
    screen.reserve(std::max(needed, 2 * screen.capacity()));
  for (const ParticleEffect* effect : ParticleEffect::Live()) {
    const Canvas* canvas = effect->screenCanvas();
    if (!canvas || effect->particleCount() == 0) continue;
    const UIPlacement placement = RectTransform::PlacementOf(effect->sceneObject());
    const float s = canvas->scaleFactor();
    // The corners below are already in canvas units, so the frame adds only the canvas's scale to
    // pixels.
    const Frame frame{{0, 0, 0}, {s, 0, 0}, {0, s, 0}};
    const glm::vec3 origin = effect->transform().position();
    const glm::vec4 tint = effect->material ? effect->material->color() : glm::vec4(1);
    for (const ParticleEffect::Particle& p : effect->particles()) {
      const glm::vec2 centre = placement.ToCanvas(glm::vec2(p.position - origin));
      const glm::vec2 half = 0.5f * effect->SizeOf(p) * glm::abs(placement.scale);
      Quad(frame, centre - half, centre + half, atlas.whiteUv(), atlas.whiteUv(), effect->ColorOf(p) * tint);
    }
  }
}

// Moving the origin by shift, in element units, lets outline copies share the graphic's own code.
// Graphics that are neither Image nor Text add no quads.
void UIGeometry::Emit(const UIDrawItem& item, const Frame& frame, glm::vec2 shift, glm::vec4 color, UIAtlas& atlas) {
  if (color.a <= 0) return;
  Frame shifted = frame;
  shifted.origin = frame.At(shift);
  const UIRect rect = item.placement.local;
  if (const auto* image = dynamic_cast<const Image*>(item.graphic))
    EmitImage(*image, rect, shifted, color, atlas);
  else if (const auto* text = dynamic_cast<const Text*>(item.graphic))
    EmitText(*text, rect, shifted, color, atlas);
}

// Appends to the array out points at, so the caller must have set it. ScreenCover and the shared
// index pattern rely on this corner order.
void UIGeometry::Quad(const Frame& frame, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color) {
  out->push_back({frame.At(lo), uvLo, color});
  out->push_back({frame.At({lo.x, hi.y}), {uvLo.x, uvHi.y}, color});
  out->push_back({frame.At(hi), uvHi, color});
  out->push_back({frame.At({hi.x, lo.y}), {uvHi.x, uvLo.y}, color});
}

void UIGeometry::EmitImage(const Image& image, const UIRect& rect, const Frame& frame, glm::vec4 color, UIAtlas& atlas) {
  // An image without a sprite, or one the full atlas could not take, is drawn as a plain rectangle
  // in its colour.
  const UIAtlas::Region* region = image.sprite ? atlas.RegionOf(*image.sprite) : nullptr;
  if (!region) {
    Quad(frame, rect.min, rect.max(), atlas.whiteUv(), atlas.whiteUv(), color);
    return;
  }
  // The atlas keeps the sprite's coverage; its own colour goes into the quads.
  color *= glm::vec4(region->color, 1);
  const glm::vec4 border = image.sprite->border();
  if (border == glm::vec4(0)) {
    Quad(frame, rect.min, rect.max(), region->uvMin, region->uvMax, color);
    return;
  }
  float xs[4], us[4], ys[4], vs[4];
  Cuts(rect.min.x, rect.max().x, border.x, border.z, region->uvMin.x, region->uvMax.x, static_cast<float>(image.sprite->width()),
       xs, us);
  Cuts(rect.min.y, rect.max().y, border.y, border.w, region->uvMin.y, region->uvMax.y, static_cast<float>(image.sprite->height()),
       ys, vs);
  // Cells that collapsed in Cuts are skipped, so a small element gives fewer than nine quads.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        Quad(frame, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
}

// Advances are summed in em units and scaled once: 0.5 and 0.7 at font size 20 give 24.
float UIGeometry::LineWidth(const char* begin, const char* end, float fontSize, const UIAtlas& atlas) {
  float width = 0;
  for (const char* c = begin; c != end && *c != '\n'; ++c) width += atlas.GlyphOf(static_cast<unsigned char>(*c)).advance;
  return width * fontSize;
}

glm::vec2 UIGeometry::LineStart(const Text& text, const UIRect& rect, const UIAtlas& atlas, int line, int lineCount,
                                float lineWidth) {
  // Relies on the alignment values running row by row from the upper left: 5 gives column 2 and
  // row 1, which is middle right.
  const int anchor = static_cast<int>(text.alignment);
  const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // Two lines at size 20 make a block 40 high. Centred on y = 100 its top is 120, and with an
  // ascent of 0.8 the baselines lie 17 and 37 below that, at 103 and 83.
  const float blockHeight = text.fontSize * static_cast<float>(lineCount);
  float top = rect.max().y;
  if (row == 1) top = rect.center().y + blockHeight * 0.5f;
  if (row == 2) top = rect.min.y + blockHeight;
  // Lines are fontSize apart; the ascent puts the first baseline below the block's top, and the
  // leftover of the line height is split above and below so a single line sits centred.
  const float baseline = top - text.fontSize * (static_cast<float>(line) + atlas.ascent() + (1 - atlas.ascent()) * 0.25f);
  float x = rect.min.x;
  if (column == 1) x = rect.center().x - lineWidth * 0.5f;
  if (column == 2) x = rect.max().x - lineWidth;
  return {x, baseline};
}

void UIGeometry::EmitText(const Text& text, const UIRect& rect, const Frame& frame, glm::vec4 color, const UIAtlas& atlas) {
  const char* begin = text.text.data();
  const char* end = begin + text.text.size();
  const int lineCount = 1 + static_cast<int>(std::count(begin, end, '\n'));
  int line = 0;
  // start may equal end, so a trailing line break still gives a last, empty line, in step with
  // lineCount; the loop ends once start has moved past end.
  for (const char* start = begin; start <= end; ++line) {
    const float width = LineWidth(start, end, text.fontSize, atlas);
    glm::vec2 pen = LineStart(text, rect, atlas, line, lineCount, width);
    const char* c = start;
    for (; c != end && *c != '\n'; ++c) {
      const UIAtlas::Glyph& g = atlas.GlyphOf(static_cast<unsigned char>(*c));
      if (g.upperRight.x > g.lowerLeft.x)
        Quad(frame, pen + g.lowerLeft * text.fontSize, pen + g.upperRight * text.fontSize, g.uvMin, g.uvMax, color);
      pen.x += g.advance * text.fontSize;
    }
    start = c + 1;
  }
}

}  // namespace engine
