#pragma once
// Keeps the camera at a fixed offset above and behind the player on the ground plane, and flies
// it to a point of interest and back.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace game {

class CameraMove : public engine::Component {
 public:
  static CameraMove* instance;

  engine::Transform* playerTR = nullptr;
  /// Camera position minus player position, taken once at creation.
  glm::vec3 cameraOffset{0};
  /// While set, the per-frame follow is suspended (a scripted move runs).
  bool isUpdateLocked = false;
  engine::RoutineHandle CameraCor;

  /// Creation: registers the instance and takes the offset to the player.
  void Awake() override;
  void OnDestroy() override;
  /// Every frame: follows the player's ground position, unless a scripted move runs.
  void Update() override;
  void Describe(engine::Fields& f) override;

  /// Flies to position (plus the offset) in 0.5 s, holds, and is back over the player delay
  /// seconds after the call.
  void CameraMoveTo(glm::vec3 position, float delay);

 private:
  engine::Routine CameraAnimation(glm::vec3 position, float delay);
  engine::Routine Leg(glm::vec3 end);
  glm::vec3 FollowPosition() const;
};

}  // namespace game
