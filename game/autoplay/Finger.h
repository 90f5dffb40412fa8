#pragma once
// The bot's fingers on the touch screen. Everything goes into the same pointer queue that touch,
// mouse and keys fill in a presented run, so the game sees a person's touches and nothing else.
//
// One finger steers with the floating joystick: it presses once in the joystick's area, then drags
// away from where it pressed, and lifts to stand. The joystick turns the drag by the camera's view
// of the field; the finger learns that turn from what the joystick made of its last drag, so a
// wanted direction on the ground becomes the right drag on the screen. A second finger taps.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

class Finger {
 public:
  /// Presses (once) in the joystick area and drags so that the player walks along direction on
  /// the ground, fully pushed when far (more than 1.5 units), gently when near.
  void Steer(glm::vec3 direction);
  /// Lifts the steering finger, if it is down.
  void Lift();
  /// A quick tap (down and up in one frame) at a screen position in pixels.
  void Tap(glm::vec2 position);
  /// The scene was replaced: the UI forgot every press, so the next steer presses anew.
  void Forget();

  bool IsPressed() const { return pressed; }
  /// Degrees the joystick turns a drag by, as last measured.
  float Turn() const { return turn; }

  /// Yaw in degrees of a ground direction, the way the engine's rotation about Y counts it.
  static float Yaw(glm::vec3 direction);

 private:
  static constexpr int SteerPointer = 1;
  static constexpr int TapPointer = 2;

  bool pressed = false;
  glm::vec2 anchor{0};
  /// The drag sent last, as a ground direction (x, 0, y).
  glm::vec3 lastDrag{0};
  float turn = 0;
};

}  // namespace game
