/*
 * Holds the opening animation and the exit that the result windows share. Reveal takes the current
 * look as its goal and blends towards it from a hidden one, frame by frame.
 */
#include "game/ui/ResultWindow.h"

#include "game/flow/Cover.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

namespace {
constexpr float OpenTime = 0.3f;
constexpr float ButtonDrop = 1000;
}  // namespace

void ResultWindow::Describe(engine::Fields& f) {
  f.Required("BackImage", BackImage).Required("TitleTR", TitleTR).Required("ButtonNextTR", ButtonNextTR);
}

engine::Routine ResultWindow::Reveal() {
  // The goals are read before the first step changes anything; read later, they would be half-way
  // values.
  const glm::vec4 backTo = BackImage->color, backFrom{backTo.r, backTo.g, backTo.b, 0};
  const glm::vec3 titleTo = TitleTR->localScale, titleFrom{0};
  const glm::vec3 buttonTo = ButtonNextTR->localPosition, buttonFrom = buttonTo + glm::vec3(0, -ButtonDrop, 0);
  float elapsed = 0;
  // The step that passes the end has t = 1, so the window ends on its authored look.
  while (elapsed <= OpenTime) {
    elapsed += engine::Time::deltaTime();
    const float t = engine::Clamp01(elapsed / OpenTime);
    BackImage->color = engine::Lerp(backFrom, backTo, t);
    TitleTR->localScale = engine::Lerp(titleFrom, titleTo, t);
    // At t = 0.5 the button is still 500 units below its place.
    ButtonNextTR->localPosition = engine::Lerp(buttonFrom, buttonTo, t);
    co_await engine::NextFrame();
  }
}

void ResultWindow::Leave() { Cover::instance->In(); }

}  // namespace game
