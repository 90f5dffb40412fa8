#pragma once
// The layer matrix as authored: a data asset ("Physics/Layers") that a scene names with its
// "physicsLayers" member, put in force when the scene loads, before any Awake. Code switches pairs
// afterwards with Physics::IgnoreLayerCollision; the next load of such a scene puts the authored
// state back. A scene without the member leaves the matrix as it is.
//
// Each entry gives a layer, a name for readers and the layers it collides with. Two layers collide
// when one lists the other, or when the file lists neither (scenery on layers nobody lists keeps
// touching everything unlisted); a listed layer touches nothing it does not list and nothing that
// does not list it.
#include <string>
#include <vector>

#include "platform/assets/Fields.h"

namespace engine {

class PhysicsLayers : public DataAsset {
 public:
  struct Layer {
    int layer = NoLayer;
    std::string name;
    std::vector<int> collidesWith;
    void Describe(Fields& fields);
  };
  std::vector<Layer> layers;

  void Describe(Fields& fields) override;
  /// Sets every pair of layers as the file says (through Physics::IgnoreLayerCollision).
  void Apply() const;

 private:
  /// What an entry without "layer" holds.
  static constexpr int NoLayer = -1000;
};

}  // namespace engine
