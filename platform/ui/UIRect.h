#pragma once
// An axis-aligned rectangle in some 2D space of the UI (an element's own units, canvas units or
// screen pixels), given by its lower-left corner and its size.
#include <glm/vec2.hpp>

namespace engine {

struct UIRect {
  glm::vec2 min{0};
  glm::vec2 size{0};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  /// Whether p lies inside, edges included.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

}  // namespace engine
