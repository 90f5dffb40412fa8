// Template half of Fields: how each kind of C++ field is read from content.
#pragma once

namespace engine {

/// The check that a required field is set; one per field, the last one read (an override) wins.
struct RequiredCheck {
  const void* value;
  std::function<void()> check;
};

class BuildContext {
 public:
  /// required: where the checks of required fields go (those of the outermost build); nullptr
  /// keeps them here, for RunRequiredChecks.
  BuildContext(std::string file, std::vector<ContentIssue>& issues, std::vector<RequiredCheck>* required = nullptr)
      : file(std::move(file)), issues(issues), required(required ? required : &ownRequired) {}
  std::string file;
  /// Top-level objects of the file: a scene's root objects, or a template's one root.
  std::vector<SceneObject*> tops;
  bool isTemplate = false;
  std::vector<ContentIssue>& issues;
  /// A reference at objectPath and field naming the object at path: bind gets that object once
  /// every object of the file exists and returns what was wrong with it, or an empty text.
  struct Binding {
    std::string objectPath, field, path;
    std::function<std::string(SceneObject*)> bind;
  };
  /// Bindings that wait until every object of the file exists.
  std::vector<Binding> deferred;
  /// Checks that required fields are set; they run after every binding and override.
  std::vector<RequiredCheck>* required;

  /// The object a path names: in a scene the first name is a top-level object; in a template
  /// "." is the root and other paths start below it.
  SceneObject* Resolve(const std::string& path) const;
  void Issue(std::string objectPath, std::string field, std::string message) {
    issues.push_back({file, std::move(objectPath), std::move(field), std::move(message)});
  }
  void BindDeferred() {
    auto list = std::move(deferred);
    deferred.clear();
    for (Binding& b : list) {
      SceneObject* target = Resolve(b.path);
      if (!target) {
        Issue(b.objectPath, b.field, "no object at path \"" + b.path + "\" in this file");
        continue;
      }
      std::string problem = b.bind(target);
      if (!problem.empty()) Issue(b.objectPath, b.field, problem + " at \"" + b.path + "\"");
    }
  }
  /// Runs the required-field checks kept in this context.
  void RunRequiredChecks() {
    auto list = std::move(ownRequired);
    ownRequired.clear();
    for (auto& r : list) r.check();
  }
  /// Adds the check of the required field at value, replacing the one an earlier read added.
  void Require(const void* value, std::function<void()> check) {
    auto same = std::find_if(required->begin(), required->end(), [value](const RequiredCheck& r) { return r.value == value; });
    if (same != required->end())
      same->check = std::move(check);
    else
      required->push_back({value, std::move(check)});
  }

 private:
  std::vector<RequiredCheck> ownRequired;
};

class DataAsset {
 public:
  virtual ~DataAsset() = default;
  /// Where the asset was loaded from ("Data/GameData"), set by the loader.
  std::string resourcePath;
  /// The authored fields of the asset.
  virtual void Describe(Fields& /*fields*/) {}
};

/// The registered content name of a component type (the C++ name when unregistered).
std::string ComponentTypeName(const std::type_info& type);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
void Fields::Read(const nlohmann::json& j, T& value) {
  if constexpr (std::is_same_v<T, SceneObject*>) {
    ReadObjectRef(j, [&value](SceneObject* o) {
      value = o;
      return std::string();
    });
  } else if constexpr (std::is_same_v<T, Transform*>) {
    ReadObjectRef(j, [&value](SceneObject* o) {
      value = o ? &o->transform : nullptr;
      return std::string();
    });
  } else if constexpr (std::is_pointer_v<T> && ComponentType<std::remove_pointer_t<T>>) {
    using C = std::remove_pointer_t<T>;
    ReadObjectRef(j, [&value](SceneObject* o) {
      value = o ? o->GetComponent<C>() : nullptr;
      return o && !value ? "expected an object with a " + ComponentTypeName(typeid(C)) + " component" : std::string();
    });
  } else if constexpr (std::is_pointer_v<T> && AssetType<std::remove_const_t<std::remove_pointer_t<T>>>) {
    using A = std::remove_const_t<std::remove_pointer_t<T>>;
    if (IsNull(j)) {
      value = nullptr;
      return;
    }
    const std::string* path = AssetPath(j);
    if (!path) return;
    try {
      value = Content::Load<A>(*path);
    } catch (const std::exception& e) {
      AssetError(e);
    }
  } else if constexpr (NamedEnum<T>) {
    std::vector<std::pair<int, std::string>> table;
    for (auto& [v, n] : EnumNames(T{})) table.emplace_back(static_cast<int>(v), n);
    int raw = static_cast<int>(value);
    ReadEnumName(j, raw, table);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_enum_v<T>) {
    int raw = static_cast<int>(value);
    ReadInto(j, raw);
    value = static_cast<T>(raw);
  } else if constexpr (IsVector<T>::value) {
    size_t count = 0;
    if (!ReadArray(j, count)) return;
    value.clear();
    value.resize(count);
    const size_t outer = field.size();
    for (size_t i = 0; i < count; ++i) {
      field.resize(outer);
      field += '[';
      field += std::to_string(i);
      field += ']';
      Read(Element(j, i), value[i]);
    }
    field.resize(outer);
  } else if constexpr (Described<T> && !std::is_base_of_v<Component, T>) {
    if (!IsObject(j)) return;
    Fields nested(j, *context, objectPath, QualifiedField());
    value.Describe(nested);
    nested.Finish();
  } else {
    ReadInto(j, value);
  }
}

}  // namespace engine
