#pragma once
// Pointer input waiting to be delivered to the UI at the start of the next frame. Presented runs
// fill it from touch, mouse and keyboard; tests fill it directly.
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

struct PointerInput {
  enum class Kind { Down, Move, Up };
  Kind kind;
  /// Screen position in pixels, origin at the lower-left corner, y up.
  glm::vec2 position;
  /// Which finger (or the mouse: 0).
  int pointerId = 0;
};

class PointerQueue {
 public:
  static void Push(PointerInput input);
  /// Hands over everything queued, in order, and empties the queue.
  static std::vector<PointerInput>& Take();
  static void Clear();
};

}  // namespace engine
