/*
 * Registers the device layer's one component type under the name used to look it up.
 */
#include "platform/assets/Content.h"
#include "platform/device/AttributionComponent.h"
#include "platform/device/DeviceSystem.h"

namespace engine {

void RegisterDeviceTypes() { ComponentTypes::Register<AttributionComponent>("AttributionComponent"); }

}  // namespace engine
