/*
 * Opens and closes the window with two routines that drive the same toggles, backdrop and settings
 * button. OpenWindow records the authored look once and starts ShowAnim; CloseWindow starts
 * HideAnim, which needs an entry in startPositions for each toggle. HideAnim puts the toggles back
 * before it deactivates the window, because the next ShowAnim reads its targets from where they
 * stand.
 */
#include "game/ui/WindowSettings.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

WindowSettings* WindowSettings::instance = nullptr;

void WindowSettings::Describe(engine::Fields& f) {
  f("ShowTime", ShowTime)("HideTime", HideTime).Required("BackImage", BackImage)("Buttons", Buttons);
  f("ButtonsAC", ButtonsAC)("MainAC", MainAC)("MainBackAC", MainBackAC);
  f.Method("OpenWindow", [this](engine::SceneObject* buttonGO) { OpenWindow(buttonGO); });
  f.Method("CloseWindow", [this] { CloseWindow(); });
}

void WindowSettings::Awake() { instance = this; }

void WindowSettings::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void WindowSettings::OpenWindow(engine::SceneObject* buttonGO) {
  sceneObject().SetActive(true);
  buttonSettingsGO = buttonGO;
  // The flag is still false at the first opening. Taking the colour again later would pick up the
  // alpha of 0 that HideAnim leaves, and the backdrop would stay invisible.
  if (!isSecondStart) {
    isSecondStart = true;
    backColor = BackImage->color;
    FixPos();
  }
  StartRoutine(ShowAnim());
}

void WindowSettings::CloseWindow() {
  // A window authored open and closed before any opening has its toggles where they stand.
  if (startPositions.size() < Buttons.size()) FixPos();
  StartRoutine(HideAnim());
}

void WindowSettings::FixPos() {
  // Clearing first keeps entry i matched to Buttons[i] when this is called again.
  startPositions.clear();
  for (const engine::Transform* button : Buttons) startPositions.push_back(button->localPosition);
}

void WindowSettings::ScaleSettingsButton(glm::vec3 scale) {
  // A binding without an argument leaves no button to shrink; the window works all the same.
  if (buttonSettingsGO) buttonSettingsGO->transform.localScale = scale;
}

engine::Routine WindowSettings::ShowAnim() {
  const float time = ShowTime;
  const glm::vec4 backFrom{backColor.r, backColor.g, backColor.b, 0};
  std::vector<glm::vec3> ends;
  for (const engine::Transform* button : Buttons) ends.push_back(button->localPosition);
  float elapsed = 0;
  // A ShowTime of 0 skips the loop, so nothing is divided by it and the end state is set at once.
  while (elapsed < time) {
    elapsed += engine::Time::deltaTime();
    const float f = elapsed / time;
    const float a = engine::Clamp01(MainAC.Evaluate(f));
    // Unlike a, this is not clamped, so a curve that rises above 1 makes the toggles swell past
    // full size for a moment.
    const float b = ButtonsAC.Evaluate(f);
    for (size_t i = 0; i < Buttons.size(); ++i) {
      Buttons[i]->localScale = glm::vec3(b);
      Buttons[i]->localPosition = engine::Lerp(glm::vec3(0), ends[i], a);
    }
    BackImage->color = engine::Lerp(backFrom, backColor, a);
    ScaleSettingsButton(engine::Lerp(glm::vec3(1), glm::vec3(0), a));
    co_await engine::NextFrame();
  }
  for (size_t i = 0; i < Buttons.size(); ++i) {
    Buttons[i]->localScale = glm::vec3(1);
    Buttons[i]->localPosition = ends[i];
  }
  BackImage->color = backColor;
  ScaleSettingsButton(glm::vec3(0));
}

engine::Routine WindowSettings::HideAnim() {
  const float time = HideTime;
  const glm::vec4 backTo{backColor.r, backColor.g, backColor.b, 0};
  float elapsed = 0;
  while (elapsed < time) {
    elapsed += engine::Time::deltaTime();
    const float f = elapsed / time;
    const float a = engine::Clamp01(MainBackAC.Evaluate(f));
    // The show routine's scale curve read backwards: at f = 0.25 it is sampled at 0.75.
    const float b = ButtonsAC.Evaluate(1 - f);
    for (size_t i = 0; i < Buttons.size(); ++i) {
      Buttons[i]->localScale = glm::vec3(b);
      Buttons[i]->localPosition = engine::Lerp(startPositions[i], glm::vec3(0), a);
    }
    BackImage->color = engine::Lerp(backColor, backTo, a);
    ScaleSettingsButton(engine::Lerp(glm::vec3(0), glm::vec3(1), a));
    co_await engine::NextFrame();
  }
  for (size_t i = 0; i < Buttons.size(); ++i) {
    Buttons[i]->localScale = glm::vec3(1);
    Buttons[i]->localPosition = startPositions[i];
  }
  BackImage->color = backTo;
  // The button first: hiding the window ends this routine.
  ScaleSettingsButton(glm::vec3(1));
  sceneObject().SetActive(false);
}

}  // namespace game
