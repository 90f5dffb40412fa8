#pragma once
// The scene's directional light: it shines along its object's forward (+z), with a colour, an
// intensity and the ambient colour that lights every surface evenly. Only the first live light
// is used; with none, a soft light from above and behind the camera stands in.
//
// Content: {"type": "Light", "color": [1, 0.96, 0.9, 1], "intensity": 1, "ambient": [0.4, 0.42, 0.5, 1]}
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace engine {

class Light : public Component {
 public:
  glm::vec4 color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  glm::vec4 ambient{0.42f, 0.44f, 0.5f, 1};

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// The light the renderer uses: the first live one, or nullptr.
  static Light* main();
  /// The direction light travels in, world space (unit length).
  glm::vec3 direction() const;
};

}  // namespace engine
