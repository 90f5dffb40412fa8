/*
 * Adds the OpenWindow and Again bindings to the shared result window; the animation and the exit
 * both come from the base class.
 */
#include "game/ui/WindowLose.h"

#include "platform/assets/Fields.h"

namespace game {

void WindowLose::Describe(engine::Fields& f) {
  ResultWindow::Describe(f);
  f.Method("OpenWindow", [this] { OpenWindow(); }).Method("Again", [this] { Again(); });
}

void WindowLose::OpenWindow() {
  sceneObject().SetActive(true);
  StartRoutine(Open_Anim());
}

void WindowLose::Again() { Leave(); }

engine::Routine WindowLose::Open_Anim() { return Reveal(); }

}  // namespace game
