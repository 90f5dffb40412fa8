#pragma once
// A perspective camera on a scene object: it looks along its object's forward (+z).
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  glm::vec4 backgroundColor{0.45f, 0.62f, 0.80f, 1};

  void Awake() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// The camera tagged "MainCamera" (or the first camera created), or nullptr.
  static Camera* main();

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  /// World point to screen pixels (origin lower-left, y up); z is the distance along the view.
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  /// Screen pixels to a world-space ray direction from the camera.
  glm::vec3 ScreenPointToRayDirection(glm::vec2 screen) const;
};

}  // namespace engine
