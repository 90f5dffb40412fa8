/*
 * A label is a graphic plus a string, a line height and one of nine anchors, each paired with its
 * name.
 */
#pragma once
// A label drawn inside its RectTransform.
#include <array>
#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// The argument only selects the overload for this enum; its value is not used. A new anchor needs
// both a pair here and a larger array size, as a size without its pair leaves a null name.
inline std::array<std::pair<TextAnchor, const char*>, 9> EnumNames(TextAnchor) {
  return {{{TextAnchor::UpperLeft, "UpperLeft"},
           {TextAnchor::UpperCenter, "UpperCenter"},
           {TextAnchor::UpperRight, "UpperRight"},
           {TextAnchor::MiddleLeft, "MiddleLeft"},
           {TextAnchor::MiddleCenter, "MiddleCenter"},
           {TextAnchor::MiddleRight, "MiddleRight"},
           {TextAnchor::LowerLeft, "LowerLeft"},
           {TextAnchor::LowerCenter, "LowerCenter"},
           {TextAnchor::LowerRight, "LowerRight"}}};
}

class Text : public Graphic {
 public:
  std::string text;
  /// Line height in the element's units.
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;

  void Describe(Fields& f) override;
};

}  // namespace engine
