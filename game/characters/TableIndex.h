#pragma once
// Tables authored in content (models per level, data per level, caps and gun models per gun index)
// are read by indices that play hands out. An index outside its table is a content error: it is
// logged once per field of each component, naming the object and the field, and play goes on with
// the nearest entry of the table.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace game {

class TableIndex {
 public:
  /// index clamped to the table of count entries; -1 when the table is empty. The first bad index
  /// of each field is logged with owner's object path and type.
  int Clamp(int index, std::size_t count, const engine::Component& owner, const char* field);

 private:
  std::vector<std::string> reported;
};

}  // namespace game
