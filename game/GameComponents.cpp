/*
 * Ties the game's component classes to the names content uses for them, and hands the content
 * checker the game's own rules. One call registers the platform and data types, then a few
 * components directly, then the rest through one function for each area of the game.
 */
#include "game/GameComponents.h"

#include "extra/UI/Button/ButtonExtra.h"
#include "game/GameContentCheck.h"
#include "game/audio/AudioTypes.h"
#include "game/characters/CharacterTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/economy/PlayerTypes.h"
#include "game/economy/PropertyTypes.h"
#include "game/flow/Arena.h"
#include "game/flow/CameraMove.h"
#include "game/flow/Cover.h"
#include "game/flow/FinishTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/TutorialTypes.h"
#include "game/flow/data/DataTypes.h"
#include "game/ui/Joystick.h"
#include "game/ui/UITypes.h"
#include "game/ui/WindowTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterContentTypes() {
  engine::RegisterPlatformTypes();
  Data::RegisterDataTypes();
  using engine::ComponentTypes;
  // Class and string are separate: renaming the class alone leaves the name in content as it was.
  ComponentTypes::Register<Extra::UI::Button::ButtonExtra>("ButtonExtra");
  ComponentTypes::Register<GameManager>("GameManager");
  ComponentTypes::Register<CameraMove>("CameraMove");
  ComponentTypes::Register<Cover>("Cover");
  ComponentTypes::Register<Joystick>("Joystick");
  ComponentTypes::Register<Arena>("Arena");
  RegisterFlowTypes();
  RegisterTutorialTypes();
  RegisterFinishTypes();
  RegisterUITypes();
  RegisterWindowTypes();
  RegisterEconomyTypes();
  RegisterPropertyTypes();
  RegisterAudioTypes();
  RegisterCharacterTypes();
  RegisterPlayerTypes();
  // A factory is passed, not an object, so each call of it makes a check with no friend templates
  // recorded yet.
  engine::Content::CheckWith([] { return std::make_unique<GameContentCheck>(); });
}

}  // namespace game
