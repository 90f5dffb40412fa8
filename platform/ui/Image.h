#pragma once
// A coloured rectangle filling its RectTransform, or a sprite stretched over it (a sprite with a
// border keeps its border unstretched: nine-slice).
#include "platform/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
 public:
  /// nullptr: a plain rectangle in the image's colour.
  const Sprite* sprite = nullptr;

  void Describe(Fields& f) override;
};

}  // namespace engine
