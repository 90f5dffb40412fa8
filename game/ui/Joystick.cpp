/*
 * Turns pointer events into the static outputs that steer the player. OnPointerDown fixes the
 * centre, OnDrag measures the finger against it, and OnPointerUp zeroes the strength but leaves
 * the direction. Start supplies the scale, the background object and the full colour that the
 * handlers and animations use, so it has to come before the first press. The two animations share
 * one handle, animCor, so starting one stops the other.
 */
#include "game/ui/Joystick.h"

#include <glm/geometric.hpp>

#include "game/flow/GameManager.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"

namespace game {

namespace {
constexpr float AppearTime = 0.2f;
constexpr float DisappearTime = 0.1f;
// The stick is turned so that pushing it straight up walks along the camera's view of the field.
constexpr float StickTurnDegrees = 25;
}  // namespace

glm::vec3 Joystick::moveDirection{0, 0, 1};
float Joystick::speedMagnitude = 0;
bool Joystick::isPressed = false;
Joystick* Joystick::instance = nullptr;

void Joystick::Describe(engine::Fields& f) {
  f("Radius", Radius).Required("BackgroundRectTR", BackgroundRectTR).Required("HandleRectTR", HandleRectTR);
  f.Required("BackgroundImage", BackgroundImage)("AppearAC", AppearAC)("targetWidth", targetWidth);
}

void Joystick::Awake() { instance = this; }

void Joystick::OnDestroy() {
  // A newer joystick may already have taken the slot in its Awake; the check keeps this one from
  // clearing it.
  if (instance == this) instance = nullptr;
}

void Joystick::Start() {
  // Statics outlive a scene reload, so values left by the previous scene are cleared here.
  isPressed = false;
  speedMagnitude = 0;
  moveDirection = {0, 0, 1};
  backGroundGO = &BackgroundRectTR->sceneObject();
  // With targetWidth 1080 on a screen 540 pixels wide the factor is 2: a touch at pixel 100 lands
  // at unit 200.
  positionScale = targetWidth / static_cast<float>(engine::Device::ScreenWidth());
  backgroundColor = BackgroundImage->color;
}

void Joystick::OnPointerDown(const engine::PointerEventData& data) {
  isPressed = true;
  startPos = data.position * positionScale;
  if (!GameManager::Started && GameManager::instance) GameManager::instance->StartGame();
  StartAnim(true);
  BackgroundRectTR->anchoredPosition = startPos;
  HandleRectTR->anchoredPosition = {0, 0};
}

void Joystick::OnDrag(const engine::PointerEventData& data) {
  curPos = data.position * positionScale;
  handlePos = curPos - startPos;
  // With Radius 100, an offset of (300, 400) is 500 long and is cut to (60, 80), strength 1; (30,
  // 40) stays as it is, strength 0.5.
  if (glm::length(handlePos) > Radius) handlePos = engine::Normalized(handlePos) * Radius;
  HandleRectTR->anchoredPosition = handlePos;
  speedMagnitude = glm::length(handlePos) / Radius;
  moveDirection = engine::RotateAboutY(engine::Normalized(glm::vec3(handlePos.x, 0, handlePos.y)), StickTurnDegrees);
  // A direction of almost no length is replaced by +z, so readers get one they can use.
  if (glm::dot(moveDirection, moveDirection) < 1e-10f) moveDirection = {0, 0, 1};
}

void Joystick::OnPointerUp(const engine::PointerEventData&) {
  isPressed = false;
  StartAnim(false);
  speedMagnitude = 0;
}

void Joystick::Lock() {
  sceneObject().SetActive(false);
  speedMagnitude = 0;
  isPressed = false;
}

void Joystick::UnLock() {
  sceneObject().SetActive(true);
  speedMagnitude = 0;
  isPressed = false;
}

void Joystick::StartAnim(bool appear) {
  // Both animations write the handle's scale, so a quick tap would have them fight if the first
  // were not stopped.
  StopRoutine(animCor);
  animCor = StartRoutine(appear ? AppearAnim() : DisappearAnim());
}

engine::Routine Joystick::AppearAnim() {
  backGroundGO->SetActive(true);
  BackgroundRectTR->transform().localScale = glm::vec3(1);
  glm::vec4 startColor = BackgroundImage->color;
  startColor.a = 0;
  const glm::vec4 endColor = backgroundColor;
  float elapsed = 0;
  while (elapsed < AppearTime) {
    elapsed += engine::Time::deltaTime();
    float t = elapsed / AppearTime;
    BackgroundImage->color = engine::Lerp(startColor, endColor, t);
    HandleRectTR->transform().localScale = glm::vec3(AppearAC.Evaluate(t));
    co_await engine::NextFrame();
  }
  // The last step can overshoot: 0.19 s plus a 0.03 s frame gives t = 1.1, so the exact end values
  // are set here.
  BackgroundImage->color = endColor;
  HandleRectTR->transform().localScale = glm::vec3(1);
}

engine::Routine Joystick::DisappearAnim() {
  float elapsed = 0;
  // Starts from the current scale, so a release in the middle of the appearance shrinks from there
  // without a jump to full size.
  const glm::vec3 startScale = HandleRectTR->transform().localScale;
  while (elapsed < DisappearTime) {
    elapsed += engine::Time::deltaTime();
    glm::vec3 scale = engine::Lerp(startScale, glm::vec3(0), elapsed / DisappearTime);
    BackgroundRectTR->transform().localScale = scale;
    HandleRectTR->transform().localScale = scale;
    co_await engine::NextFrame();
  }
  BackgroundRectTR->transform().localScale = glm::vec3(0);
  HandleRectTR->transform().localScale = glm::vec3(0);
  backGroundGO->SetActive(false);
}

}  // namespace game
