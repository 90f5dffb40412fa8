#pragma once
// The start screen: the level caption, the tap-to-start text and the settings button. When the
// game starts it slides the caption and the button up, fades the text out and hides itself for
// the rest of the scene.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

class StartUI : public engine::Component {
 public:
  /// Seconds the hide routine takes; 0 or less hides at the first step.
  float HideTime = 0.5f;
  engine::SceneObject* ButtonSettingsGO = nullptr;
  engine::Text* TapToStartText = nullptr;
  engine::Text* LevelText = nullptr;

  /// First frame: captions the saved level.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// Sets the caption to "LEVEL " and the level in decimal.
  void SetLevel(int level);
  /// Starts the hide routine.
  void Hide();

 private:
  engine::Routine HideAnim();
};

}  // namespace game
