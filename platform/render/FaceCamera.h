#pragma once
// Keeps an object turned like a camera, so a world-space canvas on it (a label over a building)
// is seen face on and reads left to right from wherever the camera looks. The turn is taken in
// LateUpdate, after the game has moved the camera in its frame ticks.
#include "platform/core/Component.h"

namespace engine {

class Camera;

class FaceCamera : public Component {
 public:
  /// The camera to face; when null, the camera of a Canvas on the same object (its worldCamera or
  /// worldCameraObject), else the main camera.
  Camera* targetCamera = nullptr;

  void Describe(Fields& f) override;
  /// First frame: faces the camera at once, so the first drawn frame already reads right.
  void Start() override;
  /// Every frame: takes the camera's world rotation.
  void LateUpdate() override;

  /// The camera being faced, or nullptr when there is none.
  Camera* FacedCamera() const;

 private:
  void Face();
};

}  // namespace engine
