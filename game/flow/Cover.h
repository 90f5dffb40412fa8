#pragma once
// The full-screen black image that fades the view in when a scene starts, fades it out before the
// scene is reloaded, and briefly blacks out the view. Fades run on real time, whatever the time
// scale; only the image's alpha changes.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace game {

class Cover : public engine::Component {
 public:
  static Cover* instance;

  engine::Image* ThisImage = nullptr;
  /// The scene loaded when a fade to black completes.
  int SceneIndex = 0;

  void Awake() override;
  void OnDestroy() override;
  /// First frame: fades the view in.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// From opaque black to clear in 0.5 s, then the cover hides.
  void Out();
  /// From clear to opaque black in 0.5 s, then scene SceneIndex replaces this one.
  void In();
  /// Black for delay seconds in all (0.5 s in, the rest held, 0.5 s out), then the cover hides.
  void StartTemperalFade(float delay);

 private:
  engine::Routine Fade(float toAlpha, float time, bool isOut);
  engine::Routine FadeAlpha(float toAlpha, float time);
  engine::Routine FadeAnimation(float delay);
  void Begin(float alpha);
};

}  // namespace game
