#include "platform/assets/Content.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace engine {

void RegisterUITypes() {
  ComponentTypes::Register<Canvas>("Canvas");
  ComponentTypes::Register<RectTransform>("RectTransform");
  ComponentTypes::Register<Image>("Image");
  ComponentTypes::Register<Text>("Text");
  ComponentTypes::Register<Outline>("Outline");
  // Sprite files sit beside the data assets; registering them lets the checker load them too.
  DataAssetTypes::Register<Sprite>("Sprite");
}

}  // namespace engine
