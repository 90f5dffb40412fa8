/*
 * Places the stage markers and scales the fill. Setup stores the stage numbers that SetPercent
 * turns into a fraction of the whole bar, so it comes first in a scene.
 */
#include "game/ui/ProgressBar.h"

#include <algorithm>
#include <string>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"

namespace game {

ProgressBar* ProgressBar::instance = nullptr;

void ProgressBar::Stage::Describe(engine::Fields& f) {
  f.Required("MarkerObject", MarkerObject).Required("SolidImage", SolidImage);
}

void ProgressBar::Describe(engine::Fields& f) {
  f("barLength", barLength).Required("startText", startText).Required("endText", endText)("startColor", startColor);
  f("endColor", endColor).Required("movePartTransform", movePartTransform)("stages", stages);
}

void ProgressBar::Awake() { instance = this; }

ProgressBar::~ProgressBar() {
  if (instance == this) instance = nullptr;
}

void ProgressBar::Setup(int inputCurrentStage, int inputTotalStages, int level) {
  instance = this;
  // The loader passes clamped values; a bar never has fewer than one stage.
  totalStages = std::max(inputTotalStages, 1);
  // totalStages is raised to 1 before this, as std::clamp is undefined when the upper bound is
  // below the lower.
  currentStage = std::clamp(inputCurrentStage, 1, totalStages);
  for (const Stage& stage : stages) stage.MarkerObject->SetActive(false);
  startText->text = std::to_string(level);
  endText->text = std::to_string(level + 1);
  // Markers beyond the authored ones are left out rather than read past the list.
  const int markers = std::min(totalStages - 1, static_cast<int>(stages.size()));
  for (int i = 1; i <= markers; ++i) {
    const Stage& stage = stages[i - 1];
    stage.MarkerObject->SetActive(true);
    stage.SolidImage->color = endColor;
    // With barLength 600 and 3 stages the two markers stand at -100 and 100.
    stage.MarkerObject->transform.localPosition = {
        barLength * static_cast<float>(i) / static_cast<float>(totalStages) - barLength * 0.5f, 0, 0};
  }
  // At stage 3 of 4 the bound is 1, so markers 0 and 1 turn to the passed colour; at stage 1 it is
  // -1 and none does.
  for (int i = 0; i <= std::min(currentStage - 2, markers - 1); ++i) stages[i].SolidImage->color = startColor;
  SetPercent(0);
}

void ProgressBar::SetPercent(float percent) {
  const float part = 1.0f / static_cast<float>(totalStages);
  // Stage 2 of 4, half done, gives 0.25 * 0.5 + 0.25 = 0.375.
  movePartTransform->localScale = {engine::Clamp01(part * percent + part * static_cast<float>(currentStage - 1)), 1, 1};
}

}  // namespace game
