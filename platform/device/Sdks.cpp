/*
 * Looks up the seams at each call: installed ones win, else the running engine's, whose first use
 * creates the local SDKs and can itself throw DeviceError.
 */
#include "platform/device/Sdks.h"

#include "platform/device/DeviceError.h"
#include "platform/device/DeviceSystem.h"
#include "platform/device/LocalSdks.h"

namespace engine {

namespace {
const Sdks* installed = nullptr;
}

const Sdks& Sdks::Current() {
  if (installed) return *installed;
  DeviceSystem* device = DeviceSystem::Running();
  if (!device) throw DeviceError("the SDKs need a running engine, or seams installed with Sdks::Install");
  return device->localSdks().seams();
}

// Only the pointer is kept, so the caller's object must outlive its installation.
void Sdks::Install(const Sdks* sdks) { installed = sdks; }

}  // namespace engine
