#pragma once
// How a surface is drawn: a shader, a colour and named float properties.
//
// Materials are shared: every renderer that names the same material file draws with the one
// asset Content::Load returns. Content hands assets out as const, yet the colour and the float
// properties are run-time state (a ground boundary that moves, a tint that fades), so they are
// changed through const access and every renderer using the material sees the change at once.
// The shader and the name never change. Code may also make its own materials (a hit-flash
// white); whoever makes one owns it and keeps it alive while renderers use it.
//
// Content: assets/Materials/<Name>.json
//   {"type": "Material", "shader": "lit", "color": [r, g, b, a], "floats": {"_Origin": 0}}
// shader is one of "lit" (directional light and ambient), "unlit" (flat colour), "ground" (lit,
// darkened beyond world z = "_Origin"), "particle" (soft camera-facing discs); "color" defaults to
// white, "floats" to none.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class Shader { Lit, Unlit, Ground, Particle };

inline auto EnumNames(Shader) {
  return std::vector<std::pair<Shader, std::string>>{
      {Shader::Lit, "lit"}, {Shader::Unlit, "unlit"}, {Shader::Ground, "ground"}, {Shader::Particle, "particle"}};
}

class Material {
 public:
  Material() = default;
  Material(std::string name, Shader shader, glm::vec4 color) : materialName(std::move(name)), kind(shader), tint(color) {}

  /// Reads assets/<resourcePath>.json; throws ContentError naming the file and field when it is wrong.
  static std::unique_ptr<Material> LoadAsset(const std::string& resourcePath);

  const std::string& name() const { return materialName; }
  Shader shader() const { return kind; }
  glm::vec4 color() const { return tint; }
  /// Changes the colour every renderer using this material draws with.
  void SetColor(glm::vec4 color) const { tint = color; }
  /// Drawn after the opaque surfaces, blended, when its alpha is below 1.
  bool transparent() const { return tint.a < 1; }

  /// The named property, or fallback when the material has none of that name.
  float GetFloat(std::string_view property, float fallback = 0) const;
  /// Sets (or adds) the named property; seen by every renderer using this material.
  void SetFloat(std::string_view property, float value) const;
  bool HasFloat(std::string_view property) const;

 private:
  std::string materialName;
  Shader kind = Shader::Lit;
  mutable glm::vec4 tint{1};
  // A handful of properties per material: a short list beats a map.
  mutable std::vector<std::pair<std::string, float>> floats;
};

}  // namespace engine
