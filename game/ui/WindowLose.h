#pragma once
// The defeat window: shown only where the scene binds OpenWindow to an event; its button calls
// Again, which fades to black and reloads the scene (the saved level and stage decide what comes).
#include "game/ui/ResultWindow.h"

namespace game {

class WindowLose : public ResultWindow {
 public:
  void Describe(engine::Fields& f) override;

  /// Shows the window and starts its open routine.
  void OpenWindow();
  /// Fades to black through the cover, which reloads the scene.
  void Again();

 private:
  engine::Routine Open_Anim();
};

}  // namespace game
