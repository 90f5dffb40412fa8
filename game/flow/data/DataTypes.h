#pragma once

namespace Data {

/// Registers the seven data asset types with content.
void RegisterDataTypes();

}  // namespace Data
