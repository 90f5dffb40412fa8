/*
 * Places the camera each frame at the player's ground position plus an offset measured in Awake. A
 * scripted move sets isUpdateLocked, runs two timed legs around a hold, then clears it, so that
 * Update does not overwrite the routine's positions meanwhile.
 */
#include "game/flow/CameraMove.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/core/Time.h"

namespace game {

namespace {
constexpr float LegTime = 0.5f;
}

CameraMove* CameraMove::instance = nullptr;

void CameraMove::Describe(engine::Fields& f) { f.Required("playerTR", playerTR); }

void CameraMove::Awake() {
  instance = this;
  cameraOffset = transform().position() - playerTR->position();
}

void CameraMove::OnDestroy() {
  if (instance == this) instance = nullptr;
}

glm::vec3 CameraMove::FollowPosition() const {
  glm::vec3 player = playerTR->position();
  // The player's height is dropped, so the camera does not bob with it.
  return glm::vec3(player.x, 0, player.z) + cameraOffset;
}

void CameraMove::Update() {
  if (!isUpdateLocked) transform().SetPosition(FollowPosition());
}

void CameraMove::CameraMoveTo(glm::vec3 position, float delay) { CameraCor = StartRoutine(CameraAnimation(position, delay)); }

engine::Routine CameraMove::Leg(glm::vec3 end) {
  glm::vec3 start = transform().position();
  float elapsed = 0;
  for (;;) {
    elapsed += engine::Time::deltaTime();
    // The cap stops an overshoot: an elapsed time of 0.6 gives 1, not 1.2.
    transform().SetPosition(start + (end - start) * std::min(1.0f, elapsed / LegTime));
    if (elapsed >= LegTime) break;
    co_await engine::NextFrame();
  }
}

engine::Routine CameraMove::CameraAnimation(glm::vec3 position, float delay) {
  isUpdateLocked = true;
  co_await Leg(position + cameraOffset);
  // The legs take half a second each: a delay of 3 holds for 2.
  co_await engine::WaitSeconds(delay - 1);
  co_await Leg(FollowPosition());
  isUpdateLocked = false;
}

}  // namespace game
