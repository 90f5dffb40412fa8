#pragma once
// Where the sound is heard from: put one on the camera. With several, the one made live last
// hears; with none, sounds are heard from the world origin facing +z.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The listener that hears, or nullptr.
  static AudioListener* current();
  /// A world position in the listener's frame: x right, y up, z ahead (the origin's frame when
  /// there is no listener).
  static glm::vec3 ToListenerSpace(glm::vec3 world);
};

}  // namespace engine
