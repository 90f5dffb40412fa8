/*
 * Registers this folder's two component types with ComponentTypes under the names that content
 * uses for them.
 */
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Content.h"

namespace engine {

void RegisterAnimTypes() {
  ComponentTypes::Register<Animator>("Animator");
  ComponentTypes::Register<Animation>("Animation");
}

}  // namespace engine
