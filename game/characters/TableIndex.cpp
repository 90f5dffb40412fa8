/*
 * Clamps an index and remembers the names of the fields it has already reported, so a field logs
 * its first bad index and stays quiet after that.
 */
#include "game/characters/TableIndex.h"

#include <algorithm>
#include <typeinfo>

#include "platform/assets/Fields.h"
#include "platform/core/Log.h"

namespace game {

namespace {

std::string ObjectPath(const engine::SceneObject& object) {
  std::string path = object.name;
  for (const engine::Transform* t = object.transform.parent(); t; t = t->parent()) path = t->sceneObject().name + "/" + path;
  return path;
}

}  // namespace

int TableIndex::Clamp(int index, std::size_t count, const engine::Component& owner, const char* field) {
  int last = static_cast<int>(count) - 1;
  // The lower bound drops to -1 together with the upper one, since std::clamp needs low <= high:
  // with 3 entries index 7 becomes 2, with 0 entries index 4 becomes -1.
  int clamped = std::clamp(index, std::min(0, last), last);
  if (clamped == index) return index;
  if (std::find(reported.begin(), reported.end(), field) == reported.end()) {
    reported.emplace_back(field);
    std::string type = engine::ComponentTypeName(typeid(owner));
    std::string message = "content error: " + ObjectPath(owner.sceneObject()) + ", " + type + "." + field + ": index " +
                          std::to_string(index) + " is outside its " + std::to_string(count) + " entries";
    engine::Log::Debug(message + (count == 0 ? "; nothing is used" : "; entry " + std::to_string(clamped) + " is used"));
  }
  return clamped;
}

}  // namespace game
