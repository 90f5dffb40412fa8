/*
 * Drives the alpha of a black image from routines. Out, In and StartTemperalFade each call Begin
 * to set the starting alpha and stop running fades, then start one new routine built on FadeAlpha.
 * That routine also does what follows the fade, hiding the object or loading SceneIndex.
 */
#include "game/flow/Cover.h"

#include "platform/assets/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

Cover* Cover::instance = nullptr;

void Cover::Describe(engine::Fields& f) { f.Required("ThisImage", ThisImage)("SceneIndex", SceneIndex); }

void Cover::Awake() { instance = this; }

void Cover::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Cover::Start() { Out(); }

void Cover::Begin(float alpha) {
  sceneObject().SetActive(true);
  ThisImage->color = {0, 0, 0, alpha};
  // Has to run before the caller's StartRoutine, or it would stop the new fade too.
  StopAllRoutines();
}

void Cover::Out() {
  Begin(1);
  StartRoutine(Fade(0, 0.5f, true));
}

void Cover::In() {
  Begin(0);
  StartRoutine(Fade(1, 0.5f, false));
}

void Cover::StartTemperalFade(float delay) {
  Begin(0);
  StartRoutine(FadeAnimation(delay));
}

engine::Routine Cover::FadeAlpha(float toAlpha, float time) {
  float elapsed = 0, startAlpha = ThisImage->color.a;
  while (elapsed < time) {
    elapsed += engine::Time::unscaledDeltaTime();
    ThisImage->color.a = startAlpha + (toAlpha - startAlpha) * engine::Clamp01(elapsed / time);
    co_await engine::NextFrame();
  }
}

engine::Routine Cover::Fade(float toAlpha, float time, bool isOut) {
  co_await FadeAlpha(toAlpha, time);
  if (isOut)
    sceneObject().SetActive(false);
  else
    engine::Engine::Current().LoadScene(SceneIndex);
}

engine::Routine Cover::FadeAnimation(float delay) {
  co_await FadeAlpha(1, 0.5f);
  // The two fades use up 1 s of delay: 3 leaves a hold of 2 s, while 1 or less skips the wait.
  if (delay - 1 > 0) co_await engine::WaitSeconds(delay - 1);
  co_await FadeAlpha(0, 0.5f);
  sceneObject().SetActive(false);
}

}  // namespace game
