#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <iterator>
#include <sstream>

#include "platform/assets/Content.h"

namespace engine {

namespace {

constexpr int MaxSize = 2048;

std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The authored description of a sprite file.
struct SpriteFile {
  Sprite::Shape shape = Sprite::Shape::Rect;
  int size = 64;
  float cornerRadius = -1;  // -1: a quarter of the size
  float thickness = -1;     // -1: an eighth of the size
  glm::vec4 color{1};       // the pixels' own colour, under the graphic's tint
  void Describe(Fields& f) {
    f("shape", shape)("size", size)("cornerRadius", cornerRadius)("thickness", thickness)("color", color);
  }
};

// A value from 0 to 255 rounded to the nearest byte with an add and a cast: a sprite of 256
// pixels rounds 65,536 of them at load, and the game loads its sprites at start-up.
std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(value + 0.5f); }

// Signed distance from pixel centre p to the shape's edge, negative inside.
float Distance(Sprite::Shape shape, glm::vec2 p, float size, float cornerRadius, float thickness) {
  glm::vec2 c(size * 0.5f);
  float radius = size * 0.5f;
  switch (shape) {
    case Sprite::Shape::Rect:
      return -1;
    case Sprite::Shape::Circle:
      return glm::length(p - c) - radius;
    case Sprite::Shape::Ring:
      return std::abs(glm::length(p - c) - (radius - thickness * 0.5f)) - thickness * 0.5f;
    case Sprite::Shape::RoundedRect: {
      glm::vec2 q = glm::abs(p - c) - glm::vec2(radius - cornerRadius);
      return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<Sprite> Sprite::Make(Shape shape, int size, float cornerRadius, float thickness) {
  auto sprite = std::make_unique<Sprite>();
  size = std::clamp(size, 1, MaxSize);
  float half = size * 0.5f;
  cornerRadius = std::clamp(cornerRadius, 0.0f, half);
  thickness = std::clamp(thickness, 0.0f, half);
  sprite->kind = shape;
  sprite->pixelWidth = sprite->pixelHeight = size;
  sprite->rgba.assign(static_cast<size_t>(size) * size * 4, 255);
  // Every shape is mirrored about the sprite's middle lines, and the distances of mirrored pixel
  // centres from the middle are the same floats (halves of whole numbers, negated): one quarter
  // is worked out and written to all four.
  auto alpha = [&](int x, int y) -> std::uint8_t& { return sprite->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
  const int quarter = (size + 1) / 2;
  for (int y = 0; y < quarter; ++y)
    for (int x = 0; x < quarter; ++x) {
      // One pixel of soft edge: coverage falls from 1 to 0 across the boundary.
      float d = Distance(shape, {x + 0.5f, y + 0.5f}, static_cast<float>(size), cornerRadius, thickness);
      const std::uint8_t a = Byte(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
      alpha(x, y) = alpha(size - 1 - x, y) = alpha(x, size - 1 - y) = alpha(size - 1 - x, size - 1 - y) = a;
    }
  if (shape == Shape::RoundedRect) sprite->borders = glm::vec4(std::ceil(cornerRadius));
  return sprite;
}

void Sprite::Paint(glm::vec4 color) {
  const std::uint8_t rgb[] = {Byte(color.r * 255), Byte(color.g * 255), Byte(color.b * 255)};
  for (size_t i = 0; i < rgba.size(); i += 4) {
    std::copy(std::begin(rgb), std::end(rgb), &rgba[i]);
    if (color.a != 1) rgba[i + 3] = Byte(rgba[i + 3] * color.a);
  }
}

std::unique_ptr<Sprite> Sprite::LoadAsset(const std::string& resourcePath) {
  const nlohmann::json& j = Content::Json(resourcePath);
  std::string file = Content::DisplayName(resourcePath);
  if (!j.is_object()) throw ContentError(ContentIssue{file, "", "", "expected a JSON object describing the sprite"});
  std::vector<ContentIssue> issues;
  if (!j.contains("type") || j["type"] != "Sprite")
    issues.push_back(
        {file, "", "type", "expected \"Sprite\", got " + (j.contains("type") ? j["type"].dump() : std::string("nothing"))});
  BuildContext context(file, issues);
  SpriteFile spec;
  Fields fields(j, context, "", "Sprite", {"type"});
  spec.Describe(fields);
  fields.Finish();
  float half = spec.size * 0.5f;
  if (spec.cornerRadius < 0) spec.cornerRadius = spec.size * 0.25f;
  if (spec.thickness < 0) spec.thickness = spec.size * 0.125f;
  if (spec.size < 1 || spec.size > MaxSize)
    issues.push_back(
        {file, "", "Sprite.size", "expected 1 to " + std::to_string(MaxSize) + " pixels, got " + std::to_string(spec.size)});
  else if (spec.shape == Shape::RoundedRect && spec.cornerRadius > half)
    issues.push_back({file, "", "Sprite.cornerRadius", "expected at most half the size (" + Number(half) + ")"});
  else if (spec.shape == Shape::Ring && (spec.thickness <= 0 || spec.thickness > half))
    issues.push_back({file, "", "Sprite.thickness", "expected more than 0 and at most half the size (" + Number(half) + ")"});
  if (glm::any(glm::lessThan(spec.color, glm::vec4(0))) || glm::any(glm::greaterThan(spec.color, glm::vec4(1))))
    issues.push_back({file, "", "Sprite.color", "expected four numbers from 0 to 1"});
  if (!issues.empty()) throw ContentError(std::move(issues));
  auto sprite = Make(spec.shape, spec.size, spec.cornerRadius, spec.thickness);
  sprite->Paint(spec.color);
  sprite->resourcePath = resourcePath;
  return sprite;
}

}  // namespace engine
