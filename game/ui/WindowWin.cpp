/*
 * Offers OpenWindow and Next to the scene's event bindings and leaves the animation and the exit
 * to ResultWindow.
 */
#include "game/ui/WindowWin.h"

#include "platform/assets/Fields.h"

namespace game {

void WindowWin::Describe(engine::Fields& f) {
  ResultWindow::Describe(f);
  f.Method("OpenWindow", [this] { OpenWindow(); }).Method("Next", [this] { Next(); });
}

void WindowWin::OpenWindow() {
  sceneObject().SetActive(true);
  StartRoutine(OpenAnim());
}

void WindowWin::Next() { Leave(); }

engine::Routine WindowWin::OpenAnim() { return Reveal(); }

}  // namespace game
