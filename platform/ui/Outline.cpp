/*
 * Describes the outline's colour and shift under their content names.
 */
#include "platform/ui/Outline.h"

#include "platform/assets/Fields.h"

namespace engine {

void Outline::Describe(Fields& f) { f("effectColor", effectColor)("effectDistance", effectDistance); }

}  // namespace engine
