#include "platform/render/VirtualFinger.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <iterator>

#include "platform/ui/PointerInput.h"

namespace engine {

glm::vec2 VirtualFinger::Anchor(int screenWidth, int screenHeight) {
  return {static_cast<float>(screenWidth) * 0.5f, static_cast<float>(screenHeight) / 6.0f};
}

float VirtualFinger::DragDistance(int screenWidth, int screenHeight) {
  return 0.12f * static_cast<float>(std::min(screenWidth, screenHeight));
}

void VirtualFinger::SetKey(Key key, bool isDown) { held[static_cast<int>(key)] = isDown; }

glm::vec2 VirtualFinger::Direction() const {
  glm::vec2 d{0};
  if (held[static_cast<int>(Key::Up)]) d.y += 1;
  if (held[static_cast<int>(Key::Down)]) d.y -= 1;
  if (held[static_cast<int>(Key::Right)]) d.x += 1;
  if (held[static_cast<int>(Key::Left)]) d.x -= 1;
  return d == glm::vec2(0) ? d : glm::normalize(d);
}

void VirtualFinger::Update(int screenWidth, int screenHeight, int pointerId) {
  // The UI let go of the press (the scene was replaced): nothing to lift, press again if held.
  if (down && pressGeneration != PointerQueue::forgottenPresses()) {
    down = false;
    id = -1;
  }
  const bool anyHeld = held[0] || held[1] || held[2] || held[3];
  const glm::vec2 anchor = Anchor(screenWidth, screenHeight);
  if (!anyHeld) {
    Release();
    return;
  }
  // Opposite keys cancel: the finger stays down at the anchor, as a thumb resting on the stick.
  const glm::vec2 target = anchor + Direction() * DragDistance(screenWidth, screenHeight);
  if (!down) {
    down = true;
    id = pointerId;
    pressGeneration = PointerQueue::forgottenPresses();
    PointerQueue::Push({PointerInput::Kind::Down, anchor, id});
    position = anchor;
  }
  if (target != position) {
    position = target;
    PointerQueue::Push({PointerInput::Kind::Move, position, id});
  }
}

void VirtualFinger::Release() {
  std::fill(std::begin(held), std::end(held), false);
  if (!down) return;
  PointerQueue::Push({PointerInput::Kind::Up, position, id});
  down = false;
  id = -1;
}

}  // namespace engine
