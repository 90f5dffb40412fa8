#pragma once
// Authored content: resource paths under assets/, the JSON cache, scenes, templates and assets.
//
// A resource path names a file under the assets folder without its extension:
// "LevelData/LevelData 3" -> assets/LevelData/LevelData 3.json. Scenes are listed by index in
// assets/Scenes/scenes.json. Every problem found is a ContentError naming file, object and field.
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/Fields.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

/// An object template ("Prefabs/Zombie"): a JSON tree instantiated into the scene.
class ObjectTemplate {
 public:
  static std::unique_ptr<ObjectTemplate> LoadAsset(const std::string& resourcePath);
  const std::string& path() const { return resourcePath; }
  /// The root's authored local position and rotation.
  glm::vec3 position() const;
  glm::quat rotation() const;

 private:
  std::string resourcePath;
  const nlohmann::json* root = nullptr;
  friend struct ContentBuilder;
  friend SceneObject& Instantiate(const ObjectTemplate&, glm::vec3, glm::quat, Transform*);
  friend SceneObject& Instantiate(const ObjectTemplate&, Transform*);
};

/// Builds a template into the current scene at a world position and rotation, under parent
/// (nullptr: at the root), and runs Awake and OnEnable of its components.
SceneObject& Instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position, glm::quat rotation,
                         Transform* parent = nullptr);
/// The same with the template's own local pose under parent.
SceneObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);

/// Component types content can name.
class ComponentTypes {
 public:
  template <class T>
  static void Register(const std::string& name) {
    Add(name, typeid(T), SceneObject::TraitsOf<T>(), [] { return std::make_unique<T>(); });
  }
  struct Entry {
    std::string name;
    ComponentTraits traits;
    std::function<std::unique_ptr<Component>()> create;
  };
  static const Entry* Find(const std::string& name);
  static std::string NameOf(const std::type_info& type);

 private:
  static void Add(const std::string& name, const std::type_info& type, ComponentTraits traits,
                  std::function<std::unique_ptr<Component>()> create);
};

/// Data asset types, named by the "type" member of their files.
class DataAssetTypes {
 public:
  template <class T>
  static void Register(const std::string& name) {
    Add(name, typeid(T), [](const std::string& path) -> const DataAsset* {
      const T* asset = Content::Load<T>(path);
      if constexpr (std::is_base_of_v<DataAsset, T>)
        return asset;
      else
        return nullptr;
    });
  }
  static std::string NameOf(const std::type_info& type);
  /// Loads the data file at path as whatever type it declares; the asset when it is a DataAsset.
  static const DataAsset* LoadAny(const std::string& path);

 private:
  static void Add(const std::string& name, const std::type_info& type, std::function<const DataAsset*(const std::string&)> load);
};

/// Rules over what content computes, beyond what each file says on its own (tables long enough
/// for the indices a game hands out, files named by computed paths). The checker makes one
/// object per run and shows it everything it loads and builds; the rules add the issues they find.
class ContentRules {
 public:
  virtual ~ContentRules() = default;
  /// A data asset the checker loaded without a problem.
  virtual void Loaded(const std::string& /*resourcePath*/, const DataAsset& /*asset*/, std::vector<ContentIssue>& /*issues*/) {}
  /// A scene or template the checker built without a problem: its top objects (a template has
  /// one), every reference bound, nothing awake. They are gone once this returns.
  virtual void Built(const std::string& /*resourcePath*/, const std::vector<SceneObject*>& /*tops*/,
                     std::vector<ContentIssue>& /*issues*/) {}
  /// After everything was loaded and built.
  virtual void Finish(std::vector<ContentIssue>& /*issues*/) {}
};

/// Members of a scene file besides "objects": each names a data asset that loading the scene puts
/// in force once every object is built, before any Awake ("physicsLayers": "Physics/Layers"). A
/// subsystem registers its member with the asset's type and what putting it in force does.
class SceneSettings {
 public:
  template <class T>
  static void Register(const std::string& member, std::function<void(const T&)> apply) {
    Add(member, [apply = std::move(apply)](const std::string& path) -> std::function<void()> {
      const T* asset = Content::Load<T>(path);
      return [apply, asset] { apply(*asset); };
    });
  }
  /// Reads a setting's asset (a broken one throws ContentError) and returns what puts it in force.
  using Loader = std::function<std::function<void()>(const std::string& resourcePath)>;
  /// The loader of a member, or nullptr when no subsystem registered it.
  static const Loader* Find(const std::string& member);
  /// The registered members, for messages.
  static std::string Names();

 private:
  static void Add(const std::string& member, Loader load);
};

namespace Content {

/// The assets folder of this build.
std::filesystem::path DefaultAssetsDir();
void Open(const std::filesystem::path& assetsDir);
/// Drops every cached file and asset.
void Close();
const std::filesystem::path& AssetsDir();

/// The file behind a resource path, relative form for messages: "assets/Data/GameData.json".
std::string DisplayName(const std::string& resourcePath, const char* extension = ".json");
std::filesystem::path FileOf(const std::string& resourcePath, const char* extension = ".json");
/// The parsed JSON of a resource path, cached.
const nlohmann::json& Json(const std::string& resourcePath);
/// Supplies the JSON of a resource path from memory (test fixtures); it wins over any file.
void Provide(const std::string& resourcePath, nlohmann::json content);

std::string ScenePath(int index);
int SceneIndexOf(const std::string& resourcePath);
int SceneCount();

/// Builds a scene file into scene and runs Awake and OnEnable of everything in it.
void BuildScene(const std::string& resourcePath, Scene& scene);

/// Loads (once) and returns the asset at a resource path.
template <class T>
const T* Load(const std::string& resourcePath);

/// What a start looks at before it builds anything: the scene list with its scene files, and
/// every file with a check for its extension (a sound's header); returns every issue found.
std::vector<ContentIssue> CheckFiles();
/// CheckFiles, and every scene, template and data asset loaded; returns every issue found.
std::vector<ContentIssue> CheckAll();
/// How CheckAll checks the files of an extension (".wav") other than JSON: check gets the
/// resource path and throws ContentError when the file is unusable.
void CheckFilesWith(const std::string& extension, std::function<void(const std::string&)> check);
/// The rules CheckAll applies besides each file's own checks: make gives a fresh set per run.
void CheckWith(std::function<std::unique_ptr<ContentRules>()> make);
/// A text that changes whenever a file of the assets folder is added, removed, resized or
/// rewritten (or the folder moves): what a check of unchanged content can be keyed by.
std::string Fingerprint();
/// Whether the assets folder has a file for the resource path.
bool Exists(const std::string& resourcePath, const char* extension = ".json");

// Cache plumbing for Load.
const void* Cached(const std::type_info& type, const std::string& path);
const void* Store(const std::type_info& type, const std::string& path, std::shared_ptr<const void> asset);
void ReadDataAsset(DataAsset& asset, const std::string& resourcePath, const std::type_info& type);

}  // namespace Content

template <class T>
const T* Content::Load(const std::string& resourcePath) {
  if (const void* hit = Cached(typeid(T), resourcePath)) return static_cast<const T*>(hit);
  std::shared_ptr<T> asset;
  if constexpr (std::is_base_of_v<DataAsset, T>) {
    asset = std::make_shared<T>();
    ReadDataAsset(*asset, resourcePath, typeid(T));
  } else {
    asset = std::shared_ptr<T>(T::LoadAsset(resourcePath));
  }
  return static_cast<const T*>(Store(typeid(T), resourcePath, std::move(asset)));
}

}  // namespace engine
