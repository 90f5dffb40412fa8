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
  /// The UI has forgotten every press (the scene was replaced); a source still holding a pointer
  /// down presses it again, or nothing would hear it until it is lifted.
  static void ForgetPresses();
  /// How many times presses were forgotten: a source keeps the count from its press and compares.
  static unsigned forgottenPresses();
};

}  // namespace engine
