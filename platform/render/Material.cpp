/*
 * Loads a material from its JSON content and gives access to its named floats. Loading gathers
 * problems in one issue list and throws them together at the end, except that a non-object root
 * throws at once because no field could be read from it.
 */
#include "platform/render/Material.h"

#include "platform/assets/Content.h"

namespace engine {

std::unique_ptr<Material> Material::LoadAsset(const std::string& resourcePath) {
  const nlohmann::json& j = Content::Json(resourcePath);
  std::string file = Content::DisplayName(resourcePath);
  if (!j.is_object()) throw ContentError(ContentIssue{file, "", "", "expected a material {\"type\": \"Material\", ...}"});
  std::vector<ContentIssue> issues;
  if (j.value("type", nlohmann::json()) != "Material")
    issues.push_back({file, "", "type", "expected \"Material\" (the asset is used as one)"});
  BuildContext context(file, issues);
  auto material = std::make_unique<Material>();
  // "Materials/Grass" gives "Grass"; without a slash rfind returns npos, which wraps to 0 when 1
  // is added, so the whole path is the name.
  material->materialName = resourcePath.substr(resourcePath.rfind('/') + 1);
  Fields f(j, context, "", "Material", {"type", "floats"});
  f("shader", material->kind)("color", material->tint);
  f.Finish();
  if (auto it = j.find("floats"); it != j.end()) {
    if (!it->is_object()) context.Issue("", "Material.floats", "expected {\"name\": number, ...}, got " + it->dump());
    // The loop tests is_object again because a wrongly typed "floats" is only recorded above, and
    // must not be iterated.
    for (auto p = it->begin(); it->is_object() && p != it->end(); ++p) {
      if (p->is_number())
        material->floats.emplace_back(p.key(), p->get<float>());
      else
        context.Issue("", "Material.floats." + p.key(), "expected a number, got " + p->dump());
    }
  }
  if (!issues.empty()) throw ContentError(std::move(issues));
  return material;
}

float Material::GetFloat(std::string_view property, float fallback) const {
  for (const auto& [name, value] : floats)
    if (name == property) return value;
  return fallback;
}

// Overwrites an existing entry in place, so each name is added only once.
void Material::SetFloat(std::string_view property, float value) const {
  for (auto& [name, stored] : floats)
    if (name == property) {
      stored = value;
      return;
    }
  floats.emplace_back(std::string(property), value);
}

bool Material::HasFloat(std::string_view property) const {
  for (const auto& entry : floats)
    if (entry.first == property) return true;
  return false;
}

}  // namespace engine
