#pragma once
// The shapes Mesh::BuiltIn names, generated in code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;

/// A freshly generated built-in mesh, or nullptr when name is not one.
std::unique_ptr<Mesh> MakeBuiltInMesh(std::string_view name);
const std::vector<std::string>& BuiltInMeshNames();

}  // namespace engine
