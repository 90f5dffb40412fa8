#pragma once
// One settings toggle: the saved switch under Title ("Vibro", "Sound" or "Music"; 1 on, any other
// value off) shown by its backdrop's colour, flipped by a tap. A flip takes effect at once: the
// game manager re-reads the switches (switching vibration on gives a soft impact), switching
// sound off silences every sound already playing, and the music follows its switch in the same
// frame.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace game {

class ButtonsSettings : public engine::Component {
 public:
  /// The preference key this toggle controls.
  std::string Title;
  engine::Image* BackImage = nullptr;
  /// [0]: the colour when on, [1]: when off.
  std::vector<glm::vec4> Colors;

  void Describe(engine::Fields& f) override;
  /// Each time the toggle is shown: colours it by the saved switch.
  void OnEnable() override;

  /// Flips the saved switch, recolours, and lets the game follow the new settings.
  void OnClick();

 private:
  /// Stops every sound source but the music.
  static void SilenceSounds();
};

}  // namespace game
