/*
 * Fades the death overlay in with two independent routines, one for each graphic, both running
 * ColorAnimation. Show restarts them from zero alpha and Hide stops them at any point.
 */
#include "game/ui/DeathUI.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

void DeathUI::Describe(engine::Fields& f) { f.Required("textGraphic", textGraphic).Required("backGraphic", backGraphic); }

void DeathUI::Show() {
  // Read once only: after an interrupted fade the backdrop's current alpha may be partial, and
  // later fades would end there.
  if (isFirstTime) {
    backAlpha = backGraphic->color.a;
    isFirstTime = false;
  }
  sceneObject().SetActive(true);
  StopAllRoutines();
  const glm::vec4 back = backGraphic->color, text = textGraphic->color;
  StartRoutine(ColorAnimation(backGraphic, {back.r, back.g, back.b, 0}, {back.r, back.g, back.b, backAlpha}, BackFadeTime));
  StartRoutine(ColorAnimation(textGraphic, {text.r, text.g, text.b, 0}, {text.r, text.g, text.b, 1}, TextFadeTime));
}

void DeathUI::Hide() {
  StopAllRoutines();
  sceneObject().SetActive(false);
}

// Clamping keeps a long last frame from overshooting: 0.35 s of 0.3 s gives 1. A time of zero or
// less skips the loop, and thus the division, and sets endColor directly.
engine::Routine DeathUI::ColorAnimation(engine::Graphic* graphic, glm::vec4 startColor, glm::vec4 endColor, float time) {
  float elapsed = 0;
  while (elapsed < time) {
    elapsed += engine::Time::deltaTime();
    graphic->color = engine::Lerp(startColor, endColor, engine::Clamp01(elapsed / time));
    co_await engine::NextFrame();
  }
  graphic->color = endColor;
}

}  // namespace game
