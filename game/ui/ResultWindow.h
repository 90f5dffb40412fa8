#pragma once
// What the victory and the defeat window share: a backdrop, a title and one button. Opening runs
// a 0.3 s routine that fades the backdrop in to its authored colour, grows the title to its
// authored scale and slides the button up from 1000 units below its authored place. The routine
// captures that look when it starts, so a window is opened once per scene load; leaving it is
// always a scene reload.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace game {

class ResultWindow : public engine::Component {
 public:
  engine::Image* BackImage = nullptr;
  engine::Transform* TitleTR = nullptr;
  engine::Transform* ButtonNextTR = nullptr;

  void Describe(engine::Fields& f) override;

 protected:
  /// The open routine: from the hidden look to the authored one over 0.3 s, one step per frame,
  /// the first at once.
  engine::Routine Reveal();
  /// Fades the screen to black through the cover, which then reloads the scene.
  static void Leave();
};

}  // namespace game
