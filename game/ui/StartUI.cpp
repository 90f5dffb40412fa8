/*
 * Captions the level and animates the start screen's exit. Start passes the stored level through
 * SetLevel; Hide only launches HideAnim, which works over several frames and ends by deactivating
 * the object.
 */
#include "game/ui/StartUI.h"

#include <algorithm>
#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

void StartUI::Describe(engine::Fields& f) {
  f("HideTime", HideTime).Required("ButtonSettingsGO", ButtonSettingsGO).Required("TapToStartText", TapToStartText);
  f.Required("LevelText", LevelText);
}

void StartUI::Start() {
  // A hand-edited level below 1 is shown as the level the game plays, 1.
  SetLevel(std::max(Extra::Prefs::PlayerPrefsExtra::GetInt("Level", 1), 1));
}

void StartUI::SetLevel(int level) { LevelText->text = "LEVEL " + std::to_string(level); }

void StartUI::Hide() { StartRoutine(HideAnim()); }

engine::Routine StartUI::HideAnim() {
  const float time = HideTime;
  float elapsed = 0;
  const glm::vec4 textFrom = TapToStartText->color;
  const glm::vec4 textTo{textFrom.r, textFrom.g, textFrom.b, 0};
  engine::Transform& caption = LevelText->transform();
  engine::Transform& button = ButtonSettingsGO->transform;
  // Both ends are fixed once, before anything moves; adding the offset to the current position in
  // each frame would let it pile up.
  const glm::vec3 captionFrom = caption.localPosition, captionTo = captionFrom + glm::vec3(0, 300, 0);
  const glm::vec3 buttonFrom = button.localPosition, buttonTo = buttonFrom + glm::vec3(0, 200, 0);
  // With a HideTime of 0 the test 0 <= 0 still lets one step through, at t = 1. A negative time
  // skips the loop and goes straight to hiding.
  while (elapsed <= time) {
    elapsed += engine::Time::deltaTime();
    // A duration of 0 jumps to the end instead of dividing by it.
    const float t = time > 0 ? engine::Clamp01(elapsed / time) : 1;
    TapToStartText->color = engine::Lerp(textFrom, textTo, t);
    caption.localPosition = engine::Lerp(captionFrom, captionTo, t);
    button.localPosition = engine::Lerp(buttonFrom, buttonTo, t);
    co_await engine::NextFrame();
  }
  sceneObject().SetActive(false);
}

}  // namespace game
