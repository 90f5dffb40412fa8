#include "platform/device/SdlHaptics.h"

#include <SDL.h>

namespace engine {

namespace {

struct Pulse {
  float strength;  // 0 to 1
  Uint32 milliseconds;
};

// Indexed by HapticType: short clicks for selection and impacts, longer buzzes for outcomes.
constexpr Pulse Pulses[] = {
    {0.15f, 10},  // selection
    {0.50f, 40},  // success
    {0.60f, 60},  // warning
    {0.80f, 80},  // failure
    {0.30f, 15},  // light impact
    {0.50f, 25},  // medium impact
    {0.80f, 35},  // heavy impact
    {1.00f, 20},  // rigid impact
    {0.25f, 40},  // soft impact
};
static_assert(sizeof Pulses / sizeof Pulses[0] == static_cast<int>(HapticType::SoftImpact) + 1);

}  // namespace

SdlHaptics::SdlHaptics() {
  subsystemStarted = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  if (!subsystemStarted) return;
  for (int i = 0; i < SDL_NumHaptics() && !device; ++i) {
    SDL_Haptic* candidate = SDL_HapticOpen(i);
    if (!candidate) continue;
    if (SDL_HapticRumbleSupported(candidate) == SDL_TRUE && SDL_HapticRumbleInit(candidate) == 0)
      device = candidate;
    else
      SDL_HapticClose(candidate);
  }
}

SdlHaptics::~SdlHaptics() {
  if (device) SDL_HapticClose(device);
  if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(HapticType type) {
  if (!device) return;
  const Pulse& pulse = Pulses[static_cast<int>(type)];
  // A failed pulse is a missed vibration, nothing the game needs to hear about.
  SDL_HapticRumblePlay(device, pulse.strength, pulse.milliseconds);
}

}  // namespace engine
