#pragma once
// Base of everything the UI draws. A graphic has its own colour, which only game code changes,
// and a display tint that cross-fades (press feedback); what is shown is color * tint().
//
// The tint is computed from the fade's start time and the clock when it is read, so a fade
// needs no per-frame work and reads the same value everywhere within a frame.
#include <cstddef>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace engine {

class Graphic : public Component {
 public:
  Graphic();
  Graphic(const Graphic&) = delete;
  Graphic& operator=(const Graphic&) = delete;
  ~Graphic() override;

  glm::vec4 color{1};
  /// Whether pointer presses hit this graphic (and stop at it).
  bool raycastTarget = true;

  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// Blends the tint from its current value to target over duration seconds of scaled game time
  /// (real time with ignoreTimeScale); a duration of 0 or less sets it at once. Alpha included.
  void CrossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale = false);
  /// The tint now.
  glm::vec4 tint() const;
  /// The colour to draw: color * tint().
  glm::vec4 displayColor() const { return color * tint(); }

  /// Graphics in existence, shown or not: the most items a UI draw list can hold.
  static size_t Count();

 private:
  glm::vec4 tintFrom{1};
  glm::vec4 tintTo{1};
  double fadeStart = 0;
  float fadeDuration = 0;
  bool fadeUnscaled = false;
};

}  // namespace engine
