#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the object tree.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// A transform starts a cache line: the local values, the parent, the pass number and the count of
// children, which a walk up the tree or over the drawn leaves reads, fill the first one; the
// pass's world matrix the next.
class alignas(64) Transform {
 public:
  explicit Transform(SceneObject& owner) : owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  glm::vec3 localPosition{0};
  glm::quat localRotation{1, 0, 0, 0};
  glm::vec3 localScale{1};

  SceneObject& sceneObject() const { return *owner; }

  /// World-space position, rotation and scale (scale ignores rotation skew).
  glm::vec3 position() const;
  void SetPosition(glm::vec3 world);
  glm::quat rotation() const;
  void SetRotation(glm::quat world);
  glm::vec3 lossyScale() const;
  void SetPositionAndRotation(glm::vec3 world, glm::quat worldRotation);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  /// localToWorld worked out at most once per pass over the tree: a transform asked again in the
  /// same pass, or an ancestor shared with one asked before, gives its matrix of that pass
  /// without multiplying again. The local values and the tree must not change during a pass;
  /// every new pass (NewPass) sees the values as they are then.
  const glm::mat4& WorldMatrixIn(std::uint64_t pass) const;
  /// The matrix WorldMatrixIn gives, for a transform asked once in the pass (as a drawn leaf of
  /// the tree is): its own matrix is not kept, nor that of an ancestor whose only child leads
  /// here (nobody else in the tree asks for it), and the other ancestors' are kept for the pass
  /// as there, so a walk over many such transforms mostly only reads them.
  glm::mat4 WorldMatrixOnceIn(std::uint64_t pass) const;
  /// A pass number no pass has had before.
  static std::uint64_t NewPass();
  /// Starts fetching what WorldMatrixIn reads of this transform into the cache, for a walk over
  /// many transforms to ask for one a few steps before it gets there.
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&passWorld);
  }
  /// Starts fetching what WorldMatrixOnceIn reads of this transform itself: its first cache line.
  void PrefetchLocal() const { __builtin_prefetch(this); }
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  Transform* parent() const { return parentTR; }
  /// Moves this transform under parent (nullptr: the scene root), appended as the last child.
  /// keepWorld keeps the world pose, under mirrored parents too (a negative scale on one or more
  /// axes); otherwise the local values stay and the world pose changes.
  void SetParent(Transform* parent, bool keepWorld = true);
  bool IsChildOf(const Transform& other) const;

  size_t childCount() const { return children.size(); }
  Transform* GetChild(size_t index) const { return children[index]; }
  const std::vector<Transform*>& Children() const { return children; }
  /// Index of this transform among its parent's children (or among the scene roots).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  /// Child by name, with "/" separating the names of a path below this transform.
  Transform* Find(std::string_view path) const;

 private:
  friend class Scene;
  std::vector<Transform*>& Siblings() const;
  /// Sets the local values so that the world matrix is world again under the current parent.
  void KeepWorld(const glm::mat4& world, glm::quat worldRot, glm::vec3 worldScale);

  // What a pass reads comes first, right after the local values.
  Transform* parentTR = nullptr;
  /// The world matrix as of the pass numbered worldPass (0: none yet).
  mutable std::uint64_t worldPass = 0;
  /// How many children this transform has, beside the pass number: a walk over the drawn leaves
  /// reads it of each parent, where the children themselves lie two cache lines further on.
  std::uint32_t childTotal = 0;
  alignas(64) mutable glm::mat4 passWorld{1};
  SceneObject* owner;
  std::vector<Transform*> children;
};

}  // namespace engine
