/*
 * Describes a label's string, size and alignment after the base graphic's fields.
 */
#include "platform/ui/Text.h"

#include "platform/assets/Fields.h"

namespace engine {

void Text::Describe(Fields& f) {
  Graphic::Describe(f);
  f("text", text)("fontSize", fontSize)("alignment", alignment);
}

}  // namespace engine
