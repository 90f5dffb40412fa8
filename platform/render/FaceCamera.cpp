#include "platform/render/FaceCamera.h"

#include "platform/assets/Fields.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace engine {

void FaceCamera::Describe(Fields& f) { f("targetCamera", targetCamera); }

void FaceCamera::Start() { Face(); }

void FaceCamera::LateUpdate() { Face(); }

Camera* FaceCamera::FacedCamera() const {
  if (targetCamera) return targetCamera;
  if (const auto* canvas = GetComponent<Canvas>()) {
    if (canvas->worldCamera) return canvas->worldCamera;
    if (canvas->worldCameraObject)
      if (auto* camera = canvas->worldCameraObject->GetComponent<Camera>()) return camera;
  }
  return Camera::main();
}

void FaceCamera::Face() {
  // The canvas plane then lies parallel to the view: its x is the camera's right and its y the
  // camera's up, which is how a world-space canvas is laid out.
  if (const Camera* camera = FacedCamera()) transform().SetRotation(camera->transform().rotation());
}

}  // namespace engine
