#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
LiveList<ParticleEffect>& liveEffects() {
  static LiveList<ParticleEffect> list;
  return list;
}

// Effects in existence, live or not: no more can be live at once.
size_t effectCount = 0;
}  // namespace

ParticleEffect::ParticleEffect() {
  // The live list makes room when an effect is made (while content is built), not when a pooled
  // effect first goes live in play.
  LiveList<ParticleEffect>& live = liveEffects();
  if (++effectCount > live.all().capacity()) live.Reserve(std::max<size_t>(effectCount, 2 * live.all().capacity()));
}

ParticleEffect::~ParticleEffect() { --effectCount; }

void ParticleEffect::Awake() {
  SizePool();
  // Each effect has its own generator: particles never draw from the game's random sequence, so
  // adding an effect changes no game outcome, and runs repeat exactly.
  rng = 0x9E3779B9u ^ static_cast<std::uint32_t>(creationIndex() * 2654435761ll);
  if (rng == 0) rng = 1;
}

void ParticleEffect::OnEnable() {
  const Canvas* root = RectTransform::PlacementOf(sceneObject()).canvas;
  onCanvas = root && root->renderMode == Canvas::RenderMode::ScreenSpace ? root : nullptr;
  liveEffects().Add(this, liveSlot);
  if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
  Stop(true);
  liveEffects().Remove(liveSlot);
}

void ParticleEffect::OnDestroy() { OnDisable(); }

void ParticleEffect::Describe(Fields& f) {
  f("material", material)("startSpeed", startSpeed)("startLifetime", startLifetime)("burst", burst)("rate", rate);
  f("spread", spread)("radius", radius)("gravity", gravity)("startColor", startColor)("endColor", endColor);
  f("startSize", startSize)("endSize", endSize)("looping", looping)("duration", duration)("playOnAwake", playOnAwake);
  f("maxParticles", maxParticles)("jitter", jitter);
  // Sized as soon as the content gives the capacity: an effect on an object that first wakes in
  // play (a pooled one) then takes nothing from the heap. Awake sizes it again to what it is then.
  if (pool.empty()) SizePool();
  f.Method("Play", [this] { Play(); }).Method("Stop", [this] { Stop(); });
}

const std::vector<ParticleEffect*>& ParticleEffect::Live() { return liveEffects().all(); }

void ParticleEffect::Play() {
  if (pool.empty()) SizePool();
  playing = emitting = true;
  elapsed = emitCarry = 0;
  Emit(burst);
}

void ParticleEffect::Stop(bool clear) {
  playing = emitting = false;
  if (clear) Clear();
}

void ParticleEffect::Clear() { alive = 0; }

glm::vec4 ParticleEffect::ColorOf(const Particle& p) const {
  float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
  return Lerp(startColor, endColor, t);
}

float ParticleEffect::SizeOf(const Particle& p) const {
  float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
  return Lerp(startSize, endSize, t) * p.size;
}

void ParticleEffect::Simulate(float dt) {
  for (size_t i = 0; i < alive;) {
    Particle& p = pool[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool[--alive];
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting) {
    float span = looping ? dt : std::clamp(duration - elapsed, 0.0f, dt);
    elapsed += dt;
    emitCarry += rate * span;
    int count = static_cast<int>(emitCarry);
    emitCarry -= static_cast<float>(count);
    Emit(count);
    if (!looping && elapsed >= duration) emitting = false;
  }
  if (!emitting && alive == 0) playing = false;
}

void ParticleEffect::SizePool() { pool.resize(static_cast<size_t>(std::max(1, maxParticles))); }

float ParticleEffect::NextUnit() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng >> 8) * (1.0f / 16777215.0f);
}

void ParticleEffect::Emit(int count) {
  if (count <= 0 || pool.empty()) return;
  const glm::vec3 origin = transform().position();
  const glm::quat rotation = transform().rotation();
  const float scale = std::abs(transform().lossyScale().x);
  const float cosSpread = std::cos(glm::radians(Clamp(spread, 0.0f, 180.0f)));
  auto vary = [this] { return 1 + jitter * (2 * NextUnit() - 1); };
  for (int n = 0; n < count; ++n) {
    Particle* slot;
    if (alive < pool.size()) {
      slot = &pool[alive++];
    } else {
      slot = &*std::max_element(pool.begin(), pool.end(), [](const Particle& a, const Particle& b) { return a.age < b.age; });
    }
    float cosTheta = 1 - NextUnit() * (1 - cosSpread);
    float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    float phi = glm::two_pi<float>() * NextUnit();
    glm::vec3 direction = rotation * glm::vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    glm::vec3 offset(0);
    if (radius > 0) {
      float z = 2 * NextUnit() - 1, around = glm::two_pi<float>() * NextUnit();
      float ring = std::sqrt(std::max(0.0f, 1 - z * z));
      offset = glm::vec3(ring * std::cos(around), z, ring * std::sin(around)) * std::cbrt(NextUnit()) * radius * scale;
    }
    *slot = {origin + offset, direction * startSpeed * vary() * scale, 0, startLifetime * vary(), vary() * scale};
  }
}

}  // namespace engine
