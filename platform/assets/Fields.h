#pragma once
// The authored-field visitor. A component or data asset lists its fields once:
//
//   void Joystick::Describe(Fields& f) { f("Radius", Radius)("AppearAC", AppearAC); }
//
// and the same list drives loading from content, the content checker and the error messages.
// Reading checks every value against the field's C++ type; members that name no field are errors,
// so a misspelt field never silently keeps its default. References to objects and components are
// paths in the same file and are bound once the whole file is built; assets are resource paths.
//
// A reference or asset the component cannot work without is marked required:
//
//   void CameraMove::Describe(Fields& f) { f.Required("playerTR", playerTR); }
//
// Loading and the content checker then report it, with file, object path and field, when it is
// left out or null once the whole build is done (the overrides of an instance included), so the
// component never runs without it. Numbers must fit their field: a float field takes only what a
// float can hold, a whole-number field only 32-bit values.
#include <algorithm>
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/ContentError.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {

namespace Content {
template <class T>
const T* Load(const std::string& resourcePath);
}

class Component;
class SceneObject;
class Transform;
class BuildContext;
class DataAsset;

/// An event that content binds to methods of components: a list of
/// {"object": path, "component": type, "method": name}, with "argument": path for a method that
/// takes a scene object (an object of the same file, or null).
class BoundEvent : public Event {};

/// A method a component offers to bound events: either without argument (call) or taking a
/// scene object (callWith).
struct BindableMethod {
  std::string name;
  std::function<void()> call;
  std::function<void(SceneObject*)> callWith;
};

template <class T>
concept Described = requires(T& t, Fields& f) {
  t.Describe(f);
};
template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;
template <class T>
concept AssetType = requires(const std::string& path) {
  T::LoadAsset(path);
}
|| std::is_base_of_v<DataAsset, T>;

/// Names for an enumeration authored as text; declare `EnumNames(T)` next to the enumeration,
/// returning pairs of value and name.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T t) {
  EnumNames(t);
};

class Fields {
 public:
  /// Reads members of object (a JSON object) for the thing at objectPath named owner.
  /// Members named in reserved need no field (a component's "type").
  Fields(const nlohmann::json& object, BuildContext& context, std::string objectPath, std::string owner,
         std::initializer_list<std::string_view> reserved = {});
  /// Lists the field names only; required, when given, gets the names of the required ones.
  explicit Fields(std::vector<std::string>& names, std::vector<std::string>* required = nullptr);
  /// Collects the bindable methods only.
  explicit Fields(std::vector<BindableMethod>& methods);
  Fields(const Fields&) = delete;

  template <class T>
  Fields& operator()(const char* name, T& value) {
    if (names) names->push_back(name);
    if (!object) return *this;
    if (const nlohmann::json* member = Member(name)) {
      // The name joins the field path of messages while its value is read; every read leaves the
      // path as it found it.
      const size_t outer = field.size();
      if (outer) field += '.';
      field += name;
      Read(*member, value);
      field.resize(outer);
    }
    return *this;
  }

  /// A reference (object, transform, component) or asset that must be set: reads it like any
  /// field, and reports it when it is still null after the build, overrides included.
  template <class T>
  Fields& Required(const char* name, T*& value) {
    (*this)(name, value);
    if (requiredNames) requiredNames->push_back(name);
    if (object) RequireSet(name, &value, [&value] { return value != nullptr; });
    return *this;
  }

  /// A list of references whose every entry must be set (the list may be empty): reads it like
  /// any field, and reports its first null entry after the build, overrides included.
  template <class T>
  Fields& RequiredEntries(const char* name, std::vector<T*>& values) {
    (*this)(name, values);
    if (object)
      RequireSound(name, &values, [&values]() -> std::string {
        for (size_t i = 0; i < values.size(); ++i)
          if (!values[i]) return "entry " + std::to_string(i) + " is required, but null";
        return {};
      });
    return *this;
  }

  /// A method content can bind a BoundEvent to.
  Fields& Method(const char* name, std::function<void()> fn) {
    if (methods) methods->push_back({name, std::move(fn), {}});
    return *this;
  }
  /// A method content binds with an "argument": the scene object the binding names.
  Fields& Method(const char* name, std::function<void(SceneObject*)> fn) {
    if (methods) methods->push_back({name, {}, std::move(fn)});
    return *this;
  }

  /// Reports members that no field consumed.
  void Finish();
  /// Whether the content being read has a member of that name (false when only listing).
  bool Has(const char* name) const;
  bool reading() const { return object != nullptr; }
  /// Records an issue at the current field.
  void Error(std::string message);

 private:
  const nlohmann::json* Member(const char* name);
  static std::string Describe(const nlohmann::json& j);
  void RequireSet(const char* name, const void* value, std::function<bool()> isSet);
  /// Reports what problem returns after the build, unless it is empty.
  void RequireSound(const char* name, const void* value, std::function<std::string()> problem);

  template <class T>
  void Read(const nlohmann::json& j, T& value);
  void ReadInto(const nlohmann::json& j, bool& value);
  void ReadInto(const nlohmann::json& j, int& value);
  void ReadInto(const nlohmann::json& j, float& value);
  void ReadInto(const nlohmann::json& j, std::string& value);
  void ReadInto(const nlohmann::json& j, glm::vec2& value);
  void ReadInto(const nlohmann::json& j, glm::vec3& value);
  void ReadInto(const nlohmann::json& j, glm::vec4& value);
  void ReadInto(const nlohmann::json& j, glm::quat& value);
  void ReadInto(const nlohmann::json& j, AnimationCurve& value);
  void ReadInto(const nlohmann::json& j, BoundEvent& value);
  /// bind gets the resolved object (nullptr for a null reference) once the file is built and
  /// returns what was wrong with it, or an empty text.
  void ReadObjectRef(const nlohmann::json& j, std::function<std::string(SceneObject*)> bind);
  std::string QualifiedField() const { return owner.empty() ? field : field.empty() ? owner : owner + "." + field; }
  void ReadEnumName(const nlohmann::json& j, int& value, const std::vector<std::pair<int, std::string>>& names);
  bool ReadArray(const nlohmann::json& j, size_t& count);
  const nlohmann::json& Element(const nlohmann::json& j, size_t i);
  bool IsObject(const nlohmann::json& j);
  bool IsNull(const nlohmann::json& j);
  /// The resource path j holds, or nullptr (and the error recorded) when it is no text.
  const std::string* AssetPath(const nlohmann::json& j);
  void AssetError(const std::exception& e);

  const nlohmann::json* object = nullptr;
  BuildContext* context = nullptr;
  std::string objectPath, owner, field;
  /// The members of the object in its order, each with whether a field read it (or it is
  /// reserved): looked up by a scan, which beats a map search at the few members an object has.
  struct Entry {
    std::string_view key;
    const nlohmann::json* value = nullptr;
    bool consumed = false;
  };
  /// The entries of an object of up to InlineEntries members live in the visitor itself;
  /// larger objects spill to the heap.
  static constexpr size_t InlineEntries = 12;
  std::array<Entry, InlineEntries> inlineEntries;
  std::vector<Entry> spilled;
  std::span<Entry> entries;
  std::vector<std::string>* names = nullptr;
  std::vector<std::string>* requiredNames = nullptr;
  std::vector<BindableMethod>* methods = nullptr;
};

}  // namespace engine

#include "platform/assets/Content.h"
#include "platform/assets/FieldsRead.inl"
