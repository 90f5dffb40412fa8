#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {
constexpr glm::quat Unturned(1, 0, 0, 0);

/// The local matrix, worked out where it is multiplied: the passes over the tree keep it in
/// registers rather than handing it over through memory.
[[gnu::always_inline]] inline glm::mat4 LocalMatrixOf(const Transform& t) {
  // Translation × rotation × scale, written out: the rotation's axes scaled, then the position.
  // Most transforms are not turned against their parent: a rotation of exactly (1, 0, 0, 0), bit
  // for bit (a negative zero would show in the matrix), turns into the identity, so its axes are
  // scaled as they stand, with the same products as below.
  if (std::memcmp(&t.localRotation, &Unturned, sizeof t.localRotation) == 0)
    return {glm::vec4(glm::vec3(1, 0, 0) * t.localScale.x, 0), glm::vec4(glm::vec3(0, 1, 0) * t.localScale.y, 0),
            glm::vec4(glm::vec3(0, 0, 1) * t.localScale.z, 0), glm::vec4(t.localPosition, 1)};
  const glm::mat3 r = glm::mat3_cast(t.localRotation);
  return {glm::vec4(r[0] * t.localScale.x, 0), glm::vec4(r[1] * t.localScale.y, 0), glm::vec4(r[2] * t.localScale.z, 0),
          glm::vec4(t.localPosition, 1)};
}
}  // namespace

glm::mat4 Transform::localMatrix() const { return LocalMatrixOf(*this); }

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = LocalMatrixOf(*this);
  for (const Transform* p = parentTR; p; p = p->parentTR) m = AffineProduct(LocalMatrixOf(*p), m);
  return m;
}

const glm::mat4& Transform::WorldMatrixIn(std::uint64_t pass) const {
  if (worldPass != pass) {
    passWorld = parentTR ? AffineProduct(parentTR->WorldMatrixIn(pass), LocalMatrixOf(*this)) : LocalMatrixOf(*this);
    worldPass = pass;
  }
  return passWorld;
}

glm::mat4 Transform::WorldMatrixOnceIn(std::uint64_t pass) const {
  if (worldPass == pass) return passWorld;
  if (!parentTR) return LocalMatrixOf(*this);
  // An only child's parent is asked again in the pass only when it is drawn itself, which works
  // the same product out once more: not keeping it spares writing its matrix for every limb.
  if (parentTR->childTotal == 1) return AffineProduct(parentTR->WorldMatrixOnceIn(pass), LocalMatrixOf(*this));
  return AffineProduct(parentTR->WorldMatrixIn(pass), LocalMatrixOf(*this));
}

std::uint64_t Transform::NewPass() {
  static std::uint64_t last = 0;
  return ++last;
}

namespace {
// A point in t's local space carried up to world space, one parent's translation × rotation ×
// scale at a time: the same map as the chain's matrices, without building them.
glm::vec3 PointToWorld(const Transform* t, glm::vec3 p) {
  for (; t; t = t->parent()) p = t->localPosition + t->localRotation * (t->localScale * p);
  return p;
}
}  // namespace

glm::vec3 Transform::position() const { return PointToWorld(parentTR, localPosition); }

void Transform::SetPosition(glm::vec3 world) { localPosition = parentTR ? parentTR->InverseTransformPoint(world) : world; }

glm::quat Transform::rotation() const {
  glm::quat q = localRotation;
  for (const Transform* p = parentTR; p; p = p->parentTR) q = Product(p->localRotation, q);
  return q;
}

void Transform::SetRotation(glm::quat world) {
  localRotation = parentTR ? glm::normalize(Product(glm::inverse(parentTR->rotation()), world)) : world;
}

void Transform::SetPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
  SetPosition(world);
  SetRotation(worldRotation);
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale;
  for (const Transform* p = parentTR; p; p = p->parentTR) s *= p->localScale;
  return s;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(glm::vec3 local) const { return PointToWorld(this, local); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1));
}

std::vector<Transform*>& Transform::Siblings() const { return parentTR ? parentTR->children : owner->scene().rootTransforms; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  assert((!parent || !parent->IsChildOf(*this)) && "a transform cannot become its own descendant");
  const glm::mat4 world = localToWorld();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  bool wasActive = owner->activeInHierarchy();
  auto& from = Siblings();
  from.erase(std::find(from.begin(), from.end(), this));
  if (parentTR) --parentTR->childTotal;
  parentTR = parent;
  if (parentTR) ++parentTR->childTotal;
  Siblings().push_back(this);
  if (keepWorld) KeepWorld(world, worldRot, worldScale);
  owner->scene().HierarchyActivityChanged(*owner, wasActive);
}

// The local matrix that keeps the world one is parent⁻¹ × world; it is split into position,
// rotation and scale. Each axis's scale takes the sign of the world's scale times the parent's (a
// mirror on either side flips it), which is also the sign of the matrix's determinant, so what is
// left after dividing the columns by their scales is a proper rotation. Under parents scaled
// unevenly and turned against the child no split is exact: the forward axis is kept and the
// others are squared up to it.
void Transform::KeepWorld(const glm::mat4& world, glm::quat worldRot, glm::vec3 worldScale) {
  constexpr float Tiny = 1e-6f;
  const glm::mat4 parentWorld = parentTR ? parentTR->localToWorld() : glm::mat4(1);
  // Under a parent flattened to nothing on an axis no local pose gives the old world one.
  if (std::abs(glm::determinant(glm::mat3(parentWorld))) < Tiny) return;
  const glm::mat4 local = glm::inverse(parentWorld) * world;
  const glm::vec3 parentScale = parentTR ? parentTR->lossyScale() : glm::vec3(1);
  localPosition = glm::vec3(local[3]);
  glm::vec3 axes[3];
  int degenerate = 0;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 column(local[i]);
    const float length = glm::length(column);
    const float sign = (worldScale[i] < 0) != (parentScale[i] < 0) ? -1.0f : 1.0f;
    localScale[i] = sign * length;
    axes[i] = length > Tiny ? column / localScale[i] : glm::vec3(0);
    if (length <= Tiny) ++degenerate;
  }
  if (degenerate > 1) {
    // Flattened on two axes, the matrix holds no rotation: keep the one the parents imply.
    localRotation = glm::normalize(glm::inverse(parentTR ? parentTR->rotation() : glm::quat(1, 0, 0, 0)) * worldRot);
    return;
  }
  // An axis scaled to nothing is rebuilt from the other two.
  if (axes[0] == glm::vec3(0)) axes[0] = glm::cross(axes[1], axes[2]);
  if (axes[1] == glm::vec3(0)) axes[1] = glm::cross(axes[2], axes[0]);
  if (axes[2] == glm::vec3(0)) axes[2] = glm::cross(axes[0], axes[1]);
  const glm::vec3 forward = glm::normalize(axes[2]);
  const glm::vec3 up = glm::normalize(axes[1] - glm::dot(axes[1], forward) * forward);
  localRotation = glm::normalize(glm::quat_cast(glm::mat3(glm::cross(up, forward), up, forward)));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parentTR)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  auto& s = Siblings();
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& s = Siblings();
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, const_cast<Transform*>(this));
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    auto it = std::find_if(at->children.begin(), at->children.end(), [&](const Transform* c) { return c->owner->name == name; });
    if (it == at->children.end()) return nullptr;
    at = *it;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

}  // namespace engine
