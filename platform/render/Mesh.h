#pragma once
// Triangle geometry: positions, normals and indices. Built-in meshes are made in code and named
// by resource path ("Meshes/cube"); other meshes come from files under assets/Meshes.
//
// Built-in shapes, all centred on the origin with y up:
//   cube      1 x 1 x 1
//   sphere    diameter 1
//   capsule   radius 0.5, height 2 along y
//   cylinder  radius 0.5, height 2 along y
//   cone      base radius 0.5 at y = -0.5, apex at y = 0.5
//   quad      1 x 1 in the x-y plane, facing -z (towards a camera looking along +z)
//   plane     10 x 10 in the x-z plane, facing +y
// Every triangle winds counter-clockwise about its outward normal: cross(b - a, c - a) points
// the way its vertex normals point.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mesh {
 public:
  std::vector<glm::vec3> positions;
  /// One unit normal per position.
  std::vector<glm::vec3> normals;
  /// Three per triangle, each below positions.size().
  std::vector<std::uint32_t> indices;

  const std::string& name() const { return meshName; }
  glm::vec3 boundsMin() const { return lower; }
  glm::vec3 boundsMax() const { return upper; }
  /// The same shape with fewer triangles, drawn where it is small on screen; nullptr when there
  /// is none (the round built-in shapes have one).
  const Mesh* lowDetail() const { return coarser.get(); }
  /// Gives the mesh its low-detail stand-in, which it owns.
  void SetLowDetail(std::unique_ptr<Mesh> mesh) { coarser = std::move(mesh); }

  /// "Meshes/<built-in name>" gives the built-in shape; any other path is a mesh file
  /// {"type": "Mesh", "positions": [[x,y,z]...], "normals": [[x,y,z]...], "indices": [i...]}.
  /// Throws ContentError naming the file and field when the file is wrong.
  static std::unique_ptr<Mesh> LoadAsset(const std::string& resourcePath);
  /// The built-in mesh of that name ("cube"), made once; nullptr for an unknown name.
  static const Mesh* BuiltIn(std::string_view name);
  /// The names of every built-in mesh.
  static const std::vector<std::string>& BuiltInNames();

  /// Makes a mesh from its vertices and triangles and computes its bounds.
  Mesh(std::string name, std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<std::uint32_t> indices);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  /// Tells this mesh from every other made in this run, also from one made later at the same
  /// address after this one is gone (a GPU copy kept by address checks it).
  std::uint64_t serial() const { return number; }
  /// Every mesh alive now, low-detail stand-ins included, in no particular order.
  static std::span<const Mesh* const> All();
  /// The serial of the newest mesh made so far (0 before the first).
  static std::uint64_t LastSerial();

 private:
  std::string meshName;
  std::uint64_t number = 0;
  // Where this mesh stands in the list of live meshes.
  mutable size_t slot = 0;
  glm::vec3 lower{0}, upper{0};
  std::unique_ptr<Mesh> coarser;
};

}  // namespace engine
