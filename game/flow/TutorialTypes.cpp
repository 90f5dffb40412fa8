/*
 * Binds the content name "Tutorial" to its component class.
 */
#include "game/flow/TutorialTypes.h"

#include "game/flow/Tutorial.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterTutorialTypes() { engine::ComponentTypes::Register<Tutorial>("Tutorial"); }

}  // namespace game
