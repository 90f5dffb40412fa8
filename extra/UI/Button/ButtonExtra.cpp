/*
 * Fades a list of graphics between two colours as the pointer goes down and up, and raises a bound
 * event on a click. Describe reads the settings and notes whether content listed the targets;
 * Awake relies on that note, so it has to run after Describe.
 */
#include "extra/UI/Button/ButtonExtra.h"

namespace Extra::UI::Button {

void ButtonExtra::Describe(engine::Fields& f) {
  // A template instance's overrides are read after the template: one that leaves the list out
  // keeps what the template said.
  if (f.Has("TargetGraphics")) targetsAuthored = true;
  f("TargetGraphics", TargetGraphics)("Transition", Transition)("NormalColor", NormalColor)("PressedColor", PressedColor)(
      "FadeDuration", FadeDuration)("onClickEvent", static_cast<engine::BoundEvent&>(onClickEvent));
  f.Method("OnClick", [this] { OnClick(); });
}

void ButtonExtra::Reset() { TargetGraphics = sceneObject().GetComponentsInChildren<engine::Graphic>(true); }

// The normal tint is applied whatever Transition says; None only stops the changes on press and
// release.
void ButtonExtra::Awake() {
  if (!targetsAuthored && TargetGraphics.empty()) Reset();
  Tint(NormalColor, 0);
}

// Null entries in the list are skipped.
void ButtonExtra::Tint(glm::vec4 color, float duration) {
  for (engine::Graphic* graphic : TargetGraphics)
    if (graphic) graphic->CrossFadeColor(color, duration);
}

void ButtonExtra::OnClick() { onClickEvent.Raise(); }

void ButtonExtra::OnPointerDown(const engine::PointerEventData&) {
  if (Transition == TransitionTypes::ColorTint) Tint(PressedColor, FadeDuration);
}

void ButtonExtra::OnPointerUp(const engine::PointerEventData&) {
  if (Transition == TransitionTypes::ColorTint) Tint(NormalColor, FadeDuration);
}

// Clicks raise the event under either Transition, through the same OnClick that Describe exposes
// by name.
void ButtonExtra::OnPointerClick(const engine::PointerEventData&) { OnClick(); }

}  // namespace Extra::UI::Button
