/*
 * Counts the graphics in existence, which sizes the UI draw list, and works out fades on reading
 * from two tints and a start time.
 */
#include "platform/ui/Graphic.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
size_t graphics = 0;
}  // namespace

Graphic::Graphic() { ++graphics; }

Graphic::~Graphic() { --graphics; }

size_t Graphic::Count() { return graphics; }

void Graphic::OnDestroy() {
  // Presses keep raw pointers to the graphic they hit, which must not outlive it.
  if (UISystem* ui = UISystem::Current()) ui->Forget(*this);
}

void Graphic::Describe(Fields& f) { f("color", color)("raycastTarget", raycastTarget); }

void Graphic::CrossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale) {
  // Must come first: tint() reads the old fade from the fields overwritten below.
  tintFrom = tint();
  tintTo = target;
  fadeUnscaled = ignoreTimeScale;
  fadeStart = ignoreTimeScale ? Time::unscaledTime() : Time::time();
  fadeDuration = duration;
}

glm::vec4 Graphic::tint() const {
  if (fadeDuration <= 0) return tintTo;
  double now = fadeUnscaled ? Time::unscaledTime() : Time::time();
  return Lerp(tintFrom, tintTo, static_cast<float>((now - fadeStart) / fadeDuration));
}

}  // namespace engine
