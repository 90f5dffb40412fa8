/*
 * Gathers the engine modules' type registrations and the list of systems into two functions.
 */
#include "platform/PlatformTypes.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/assets/Content.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"

namespace engine {

void RegisterPlatformTypes() {
  RegisterRenderTypes();
  RegisterUITypes();
  RegisterPhysicsTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  RegisterDeviceTypes();
}

// The order of these calls is the frame order, so moving one changes which systems run before it.
void InstallSystems(Engine& engine) {
  const EngineOptions& options = engine.options();
  engine.AddSystem<RenderSystem>(options);
  engine.AddSystem<UISystem>(options);
  engine.AddSystem<PhysicsWorld>(options);
  engine.AddSystem<AnimationSystem>(options);
  engine.AddSystem<AudioSystem>(options);
  engine.AddSystem<DeviceSystem>(options);
  // Last, so that preferences written by the systems before it go into the same frame's commit.
  engine.AddSystem<PrefsSystem>();
}

}  // namespace engine
