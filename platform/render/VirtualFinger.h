#pragma once
// Keyboard steering on a desktop, as a touch the game cannot tell from a real one. While any of
// the steering keys (WASD or the arrow keys) is held, a finger is down at Anchor() and dragged
// DragDistance() pixels in the keys' direction (diagonals normalised); releasing the last key
// lifts it. The anchor is where the game's joystick lives: the centre of the lower third of the
// screen. Screen pixels, origin lower-left, y up (up key: drag towards the top of the screen).
// When the UI forgets its presses (a scene reload) while keys are held, the next Update presses
// again at the anchor and drags to the keys' direction, as a thumb put back on the new stick.
#include <glm/vec2.hpp>

namespace engine {

class VirtualFinger {
 public:
  enum class Key { Up, Down, Left, Right };

  /// Where the finger goes down: (width / 2, height / 6).
  static glm::vec2 Anchor(int screenWidth, int screenHeight);
  /// How far it drags from the anchor: 12% of the shorter side of the screen.
  static float DragDistance(int screenWidth, int screenHeight);

  /// Records a steering key going down or up (repeats of a held key change nothing).
  void SetKey(Key key, bool down);
  /// Queues what the keys changed since the last call: a press at the anchor followed by a drag
  /// when the first key goes down (or while keys are held after the UI forgot the press), a drag
  /// when the direction changes, a release when the last key goes up. pointerId names the finger
  /// if a press starts now.
  void Update(int screenWidth, int screenHeight, int pointerId);
  /// Forgets the held keys and lifts the finger if it is down (the window lost focus: the key
  /// releases may never come).
  void Release();
  bool isDown() const { return down; }
  /// The finger in use while down.
  int pointerId() const { return id; }

 private:
  glm::vec2 Direction() const;

  bool held[4] = {false, false, false, false};
  bool down = false;
  int id = -1;
  glm::vec2 position{0};
  /// PointerQueue::forgottenPresses() when the finger went down.
  unsigned pressGeneration = 0;
};

}  // namespace engine
