#pragma once
// The level's progress bar: the current level at its start, the next at its end, one marker
// between every two stages, and a fill that grows over the whole level, stage k covering the part
// from (k - 1) / totalStages to k / totalStages.
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class ProgressBar : public engine::Component {
 public:
  /// One stage marker: shown or hidden and moved along the bar; its image tells passed or ahead.
  struct Stage {
    engine::SceneObject* MarkerObject = nullptr;
    engine::Image* SolidImage = nullptr;
    void Describe(engine::Fields& f);
  };

  static ProgressBar* instance;

  /// The loader sets the bar up (and makes it the instance) while the display may still be hidden
  /// and asleep, so the instance is let go here rather than in OnDestroy, which only woken parts get.
  ~ProgressBar() override;

  /// Length of the bar in its local units; the bar is centred on its origin.
  float barLength = 600;
  engine::Text* startText = nullptr;
  engine::Text* endText = nullptr;
  /// Colour of a marker already passed, and of one still ahead.
  glm::vec4 startColor{1};
  glm::vec4 endColor{0.5f, 0.5f, 0.5f, 1};
  /// The fill; its x scale is the filled fraction.
  engine::Transform* movePartTransform = nullptr;
  /// The markers available; a level uses one fewer than its stages.
  std::vector<Stage> stages;
  /// Current stage, from 1.
  int currentStage = 1;
  int totalStages = 1;

  void Awake() override;
  void Describe(engine::Fields& f) override;

  /// Scene load: places and colours the markers for the level's stages and empties the stage.
  void Setup(int inputCurrentStage, int inputTotalStages, int level);
  /// percent (0 to 1) of the current stage is done.
  void SetPercent(float percent);
};

}  // namespace game
