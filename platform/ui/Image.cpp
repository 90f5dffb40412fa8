/*
 * Describes an image's sprite after the fields of its base graphic.
 */
#include "platform/ui/Image.h"

#include "platform/assets/Fields.h"
#include "platform/ui/Sprite.h"

namespace engine {

void Image::Describe(Fields& f) {
  Graphic::Describe(f);
  f("sprite", sprite);
}

}  // namespace engine
