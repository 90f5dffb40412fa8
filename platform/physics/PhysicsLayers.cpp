/*
 * Reads the authored layer matrix, reports bad entries and turns the lists into one call per pair
 * of layers. Apply checks ranges again, so an entry out of range is skipped and never used as a
 * shift or an index. It gathers all the lists first and sets pairs afterwards, since a later entry
 * may join a pair that an earlier one left out.
 */
#include "platform/physics/PhysicsLayers.h"

#include <array>

#include "platform/physics/Physics.h"

namespace engine {

namespace {
bool IsLayer(int layer) { return layer >= 0 && layer < Physics::LayerCount; }
}  // namespace

void PhysicsLayers::Layer::Describe(Fields& f) {
  f("layer", layer)("name", name)("collidesWith", collidesWith);
  if (!f.reading()) return;
  if (!IsLayer(layer))
    f.Error("\"layer\": expected a physics layer from 0 to 31, got " + (layer == NoLayer ? "nothing" : std::to_string(layer)));
  for (size_t i = 0; i < collidesWith.size(); ++i)
    if (!IsLayer(collidesWith[i]))
      f.Error("\"collidesWith[" + std::to_string(i) + "]\": expected a physics layer from 0 to 31, got " +
              std::to_string(collidesWith[i]));
}

void PhysicsLayers::Describe(Fields& f) {
  f("layers", layers);
  if (!f.reading()) return;
  std::array<int, Physics::LayerCount> entry;
  entry.fill(-1);
  for (size_t i = 0; i < layers.size(); ++i) {
    int layer = layers[i].layer;
    if (!IsLayer(layer)) continue;
    if (entry[layer] >= 0)
      f.Error("\"layers[" + std::to_string(i) + "]\": layer " + std::to_string(layer) + " is already given by layers[" +
              std::to_string(entry[layer]) + "]");
    else
      entry[layer] = static_cast<int>(i);
  }
}

void PhysicsLayers::Apply() const {
  std::uint32_t listed = 0;
  std::array<std::uint32_t, Physics::LayerCount> lists{};
  for (const Layer& l : layers) {
    if (!IsLayer(l.layer)) continue;
    listed |= 1u << l.layer;
    for (int other : l.collidesWith)
      if (IsLayer(other)) {
        lists[l.layer] |= 1u << other;
        lists[other] |= 1u << l.layer;
      }
  }
  for (int a = 0; a < Physics::LayerCount; ++a)
    for (int b = a; b < Physics::LayerCount; ++b) {
      // With a single entry, layer 3 listing 5: 3 and 5 touch, 3 and 4 do not, 3 ignores itself,
      // and 5 and 6 touch because neither has an entry.
      bool unlisted = !((listed >> a) & 1u) && !((listed >> b) & 1u);
      Physics::IgnoreLayerCollision(a, b, !unlisted && !((lists[a] >> b) & 1u));
    }
}

}  // namespace engine
