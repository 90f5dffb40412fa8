// The list of live meshes the renderer uploads from: every mesh alive is in it once, a freed one
// leaves it whatever its place, and each mesh made has a serial no other mesh had.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/render/Mesh.h"

namespace {

std::unique_ptr<engine::Mesh> Triangle() {
  return std::make_unique<engine::Mesh>("triangle", std::vector<glm::vec3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                                        std::vector<glm::vec3>(3, glm::vec3(0, 0, -1)), std::vector<std::uint32_t>{0, 1, 2});
}

bool Listed(const engine::Mesh* mesh) {
  const auto all = engine::Mesh::All();
  return std::count(all.begin(), all.end(), mesh) == 1;
}

TEST(MeshListTest, FreedMeshesLeaveTheListFromAnyPlaceAndSerialsAreNeverReused) {
  const size_t before = engine::Mesh::All().size();
  std::vector<std::unique_ptr<engine::Mesh>> meshes;
  std::set<std::uint64_t> serials;
  for (int i = 0; i < 5; ++i) {
    meshes.push_back(Triangle());
    EXPECT_EQ(meshes.back()->serial(), engine::Mesh::LastSerial());
    serials.insert(meshes.back()->serial());
  }
  // Free from the middle, then the one moved into its place, then the front of the list.
  for (size_t at : {2u, 4u, 0u}) {
    const engine::Mesh* gone = meshes[at].get();
    meshes[at].reset();
    EXPECT_FALSE(Listed(gone));
    for (const auto& m : meshes) {
      EXPECT_TRUE(!m || Listed(m.get()));
    }
    meshes[at] = Triangle();
    EXPECT_TRUE(serials.insert(meshes[at]->serial()).second);
    EXPECT_TRUE(Listed(meshes[at].get()));
  }
  EXPECT_EQ(engine::Mesh::All().size(), before + meshes.size());
  meshes.clear();
  EXPECT_EQ(engine::Mesh::All().size(), before);
}

}  // namespace
