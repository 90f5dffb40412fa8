#pragma once
// Marks the bullet template; the bullets themselves are the pool's particle effects.
#include "platform/core/Component.h"

namespace game {

class Bullet : public engine::Component {};

}  // namespace game
