#pragma once
// Turns the UI's draw list into textured, coloured quads over the UI atlas: world-space canvases
// into one vertex array in world units, screen-space canvases into another in screen pixels. A
// quad is four vertices (lower-left, upper-left, upper-right, lower-right); the GPU side draws
// every array with one shared index pattern.
//
// Images are a quad (plain, or the sprite's region, tinted with the sprite's own colour); a sprite
// with a border is cut in nine so the border keeps its size (sprite pixels count as element units). Text is laid out line by line
// from the atlas's glyph metrics, aligned in its rectangle. An Outline on the graphic's object
// draws it four more times underneath, shifted diagonally by its distance, in its colour.
// Particle effects on a screen-space canvas follow every item as plain squares, one per particle,
// in the particle's colour times the effect material's.
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui/UISystem.h"

namespace engine {

class Image;
class Text;
class UIAtlas;

struct UIVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

class UIGeometry {
 public:
  /// Rebuilds both arrays from items (back to front); keeps its storage between calls, with room
  /// for every live screen effect full.
  void Build(std::span<const UIDrawItem> items, UIAtlas& atlas);

  std::span<const UIVertex> worldVertices() const { return world; }
  std::span<const UIVertex> screenVertices() const { return screen; }
  /// The last screen quad that hides everything drawn before it on a width x height screen:
  /// plain (the atlas's white), fully opaque and over every pixel. Nothing under it shows, so the
  /// renderer may start the frame in its colour and draw only the screen quads after it. Empty
  /// when no quad hides the whole screen.
  std::optional<size_t> ScreenCover(int width, int height) const;

  /// The pen position (element units) where line `line` of lineCount starts on its baseline,
  /// for a line lineWidth wide, following the text's alignment.
  static glm::vec2 LineStart(const Text& text, const UIRect& rect, const UIAtlas& atlas, int line, int lineCount,
                             float lineWidth);
  /// Width of one line (up to '\n' or the end) in the element's units.
  static float LineWidth(const char* begin, const char* end, float fontSize, const UIAtlas& atlas);

 private:
  // An element's units mapped into the output space: origin + x * axisX + y * axisY.
  struct Frame {
    glm::vec3 origin, axisX, axisY;
    glm::vec3 At(glm::vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
  };

  void Emit(const UIDrawItem& item, const Frame& frame, glm::vec2 shift, glm::vec4 color, UIAtlas& atlas);
  void Quad(const Frame& frame, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color);
  void EmitImage(const Image& image, const UIRect& rect, const Frame& frame, glm::vec4 color, UIAtlas& atlas);
  void EmitText(const Text& text, const UIRect& rect, const Frame& frame, glm::vec4 color, const UIAtlas& atlas);
  void EmitScreenParticles(const UIAtlas& atlas);

  std::vector<UIVertex> world, screen;
  std::vector<UIVertex>* out = nullptr;
  glm::vec2 white{0};
};

}  // namespace engine
