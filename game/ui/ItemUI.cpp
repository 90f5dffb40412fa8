/*
 * Reveals the chest's reward panel once. Activate fills in the texts and outline, then starts a
 * routine that waits 0.2 s and animates for 0.3 s; the handle it stores in animationCor blocks
 * every later call.
 */
#include "game/ui/ItemUI.h"

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

namespace {
constexpr float RevealDelay = 0.2f;
constexpr float RevealTime = 0.3f;
}  // namespace

void ItemUI::Describe(engine::Fields& f) {
  f.Required("titleText", titleText).Required("itemText", itemText).Required("itemTextOutLine", itemTextOutLine);
  f.Required("backImage", backImage);
}

void ItemUI::Activate(const std::string& text, glm::vec4 color) {
  // The chest calls again for the same item; only the first call reveals.
  if (animationCor.generation != 0) return;
  sceneObject().SetActive(true);
  itemTextOutLine->effectColor = color;
  // An empty name selects the empty-chest form: the title is switched off and "EMPTY" replaces the
  // name.
  const bool empty = text.empty();
  titleText->sceneObject().SetActive(!empty);
  itemText->text = empty ? "EMPTY" : text;
  animationCor = StartRoutine(AnimationRoutine());
}

void ItemUI::ActivateEmpty() { Activate("", {0, 0, 0, 1}); }

engine::Routine ItemUI::AnimationRoutine() {
  // The authored colour has to be read before the backdrop is made transparent below, since it is
  // the target of the fade.
  const glm::vec4 backTo = backImage->color, backFrom{backTo.r, backTo.g, backTo.b, 0};
  engine::Transform& title = titleText->transform();
  engine::Transform& item = itemText->transform();
  backImage->color = backFrom;
  // Zero scale keeps both texts invisible during the delay.
  title.localScale = item.localScale = glm::vec3(0);
  co_await engine::WaitSeconds(RevealDelay);
  float elapsed = 0;
  while (elapsed < RevealTime) {
    elapsed += engine::Time::deltaTime();
    // At 0.15 s t is 0.5, giving half the alpha and half the size. The loop ends only after a step
    // with t at 1, so the texts finish at scale 1, not at an authored scale.
    const float t = engine::Clamp01(elapsed / RevealTime);
    backImage->color = engine::Lerp(backFrom, backTo, t);
    title.localScale = item.localScale = engine::Lerp(glm::vec3(0), glm::vec3(1), t);
    co_await engine::NextFrame();
  }
  backImage->color = backTo;
}

}  // namespace game
