#include "platform/device/DeviceSystem.h"

namespace engine {

void RegisterDeviceTypes() {}

}  // namespace engine
