/*
 * Registers the windows, their helper components and the music player under the names content
 * uses.
 */
#include "game/ui/WindowTypes.h"

#include "game/ui/ButtonsSettings.h"
#include "game/ui/ItemUI.h"
#include "game/ui/MusicPlayer.h"
#include "game/ui/WindowLose.h"
#include "game/ui/WindowSettings.h"
#include "game/ui/WindowWin.h"
#include "platform/assets/Content.h"

namespace game {

// ResultWindow has no entry here: it only serves as the base of WindowWin and WindowLose, which
// are registered themselves.
void RegisterWindowTypes() {
  using engine::ComponentTypes;
  ComponentTypes::Register<WindowWin>("WindowWin");
  ComponentTypes::Register<WindowLose>("WindowLose");
  ComponentTypes::Register<WindowSettings>("WindowSettings");
  ComponentTypes::Register<ButtonsSettings>("ButtonsSettings");
  ComponentTypes::Register<ItemUI>("ItemUI");
  ComponentTypes::Register<MusicPlayer>("MusicPlayer");
}

}  // namespace game
