#include "platform/render/BuiltInMeshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <utility>

#include "platform/render/Mesh.h"

namespace engine {

namespace {

// Divisions of the round shapes around their axis and from pole to pole: the full detail, and
// the stand-in for where a shape is small on screen (see DrawList).
struct Detail {
  int segments, rings;
};
constexpr Detail FullDetail{24, 16};
constexpr Detail LowDetail{12, 8};

// One point of a profile revolved about the y axis: distance from the axis, height, and the
// normal's horizontal and vertical parts.
struct ProfilePoint {
  float radius, y, normalOut, normalUp;
};

class Builder {
 public:
  explicit Builder(Detail detail) : segments(detail.segments), rings(detail.rings) {}

  std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal) {
    positions.push_back(position);
    normals.push_back(glm::normalize(normal));
    return static_cast<std::uint32_t>(positions.size() - 1);
  }

  // Winds the triangle so that it faces the way its normals point; a triangle of no area (a
  // pole of a revolved profile) is left out.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    if (glm::dot(face, normals[a] + normals[b] + normals[c]) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }

  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat rectangle centred at centre spanning ±u and ±v, facing normal.
  void Face(glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    Quad(Vertex(centre - u - v, normal), Vertex(centre + u - v, normal), Vertex(centre + u + v, normal),
         Vertex(centre - u + v, normal));
  }

  void Revolve(const std::vector<ProfilePoint>& profile) {
    std::uint32_t first = static_cast<std::uint32_t>(positions.size());
    for (const ProfilePoint& p : profile)
      for (int s = 0; s <= segments; ++s) {
        float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(angle), n = std::sin(angle);
        Vertex({p.radius * c, p.y, p.radius * n}, {p.normalOut * c, p.normalUp, p.normalOut * n});
      }
    const std::uint32_t around = static_cast<std::uint32_t>(segments), ring = around + 1;
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
      for (std::uint32_t s = 0; s < around; ++s) {
        std::uint32_t a = first + r * ring + s;
        Quad(a, a + 1, a + ring + 1, a + ring);
      }
  }

  // A disc of radius 0.5 at height y facing up (+1) or down (-1).
  void Disc(float y, float facing) {
    std::uint32_t centre = Vertex({0, y, 0}, {0, facing, 0});
    std::uint32_t first = static_cast<std::uint32_t>(positions.size());
    for (int s = 0; s <= segments; ++s) {
      float angle = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      Vertex({0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, {0, facing, 0});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) Triangle(centre, first + s, first + s + 1);
  }

  const int segments, rings;
  std::vector<glm::vec3> positions, normals;
  std::vector<std::uint32_t> indices;
};

// Latitudes of a sphere of radius 0.5 from angle `from` to `to` (radians, 0 at the equator),
// centred at height centreY.
void AddLatitudes(std::vector<ProfilePoint>& profile, float from, float to, int steps, float centreY) {
  for (int i = 0; i <= steps; ++i) {
    float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    profile.push_back({0.5f * std::cos(lat), centreY + 0.5f * std::sin(lat), std::cos(lat), std::sin(lat)});
  }
}

void Cube(Builder& b) {
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      glm::vec3 n = axes[i] * sign;
      b.Face(n * 0.5f, axes[(i + 1) % 3] * 0.5f, axes[(i + 2) % 3] * 0.5f, n);
    }
}

void Sphere(Builder& b) {
  std::vector<ProfilePoint> profile;
  AddLatitudes(profile, -glm::half_pi<float>(), glm::half_pi<float>(), b.rings, 0);
  b.Revolve(profile);
}

void Capsule(Builder& b) {
  std::vector<ProfilePoint> profile;
  AddLatitudes(profile, -glm::half_pi<float>(), 0, b.rings / 2, -0.5f);
  AddLatitudes(profile, 0, glm::half_pi<float>(), b.rings / 2, 0.5f);
  b.Revolve(profile);
}

void Cylinder(Builder& b) {
  b.Revolve({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
  b.Disc(1, 1);
  b.Disc(-1, -1);
}

void Cone(Builder& b) {
  // The side's normal leans up by the slope: radius 0.5 over height 1.
  b.Revolve({{0.5f, -0.5f, 1, 0.5f}, {0, 0.5f, 1, 0.5f}});
  b.Disc(-0.5f, -1);
}

void Quad(Builder& b) { b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1}); }

void Plane(Builder& b) { b.Face({0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0}); }

struct Shape {
  const char* name;
  void (*build)(Builder&);
  /// Round shapes have a low-detail stand-in.
  bool round;
};
constexpr Shape Shapes[] = {{"cube", Cube, false},        {"sphere", Sphere, true}, {"capsule", Capsule, true},
                            {"cylinder", Cylinder, true}, {"cone", Cone, true},     {"quad", Quad, false},
                            {"plane", Plane, false}};

std::unique_ptr<Mesh> Make(const Shape& shape, Detail detail) {
  Builder b(detail);
  shape.build(b);
  return std::make_unique<Mesh>(shape.name, std::move(b.positions), std::move(b.normals), std::move(b.indices));
}

}  // namespace

std::unique_ptr<Mesh> MakeBuiltInMesh(std::string_view name) {
  for (const Shape& shape : Shapes) {
    if (name != shape.name) continue;
    std::unique_ptr<Mesh> mesh = Make(shape, FullDetail);
    if (shape.round) mesh->SetLowDetail(Make(shape, LowDetail));
    return mesh;
  }
  return nullptr;
}

const std::vector<std::string>& BuiltInMeshNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Shape& shape : Shapes) out.emplace_back(shape.name);
    return out;
  }();
  return names;
}

}  // namespace engine
