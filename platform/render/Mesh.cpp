/*
 * Loads triangle meshes, checks them and keeps track of those alive. LoadAsset tries a built-in
 * shape first and otherwise parses a JSON file, gathering its problems so that one ContentError
 * reports them together. The constructor computes the bounds, takes the next serial and joins a
 * shared list, which the destructor leaves in constant time. The serial and the list have no lock,
 * so meshes have to be made and destroyed by one thread at a time.
 */
#include "platform/render/Mesh.h"

#include "platform/assets/Content.h"
#include "platform/render/BuiltInMeshes.h"

namespace engine {

namespace {

constexpr std::string_view MeshFolder = "Meshes/";

std::uint64_t lastSerial = 0;

// Never freed: meshes held by other statics may go after this file's statics at exit.
std::vector<const Mesh*>& liveMeshes() {
  static auto* list = new std::vector<const Mesh*>;
  return *list;
}

std::unique_ptr<Mesh> LoadMeshFile(const std::string& resourcePath) {
  const nlohmann::json& j = Content::Json(resourcePath);
  std::string file = Content::DisplayName(resourcePath);
  if (!j.is_object()) throw ContentError(ContentIssue{file, "", "", "expected a mesh {\"type\": \"Mesh\", ...}"});
  std::vector<ContentIssue> issues;
  if (j.value("type", nlohmann::json()) != "Mesh") issues.push_back({file, "", "type", "expected \"Mesh\""});
  BuildContext context(file, issues);
  std::vector<glm::vec3> positions, normals;
  std::vector<int> indices;
  Fields f(j, context, "", "Mesh", {"type"});
  f("positions", positions)("normals", normals)("indices", indices);
  f.Finish();
  if (normals.size() != positions.size())
    context.Issue(
        "", "Mesh.normals",
        "expected one normal per position (" + std::to_string(positions.size()) + "), got " + std::to_string(normals.size()));
  if (indices.size() % 3 != 0) context.Issue("", "Mesh.indices", "expected three indices per triangle");
  // The first bad index ends the scan, so a broken file gives one issue rather than thousands.
  // With 8 positions, index 7 passes while 8 and -1 fail.
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= positions.size()) {
      context.Issue(
          "", "Mesh.indices[" + std::to_string(i) + "]",
          "expected a position index below " + std::to_string(positions.size()) + ", got " + std::to_string(indices[i]));
      break;
    }
  for (size_t i = 0; i < normals.size(); ++i) {
    // This compares the squared length, so a normal shorter than about 1e-6 counts as zero;
    // normalizing it would divide by zero or nearly so.
    if (glm::dot(normals[i], normals[i]) < 1e-12f) {
      context.Issue("", "Mesh.normals[" + std::to_string(i) + "]", "expected a direction, got a zero vector");
      break;
    }
    normals[i] = glm::normalize(normals[i]);
  }
  if (!issues.empty()) throw ContentError(std::move(issues));
  // "Meshes/Props/crate" gives "crate"; without a slash, npos + 1 wraps to 0 and the whole path is
  // the name.
  std::string name = resourcePath.substr(resourcePath.rfind('/') + 1);
  return std::make_unique<Mesh>(name, std::move(positions), std::move(normals),
                                std::vector<std::uint32_t>(indices.begin(), indices.end()));
}

}  // namespace

Mesh::Mesh(std::string name, std::vector<glm::vec3> positionList, std::vector<glm::vec3> normalList,
           std::vector<std::uint32_t> indexList)
    : positions(std::move(positionList)),
      normals(std::move(normalList)),
      indices(std::move(indexList)),
      meshName(std::move(name)),
      number(++lastSerial),
      slot(liveMeshes().size()) {
  liveMeshes().push_back(this);
  // A mesh without positions keeps both bounds at the origin.
  if (positions.empty()) return;
  lower = upper = positions.front();
  for (glm::vec3 p : positions) {
    lower = glm::min(lower, p);
    upper = glm::max(upper, p);
  }
}

Mesh::~Mesh() {
  std::vector<const Mesh*>& list = liveMeshes();
  const Mesh* last = list.back();
  // The last mesh fills the gap and its slot follows: destroying A in [A, B, C] leaves [C, B] with
  // C at slot 0. The last mesh simply overwrites itself.
  list[slot] = last;
  last->slot = slot;
  list.pop_back();
}

// The span views the list itself, so making or destroying a mesh can invalidate it.
std::span<const Mesh* const> Mesh::All() { return liveMeshes(); }

std::uint64_t Mesh::LastSerial() { return lastSerial; }

std::unique_ptr<Mesh> Mesh::LoadAsset(const std::string& resourcePath) {
  // A name that is no built-in falls through to the file loader.
  if (resourcePath.starts_with(MeshFolder))
    if (auto builtIn = MakeBuiltInMesh(std::string_view(resourcePath).substr(MeshFolder.size()))) return builtIn;
  return LoadMeshFile(resourcePath);
}

const Mesh* Mesh::BuiltIn(std::string_view name) {
  for (const std::string& known : BuiltInMeshNames())
    if (known == name) return Content::Load<Mesh>(std::string(MeshFolder) + known);
  return nullptr;
}

const std::vector<std::string>& Mesh::BuiltInNames() { return BuiltInMeshNames(); }

}  // namespace engine
