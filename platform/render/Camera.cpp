/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses them to
 * convert between world points and screen pixels. Awake and OnDestroy keep a file-wide list of
 * cameras in the order they woke, and main() searches it. Both conversions go through the same
 * projection * view product.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/core/Screen.h"

namespace engine {

namespace {
std::vector<Camera*> cameras;
}

void Camera::Awake() { cameras.push_back(this); }

void Camera::OnDestroy() { std::erase(cameras, this); }

void Camera::Describe(Fields& f) {
  f("fieldOfView", fieldOfView)("nearClip", nearClip)("farClip", farClip)("backgroundColor", backgroundColor);
}

// An active tagged camera wins wherever it stands in the list; only without one does the earliest
// active camera serve.
Camera* Camera::main() {
  for (Camera* c : cameras)
    if (c->sceneObject().CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
  for (Camera* c : cameras)
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
  glm::vec3 eye = transform().position();
  glm::vec3 forward = transform().forward();
  glm::vec3 up = transform().up();
  // Our forward is +z; lookAt builds a right-handed view looking down -z, so mirror x to keep
  // screen right equal to the camera's right.
  glm::mat4 view = glm::lookAt(eye, eye + forward, up);
  return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * view;
}

glm::mat4 Camera::ProjectionMatrix() const {
  float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1);
  // A point in the eye's plane has w 0; the tiny divisor avoids dividing by it.
  float w = clip.w != 0 ? clip.w : 1e-6f;
  glm::vec3 ndc = glm::vec3(clip) / w;
  // At width 800, ndc.x 0.5 becomes 0.75 * 800 = 600.
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height()), clip.w};
}

glm::vec3 Camera::ScreenPointToRayDirection(glm::vec2 screen) const {
  glm::vec2 ndc = {screen.x / static_cast<float>(Screen::width()) * 2 - 1,
                   screen.y / static_cast<float>(Screen::height()) * 2 - 1};
  // Unprojects the pixel onto the near and far planes (ndc z -1 and 1).
  glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1, 1), farPoint = inv * glm::vec4(ndc, 1, 1);
  return glm::normalize(glm::vec3(farPoint) / farPoint.w - glm::vec3(nearPoint) / nearPoint.w);
}

}  // namespace engine
