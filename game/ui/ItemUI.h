#pragma once
// The panel that names the stage-end chest's reward. It reveals once per scene load: the backdrop
// fades in while the title line and the item's name grow; a later Activate, with any text,
// changes nothing. An empty chest shows only "EMPTY", without the title line.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"

namespace game {

class ItemUI : public engine::Component {
 public:
  engine::Text* titleText = nullptr;
  engine::Text* itemText = nullptr;
  engine::Outline* itemTextOutLine = nullptr;
  engine::Image* backImage = nullptr;
  /// The reveal routine once started; never cleared, so the panel reveals only once.
  engine::RoutineHandle animationCor;

  void Describe(engine::Fields& f) override;

  /// Shows the panel naming text, outlined in color; an empty text shows "EMPTY" alone.
  void Activate(const std::string& text, glm::vec4 color);
  /// The empty chest: Activate with no text and an opaque black outline.
  void ActivateEmpty();

 private:
  engine::Routine AnimationRoutine();
};

}  // namespace game
