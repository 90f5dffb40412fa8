#pragma once
// The settings window: a backdrop and one toggle per setting. Opening it from the start screen's
// settings button fades the backdrop in, flies the toggles out from the window's centre to their
// places and shrinks the settings button away; closing does the reverse and hides the window.
//
// The backdrop's colour and the toggles' places are taken from the authored look at the first
// opening only and reused by every later one, so a close never leaves the toggles anywhere but
// where they were authored. The show and the hide routine do not stop each other; hiding the
// window stops both.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace game {

class WindowSettings : public engine::Component {
 public:
  static WindowSettings* instance;

  /// Seconds of the show routine.
  float ShowTime = 0.3f;
  /// Seconds of the hide routine.
  float HideTime = 0.3f;
  engine::Image* BackImage = nullptr;
  /// The toggles that fly in and out.
  std::vector<engine::Transform*> Buttons;
  /// The toggles' scale over the time fraction.
  engine::AnimationCurve ButtonsAC;
  /// The show routine's blend over the time fraction.
  engine::AnimationCurve MainAC;
  /// The hide routine's blend over the time fraction.
  engine::AnimationCurve MainBackAC;

  /// The toggles' authored local positions, taken at the first opening.
  std::vector<glm::vec3> startPositions;
  /// The settings button that opened the window; shrunk while the window is open.
  engine::SceneObject* buttonSettingsGO = nullptr;
  /// The backdrop's authored colour, taken at the first opening.
  glm::vec4 backColor{0};
  /// The first opening has taken the authored look.
  bool isSecondStart = false;

  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// Shows the window, opened from the settings button buttonGO (bound with that button as the
  /// click's argument).
  void OpenWindow(engine::SceneObject* buttonGO);
  /// Starts the hide routine, which ends with the window hidden.
  void CloseWindow();
  /// Takes the toggles' current local positions as their places.
  void FixPos();

 private:
  engine::Routine ShowAnim();
  engine::Routine HideAnim();
  void ScaleSettingsButton(glm::vec3 scale);
};

}  // namespace game
