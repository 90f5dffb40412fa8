#pragma once
// The reward that rises out of an opened chest and spins where it stands. Its name and colour are
// what the item panel shows.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"

namespace game {

class Item : public engine::Component {
 public:
  /// Spin in degrees per second about each world axis.
  glm::vec3 rotationSpeed{0};
  std::string itemName;
  glm::vec4 outLineColor{0, 0, 0, 1};

  /// Every frame: turns by rotationSpeed times the frame time about the world axes.
  void Update() override;
  void Describe(engine::Fields& f) override;

  /// The name the item panel shows.
  const std::string& ItemName() const { return itemName; }
  /// The outline colour of the item panel's text.
  glm::vec4 OutLineColor() const { return outLineColor; }
};

}  // namespace game
