/*
 * Keeps a non-owning list of enabled lights in the order they were enabled; the first is the one
 * in use, so removing it promotes the next.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/core/Math.h"

namespace engine {

namespace {
std::vector<Light*> lights;
}

void Light::OnEnable() {
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() { std::erase(lights, this); }

void Light::OnDestroy() { std::erase(lights, this); }

void Light::Describe(Fields& f) { f("color", color)("intensity", intensity)("ambient", ambient); }

Light* Light::main() { return lights.empty() ? nullptr : lights.front(); }

// A zero forward vector falls back to straight down.
glm::vec3 Light::direction() const {
  glm::vec3 d = Normalized(transform().forward());
  return d == glm::vec3(0) ? glm::vec3(0, -1, 0) : d;
}

}  // namespace engine
