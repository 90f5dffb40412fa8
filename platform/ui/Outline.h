#pragma once
// An outline around the graphic on the same object: the graphic drawn again in effectColor,
// shifted by +-effectDistance on each axis, under the graphic itself.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Outline : public Component {
 public:
  glm::vec4 effectColor{0, 0, 0, 0.5f};
  /// Shift in the graphic's own units.
  glm::vec2 effectDistance{1, -1};

  void Describe(Fields& f) override;
};

}  // namespace engine
