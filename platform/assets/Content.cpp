/*
 * Turns JSON files into data assets, object templates and scenes, and checks a whole assets folder
 * for mistakes. Registries map the names used in content to creators and loaders, and a cache
 * keeps parsed files and the assets made from them. A build creates objects and reads their
 * members, binds deferred references, runs the required-field checks and only then activates
 * anything. Mistakes are gathered as issues along the way and thrown together as one ContentError,
 * after the objects built so far are removed.
 */
#include "platform/assets/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/assets/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

// Maps between content names and C++ types in both directions, filled by the Add methods. Adding a
// name again replaces its entry.
struct Registry {
  /// Looked up for every component built.
  std::unordered_map<std::string, ComponentTypes::Entry> components;
  std::map<std::type_index, std::string> componentNames;
  std::map<std::string, std::function<const DataAsset*(const std::string&)>> dataLoaders;
  std::map<std::type_index, std::string> dataNames;
  // Keyed by extension with its leading dot, the form in which CheckFiles looks it up.
  std::map<std::string, std::function<void(const std::string&)>> fileChecks;
  std::map<std::string, SceneSettings::Loader> sceneSettings;
  // When left empty, CheckAll uses a plain ContentRules.
  std::function<std::unique_ptr<ContentRules>()> rules;
};
// Created on first use, so an Add that runs during another file's static initialisation finds it
// ready.
Registry& registry() {
  static Registry r;
  return r;
}

// An asset is cached under its C++ type and resource path; a lookup names the path without
// copying it.
struct AssetKey {
  std::type_index type;
  std::string path;
};
struct AssetKeyView {
  std::type_index type;
  std::string_view path;
};
// Both key forms must hash alike, or a lookup by view would miss an entry stored by owning key;
// the second overload therefore forwards to the first.
struct AssetKeyHash {
  using is_transparent = void;
  size_t operator()(const AssetKeyView& k) const {
    return std::hash<std::type_index>{}(k.type) * 31 + std::hash<std::string_view>{}(k.path);
  }
  size_t operator()(const AssetKey& k) const { return (*this)(AssetKeyView{k.type, k.path}); }
};
struct AssetKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.type == b.type && std::string_view(a.path) == std::string_view(b.path);
  }
};

// Built assets may point into the parsed files, as ObjectTemplate::root does, so a file's JSON has
// to outlive them. An unordered_map does not move its elements when others are inserted, which
// keeps references returned by Json valid while more files load.
struct Cache {
  std::filesystem::path assetsDir;
  std::unordered_map<std::string, json> files;
  std::unordered_map<AssetKey, std::shared_ptr<const void>, AssetKeyHash, AssetKeyEqual> assets;
};
Cache& cache() {
  static Cache c;
  return c;
}

const std::vector<std::string> ObjectKeys = {"name",     "tag",   "layer",      "active",  "position",
                                             "rotation", "scale", "components", "children"};
const std::vector<std::string> InstanceKeys = {"template", "name",  "tag",       "layer",      "active",  "position",
                                               "rotation", "scale", "overrides", "components", "children"};
// There is no "children" here: an override changes an object the template already has and adds
// nothing below it.
const std::vector<std::string> OverrideKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components"};

// Deeper content than this is a mistake, never a design; the limits keep a build from running out
// of stack.
constexpr size_t MaxTemplateNesting = 16;
constexpr int MaxObjectDepth = 100;

}  // namespace

// ---- registries ----

void ComponentTypes::Add(const std::string& name, const std::type_info& type, ComponentTraits traits,
                         std::function<std::unique_ptr<Component>()> create) {
  registry().components[name] = {name, traits, std::move(create)};
  registry().componentNames[type] = name;
}

const ComponentTypes::Entry* ComponentTypes::Find(const std::string& name) {
  auto it = registry().components.find(name);
  return it == registry().components.end() ? nullptr : &it->second;
}

std::string ComponentTypes::NameOf(const std::type_info& type) {
  auto it = registry().componentNames.find(type);
  // An unregistered type falls back to the compiler's own name for it, so messages still have
  // something to show.
  return it == registry().componentNames.end() ? type.name() : it->second;
}

std::string ComponentTypeName(const std::type_info& type) { return ComponentTypes::NameOf(type); }

void DataAssetTypes::Add(const std::string& name, const std::type_info& type,
                         std::function<const DataAsset*(const std::string&)> load) {
  registry().dataLoaders[name] = std::move(load);
  registry().dataNames[type] = name;
}

std::string DataAssetTypes::NameOf(const std::type_info& type) {
  auto it = registry().dataNames.find(type);
  return it == registry().dataNames.end() ? type.name() : it->second;
}

void Content::CheckFilesWith(const std::string& extension, std::function<void(const std::string&)> check) {
  registry().fileChecks[extension] = std::move(check);
}

void Content::CheckWith(std::function<std::unique_ptr<ContentRules>()> make) { registry().rules = std::move(make); }

// Loads a data asset whose C++ type the caller does not know: the file's own "type" member picks
// the registered loader. A missing or unknown type throws before any loader runs.
const DataAsset* DataAssetTypes::LoadAny(const std::string& path) {
  const json& j = Content::Json(path);
  std::string file = Content::DisplayName(path);
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    throw ContentError(ContentIssue{file, "", "type", "expected the data asset's type name, such as \"GameData\""});
  auto it = registry().dataLoaders.find(j["type"].get<std::string>());
  if (it == registry().dataLoaders.end())
    throw ContentError(ContentIssue{file, "", "type", "unknown data asset type " + j["type"].dump()});
  return it->second(path);
}

void SceneSettings::Add(const std::string& member, Loader load) { registry().sceneSettings[member] = std::move(load); }

const SceneSettings::Loader* SceneSettings::Find(const std::string& member) {
  auto it = registry().sceneSettings.find(member);
  return it == registry().sceneSettings.end() ? nullptr : &it->second;
}

std::string SceneSettings::Names() {
  // "objects" is put in by hand because BuildSceneObjects reads it itself instead of looking it up
  // in the registry.
  std::string names = "\"objects\"";
  for (const auto& entry : registry().sceneSettings) names += ", \"" + entry.first + "\"";
  return names;
}

// ---- paths, files, cache ----

std::filesystem::path Content::DefaultAssetsDir() {
  // The environment variable, when set, takes precedence over ZF_ASSETS_DIR.
  if (const char* env = std::getenv("ZEDFIELD_ASSETS")) return env;
  return ZF_ASSETS_DIR;
}

void Content::Open(const std::filesystem::path& assetsDir) {
  // Cached entries are keyed by resource path alone, so without this the previous folder's content
  // would answer for the new one.
  Close();
  cache().assetsDir = assetsDir;
}

void Content::Close() {
  // Assets go first because templates point into the parsed files. References from Json and
  // pointers from Cached or Store must not be used after this call.
  cache().assets.clear();
  cache().files.clear();
}

const std::filesystem::path& Content::AssetsDir() { return cache().assetsDir; }

std::filesystem::path Content::FileOf(const std::string& resourcePath, const char* extension) {
  return cache().assetsDir / (resourcePath + extension);
}

bool Content::Exists(const std::string& resourcePath, const char* extension) {
  // Content handed in through Provide counts as existing without a file on disk. The error-code
  // overload below turns a failed query into false instead of an exception.
  if (cache().files.count(resourcePath)) return true;
  std::error_code error;
  return std::filesystem::is_regular_file(FileOf(resourcePath, extension), error);
}

std::string Content::DisplayName(const std::string& resourcePath, const char* extension) {
  return "assets/" + resourcePath + extension;
}

const json& Content::Json(const std::string& resourcePath) {
  auto& files = cache().files;
  if (auto it = files.find(resourcePath); it != files.end()) return it->second;
  std::string file = DisplayName(resourcePath);
  // A resource path names a file inside the assets folder, never outside it.
  if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath.front() == '/')
    throw ContentError(ContentIssue{file, "", "", "not a resource path inside the assets folder"});
  std::ifstream in(FileOf(resourcePath), std::ios::binary);
  if (!in) throw ContentError(ContentIssue{file, "", "", "no such file (resource path \"" + resourcePath + "\")"});
  std::string text;
  // The last read usually comes up short and fails although it delivered bytes, so the loop also
  // tests gcount. A file of 20000 bytes gives 16384, then a failed read with 3616 that are still
  // appended, then 0, which ends it.
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
  // Parsing happens before the insert, so text that fails to parse leaves no entry and is read
  // again on the next call.
  return files.emplace(resourcePath, ParseContentJson(text, file)).first->second;
}

// Puts content under a path as if its file had been read, so Json answers from memory. Template
// pointers already obtained for this path end here, since their root pointed into the JSON being
// replaced.
void Content::Provide(const std::string& resourcePath, json content) {
  cache().files[resourcePath] = std::move(content);
  // Anything built from the old text is stale.
  std::erase_if(cache().assets, [&](const auto& entry) { return entry.first.path == resourcePath; });
}

// Null means nothing is cached under this exact type; the same path may be cached as another type.
const void* Content::Cached(const std::type_info& type, const std::string& path) {
  auto it = cache().assets.find(AssetKeyView{type, path});
  return it == cache().assets.end() ? nullptr : it->second.get();
}

const void* Content::Store(const std::type_info& type, const std::string& path, std::shared_ptr<const void> asset) {
  // Taken before the move below empties the pointer. The cache's shared pointer keeps the returned
  // object alive until the entry is replaced or dropped.
  const void* raw = asset.get();
  cache().assets.insert_or_assign(AssetKey{type, path}, std::move(asset));
  return raw;
}

// Fills an asset and reports its faults together. Only content that is not an object throws at
// once, since it has no fields to read; a wrong "type" is noted and the fields are still read, so
// one error can list both.
void Content::ReadDataAsset(DataAsset& asset, const std::string& resourcePath, const std::type_info& type) {
  const json& j = Json(resourcePath);
  std::string file = DisplayName(resourcePath);
  std::string typeName = DataAssetTypes::NameOf(type);
  std::vector<ContentIssue> issues;
  if (!j.is_object()) throw ContentError(ContentIssue{file, "", "", "expected a JSON object with the asset's fields"});
  if (!j.contains("type") || j["type"] != typeName)
    issues.push_back({file, "", "type",
                      "expected \"" + typeName + "\" (the asset is used as one), got " +
                          (j.contains("type") ? j["type"].dump() : std::string("nothing"))});
  asset.resourcePath = resourcePath;
  BuildContext context(file, issues);
  Fields fields(j, context, "", typeName, {"type"});
  asset.Describe(fields);
  fields.Finish();
  // These can run right away because no instance override can fill a field later, unlike in a
  // template build, where the checks wait for ContentBuilder::Finish.
  context.RunRequiredChecks();
  if (!issues.empty()) throw ContentError(std::move(issues));
}

// ---- scenes list ----

namespace {
// The parsed list comes from the cache, but its shape is verified on every call, so callers may
// treat each entry as a string.
const json& SceneList() {
  const json& list = Content::Json("Scenes/scenes");
  if (!list.is_array() || std::any_of(list.begin(), list.end(), [](const json& e) { return !e.is_string(); }))
    throw ContentError(ContentIssue{"assets/Scenes/scenes.json", "", "", "expected a list of scene resource paths"});
  return list;
}
}  // namespace

std::string Content::ScenePath(int index) {
  const json& list = SceneList();
  // Tested before the range, so an empty list gets a message about the list and not about the
  // index.
  if (list.empty())
    throw ContentError(
        ContentIssue{"assets/Scenes/scenes.json", "", "", "expected at least one scene (scene 0 is the one the game opens)"});
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw ContentError(
        ContentIssue{"assets/Scenes/scenes.json", "", "",
                     "no scene with index " + std::to_string(index) + " (it lists " + std::to_string(list.size()) + ")"});
  return list[static_cast<size_t>(index)].get<std::string>();
}

// Gives the first match when a path is listed twice, and -1 when it is not listed.
int Content::SceneIndexOf(const std::string& resourcePath) {
  const json& list = SceneList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == resourcePath) return static_cast<int>(i);
  return -1;
}

int Content::SceneCount() { return static_cast<int>(SceneList().size()); }

// ---- building objects ----

SceneObject* BuildContext::Resolve(const std::string& path) const {
  // A template has a single root and its paths start below it, with "." for the root itself. Until
  // BuildTemplate has put the root in tops, nothing resolves.
  if (isTemplate) {
    if (tops.empty()) return nullptr;
    if (path == ".") return tops.front();
    Transform* t = tops.front()->transform.Find(path);
    return t ? &t->sceneObject() : nullptr;
  }
  // In a scene the first segment picks a top-level object and the rest is searched below it:
  // "Yard/Gate" looks for "Gate" under "Yard". Top-level names may repeat, so a "Yard" without a
  // "Gate" does not end the search; the next one is tried.
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (SceneObject* top : tops) {
    if (top->name != first) continue;
    if (slash == std::string::npos) return top;
    if (Transform* t = top->transform.Find(path.substr(slash + 1))) return &t->sceneObject();
  }
  return nullptr;
}

// Carries out one build: a scene or a template, with every template nested inside it. The nested
// builds share its required checks, template chain and depth, so they must all go through the same
// builder. Finish comes last, after the outermost context has bound its references.
struct ContentBuilder {
  Scene& scene;
  /// Required-field checks of every file this build reads; Finish runs them.
  std::vector<RequiredCheck> required;
  /// The templates being built, outermost first.
  std::vector<std::string> templateChain;
  // Counts across template borders too, because a nested template's objects are built by the same
  // builder.
  int depth = 0;

  /// Runs the required-field checks, once every binding and override is in place.
  void Finish() {
    // Moved out first, so a second Finish does not repeat the checks. The contexts of nested
    // templates are gone by now, so a check must not hold on to the BuildContext it was made with.
    auto list = std::move(required);
    required.clear();
    for (auto& r : list) r.check();
  }

  static std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // Reports unknown members without stopping the build, so a misspelled key does not hide the
  // problems after it.
  void CheckKeys(const json& node, const std::vector<std::string>& allowed, BuildContext& ctx, const std::string& path) {
    for (auto it = node.begin(); it != node.end(); ++it)
      if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
        ctx.Issue(path, it.key(), "unknown object member (expected one of: " + JoinKeys(allowed) + ")");
  }
  static std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (auto& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
  }

  // The object-level members shared by plain objects, instances and overrides.
  void ApplyObjectMembers(const json& node, SceneObject& object, BuildContext& ctx, const std::string& path) {
    // Serves new objects and overrides alike, because each value starts from what the object
    // already has: an override that gives only "position" leaves layer 5 at 5. Unknown members are
    // left to CheckKeys, whose lists also hold members that are not read here.
    Fields f(node, ctx, path, "");
    // A member that is wrong is reported and leaves its value as it was.
    int layer = object.layer;
    bool active = object.activeSelf();
    Transform& t = object.transform;
    f("name", object.name)("tag", object.tag)("layer", layer)("active", active);
    f("position", t.localPosition)("rotation", t.localRotation)("scale", t.localScale);
    if (layer < 0 || layer > 31) {
      ctx.Issue(path, "layer", "expected a physics layer from 0 to 31, got " + std::to_string(layer));
      // Lets the build go on and find further problems; the recorded issue still makes the whole
      // build fail.
      layer = 0;
    }
    object.layer = layer;
    // The authored flag wins in both directions. No hook runs here: Awake waits until every
    // reference of the build is bound, and an object left inactive wakes when first activated.
    object.SetActiveUnawoken(active);
  }

  // A bad entry is reported and skipped while the others are still built, so a single run can show
  // several mistakes in one list.
  void AddComponents(const json& list, SceneObject& object, BuildContext& ctx, const std::string& path) {
    if (!list.is_array()) return ctx.Issue(path, "components", "expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      auto where = [i] { return "components[" + std::to_string(i) + "]"; };
      auto typeMember = c.find("type");
      if (typeMember == c.end() || !typeMember->is_string()) {
        ctx.Issue(path, where(), "expected a component {\"type\": name, fields...}");
        continue;
      }
      const std::string& type = typeMember->get_ref<const std::string&>();
      const ComponentTypes::Entry* entry = ComponentTypes::Find(type);
      if (!entry) {
        ctx.Issue(path, where(), "unknown component type \"" + type + "\"");
        continue;
      }
      // The component joins its object before its fields are read, so Describe runs on a component
      // that already has an owner. Its hooks wait for the activation after the build.
      Component& component = object.AddComponentUnawoken(entry->create(), entry->traits);
      ReadComponent(c, component, type, ctx, path);
    }
  }

  // Reads over the component's present values, which lets ApplyOverrides use it on a component
  // that a template has already filled.
  void ReadComponent(const json& c, Component& component, const std::string& type, BuildContext& ctx, const std::string& path) {
    Fields f(c, ctx, path, type, {"type"});
    bool enabled = component.enabled();
    f("enabled", enabled);
    component.Describe(f);
    f.Finish();
    if (!enabled) component.SetEnabled(false);
  }

  void AddChildren(const json& list, SceneObject& object, BuildContext& ctx, const std::string& path) {
    if (!list.is_array()) return ctx.Issue(path, "children", "expected a list of objects");
    for (const json& child : list) Build(child, ctx, &object.transform, path);
  }

  // Every object passes through here, nested ones included, so this is the one place where depth
  // is counted. Objects at depths 0 to 99 are built; one below those is refused.
  SceneObject* Build(const json& node, BuildContext& ctx, Transform* parent, const std::string& parentPath) {
    if (depth >= MaxObjectDepth) {
      ctx.Issue(parentPath, "children", "objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
      return nullptr;
    }
    ++depth;
    SceneObject* built = BuildAt(node, ctx, parent, parentPath);
    // BuildAt has several early returns, so the count is restored here and not at each of them.
    --depth;
    return built;
  }

  // Null means that no object came of this node and that an issue says why; the caller carries on
  // with the siblings.
  SceneObject* BuildAt(const json& node, BuildContext& ctx, Transform* parent, const std::string& parentPath) {
    if (!node.is_object()) {
      ctx.Issue(parentPath, "", "expected an object {\"name\": ..., ...}");
      return nullptr;
    }
    // Comes before the name test because an instance may omit its name and keep that of the
    // template's root.
    if (node.contains("template")) return BuildInstance(node, ctx, parent, parentPath);
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) {
      ctx.Issue(parentPath, "name", "every object needs a \"name\" text");
      return nullptr;
    }
    const std::string& objectName = name->get_ref<const std::string&>();
    std::string path = Join(parentPath, objectName);
    CheckKeys(node, ObjectKeys, ctx, path);
    // Created before its components and children are read, since both need the object or its
    // transform to attach to.
    SceneObject& object = scene.CreateObject(objectName, parent);
    ApplyObjectMembers(node, object, ctx, path);
    if (auto components = node.find("components"); components != node.end()) AddComponents(*components, object, ctx, path);
    if (auto children = node.find("children"); children != node.end()) AddChildren(*children, object, ctx, path);
    return &object;
  }

  SceneObject* BuildInstance(const json& node, BuildContext& ctx, Transform* parent, const std::string& parentPath) {
    std::string shownName = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    if (!node["template"].is_string()) {
      ctx.Issue(Join(parentPath, shownName), "template", "expected a template resource path");
      return nullptr;
    }
    std::string templatePath = node["template"];
    // Names the place in messages while there is no root yet; the template's path stands in when
    // the instance has no name.
    std::string at = Join(parentPath, shownName.empty() ? templatePath : shownName);
    const ObjectTemplate* tmpl = nullptr;
    try {
      tmpl = Content::Load<ObjectTemplate>(templatePath);
    } catch (const ContentError& e) {
      // The template's own issues keep the file they belong to, and the one added after them tells
      // where it was used.
      for (auto& issue : e.issues()) ctx.issues.push_back(issue);
      ctx.Issue(at, "template", "the template could not be loaded");
      return nullptr;
    }
    // The chain holds the templates still under construction, not all those used so far, so two
    // instances side by side are no cycle. If A includes B and B includes A, the chain is A, B
    // when A comes up again, and the message reads "A -> B -> A".
    bool cycle = std::find(templateChain.begin(), templateChain.end(), templatePath) != templateChain.end();
    if (cycle || templateChain.size() >= MaxTemplateNesting) {
      std::string chain;
      for (auto& t : templateChain) chain += t + " -> ";
      ctx.Issue(at, "template",
                (cycle ? "the template includes itself: "
                       : "templates nested deeper than " + std::to_string(MaxTemplateNesting) + ": ") +
                    chain + templatePath);
      return nullptr;
    }
    // The template binds its own references before the instance changes anything, so its paths use
    // the names written in its file even when the instance renames the root.
    SceneObject* root = BuildTemplate(*tmpl, parent, ctx.issues);
    if (!root) return nullptr;
    std::string path = Join(parentPath, shownName.empty() ? root->name : shownName);
    CheckKeys(node, InstanceKeys, ctx, path);
    // The order decides which value wins: the template's, then the instance's members, then the
    // overrides, so an override at "." beats a member written on the instance. Added components
    // and children come last, which keeps them out of reach of the overrides.
    ApplyObjectMembers(node, *root, ctx, path);
    if (node.contains("overrides")) ApplyOverrides(node["overrides"], *root, ctx, path);
    if (node.contains("components")) AddComponents(node["components"], *root, ctx, path);
    if (node.contains("children")) AddChildren(node["children"], *root, ctx, path);
    return root;
  }

  void ApplyOverrides(const json& overrides, SceneObject& root, BuildContext& ctx, const std::string& path) {
    if (!overrides.is_object()) return ctx.Issue(path, "overrides", "expected {\"path below the instance\": {members...}}");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      std::string below = it.key();
      // Paths are looked up one at a time, after the earlier overrides have been applied, so a
      // path must use the names as those left them.
      Transform* target = below == "." || below.empty() ? &root.transform : root.transform.Find(below);
      std::string targetPath = below == "." || below.empty() ? path : Join(path, below);
      if (!target) {
        ctx.Issue(path, "overrides", "the template has no object at \"" + below + "\"");
        continue;
      }
      const json& members = it.value();
      if (!members.is_object()) {
        ctx.Issue(targetPath, "overrides", "expected an object of members to override");
        continue;
      }
      CheckKeys(members, OverrideKeys, ctx, targetPath);
      SceneObject& object = target->sceneObject();
      ApplyObjectMembers(members, object, ctx, targetPath);
      if (!members.contains("components")) continue;
      const json& components = members["components"];
      if (!components.is_object()) {
        ctx.Issue(targetPath, "components", "expected {\"ComponentType\": {fields...}}");
        continue;
      }
      for (auto c = components.begin(); c != components.end(); ++c) {
        Component* found = nullptr;
        // The first component of the type takes the override when the object has several. typeid
        // on the dereferenced pointer gives the concrete type, which NameOf turns into the name
        // used in content.
        for (auto& owned : object.Components())
          if (ComponentTypes::NameOf(typeid(*owned)) == c.key()) {
            found = owned.get();
            break;
          }
        if (!found) {
          ctx.Issue(targetPath, c.key(), "the object has no " + c.key() + " component to override");
          continue;
        }
        if (!c.value().is_object()) {
          ctx.Issue(targetPath, c.key(), "expected an object of fields");
          continue;
        }
        ReadComponent(c.value(), *found, c.key(), ctx, targetPath);
      }
    }
  }

  // Builds under a context of its own, so that messages name the template's file, but adds to the
  // caller's issues. The required checks are only collected: an instance may still supply a
  // missing field through its overrides.
  SceneObject* BuildTemplate(const ObjectTemplate& tmpl, Transform* parent, std::vector<ContentIssue>& issues) {
    BuildContext ctx(Content::DisplayName(tmpl.path()), issues, &required);
    ctx.isTemplate = true;
    templateChain.push_back(tmpl.path());
    SceneObject* root = Build(*tmpl.root, ctx, parent, "");
    templateChain.pop_back();
    if (!root) return nullptr;
    // Has to come before BindDeferred, because Resolve finds nothing in a template while tops is
    // empty.
    ctx.tops.push_back(root);
    ctx.BindDeferred();
    return root;
  }
};

// ---- templates ----

std::unique_ptr<ObjectTemplate> ObjectTemplate::LoadAsset(const std::string& resourcePath) {
  // Checks only the outer shape, in which "root" must be the sole member. Mistakes inside the root
  // come out when the template is built.
  const json& j = Content::Json(resourcePath);
  if (!j.is_object() || !j.contains("root") || !j["root"].is_object() || j.size() != 1)
    throw ContentError(
        ContentIssue{Content::DisplayName(resourcePath), "", "root", "expected {\"root\": {the template's object}}"});
  auto t = std::make_unique<ObjectTemplate>();
  t->resourcePath = resourcePath;
  // Points into the cached JSON instead of copying it. Close and Provide drop this asset along
  // with that JSON, so the pointer must not be kept beyond the template.
  t->root = &j["root"];
  return t;
}

namespace {
// The root's authored vector, or zero when it is not three floats; building the template
// reports what is wrong with it.
glm::vec3 RootVector(const json& root, const char* member) {
  auto it = root.find(member);
  if (it == root.end() || !it->is_array() || it->size() != 3) return glm::vec3(0);
  glm::vec3 v(0);
  for (int i = 0; i < 3; ++i) {
    const json& n = (*it)[static_cast<size_t>(i)];
    if (!n.is_number()) return glm::vec3(0);
    double d = n.get<double>();
    // A finite double can still be too large for a float: 1e39 gives the zero vector instead of an
    // out-of-range cast.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return glm::vec3(0);
    v[i] = static_cast<float>(d);
  }
  return v;
}
}  // namespace

glm::vec3 ObjectTemplate::position() const { return RootVector(*root, "position"); }

glm::quat ObjectTemplate::rotation() const { return EulerDegrees(RootVector(*root, "rotation")); }

namespace {
// Either returns an active object or throws and leaves none behind. The whole template is built,
// bound and checked before place runs, and place runs before activation, so Awake already sees the
// final position.
SceneObject& BuildAndActivate(const ObjectTemplate& tmpl, Transform* parent, const std::function<void(SceneObject&)>& place) {
  Scene& scene = Engine::Current().scene();
  std::vector<ContentIssue> issues;
  ContentBuilder builder{scene};
  SceneObject* root = builder.BuildTemplate(tmpl, parent, issues);
  // Comes before the test of issues because the required checks can add to them.
  builder.Finish();
  if (!issues.empty()) {
    // Nothing has been activated yet, so the object goes without having been woken. The root is
    // null when the template's top object could not be built.
    if (root) scene.Destroy(*root);
    throw ContentError(std::move(issues));
  }
  place(*root);
  scene.Activate(*root);
  return *root;
}
}  // namespace

// The given position and rotation replace those authored on the root; its scale stays as written.
// The overload without them keeps all three.
SceneObject& Instantiate(const ObjectTemplate& tmpl, glm::vec3 position, glm::quat rotation, Transform* parent) {
  return BuildAndActivate(tmpl, parent, [&](SceneObject& o) { o.transform.SetPositionAndRotation(position, rotation); });
}

SceneObject& Instantiate(const ObjectTemplate& tmpl, Transform* parent) {
  return BuildAndActivate(tmpl, parent, [](SceneObject&) {});
}

// ---- scenes ----

namespace {
/// Builds a scene file's objects and reads its settings; settings gets what puts each in force.
/// Returns the top-level objects built.
std::vector<SceneObject*> BuildSceneObjects(const std::string& resourcePath, Scene& scene, std::vector<ContentIssue>& issues,
                                            std::vector<std::function<void()>>& settings) {
  const json& j = Content::Json(resourcePath);
  std::string file = Content::DisplayName(resourcePath);
  // Without a list of objects there is nothing to build, so this is the one mistake that ends the
  // read early.
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    issues.push_back({file, "", "objects", "expected {\"objects\": [the scene's top-level objects]}"});
    return {};
  }
  for (const auto& [member, value] : j.items()) {
    if (member == "objects") continue;
    const SceneSettings::Loader* load = SceneSettings::Find(member);
    if (!load) {
      issues.push_back({file, "", member, "not a scene member (expected one of " + SceneSettings::Names() + ")"});
      continue;
    }
    if (!value.is_string()) {
      issues.push_back({file, "", member, "expected a resource path, got " + value.dump()});
      continue;
    }
    try {
      // The file is loaded now but put in force later by the caller, so a scene that fails does
      // not change the current settings.
      settings.push_back((*load)(value.get<std::string>()));
    } catch (const ContentError& e) {
      issues.insert(issues.end(), e.issues().begin(), e.issues().end());
    }
  }
  ContentBuilder builder{scene};
  BuildContext ctx(file, issues, &builder.required);
  // Objects that could not be built are left out of tops, so callers get no null entries.
  for (const json& node : j["objects"])
    if (SceneObject* o = builder.Build(node, ctx, nullptr, "")) ctx.tops.push_back(o);
  // Waits until all top-level objects exist, so a reference may point to one that stands later in
  // the file.
  ctx.BindDeferred();
  builder.Finish();
  return ctx.tops;
}
}  // namespace

void Content::BuildScene(const std::string& resourcePath, Scene& scene) {
  std::vector<ContentIssue> issues;
  std::vector<std::function<void()>> settings;
  BuildSceneObjects(resourcePath, scene, issues, settings);
  if (!issues.empty()) {
    // Removes everything in the scene, so a failed build leaves it empty and not half built.
    scene.Clear();
    throw ContentError(std::move(issues));
  }
  // Settings take effect before activation, so the first Awake already runs under them.
  for (auto& apply : settings) apply();
  // Awake and OnEnable for the whole scene at once, in execution order.
  scene.ActivateAll();
}

// ---- the checker ----

namespace {
// Runs fn, keeping the issues of a ContentError it throws.
template <class Fn>
void Collect(std::vector<ContentIssue>& issues, Fn fn) {
  // Only ContentError is kept as issues; any other exception passes through and ends the whole
  // check. Issues that fn added to the list itself before throwing stay there.
  try {
    fn();
  } catch (const ContentError& e) {
    issues.insert(issues.end(), e.issues().begin(), e.issues().end());
  }
}

// Every file under the assets folder as resource path and extension, sorted.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;  // resource path, extension
  // This form throws when the folder is missing, so callers test is_directory first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // Lexically: a linked file keeps the resource path of where it is linked, not of its target.
    std::string rel = entry.path().lexically_relative(dir).replace_extension().generic_string();
    files.emplace_back(rel, entry.path().extension().string());
  }
  // Directory order is unspecified; sorting makes the checks visit the files in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

// Hashes the folder's absolute path with each file's path, size and write time. No file is opened,
// so it stays cheap, but an edit that keeps both size and time goes unnoticed. A missing folder
// gives the hash of its path alone.
std::string Content::Fingerprint() {
  const auto& dir = AssetsDir();
  std::error_code error;
  std::string listing = std::filesystem::absolute(dir, error).string();
  if (std::filesystem::is_directory(dir, error))
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
      if (!entry.is_regular_file(error)) continue;
      listing += "\n" + entry.path().lexically_relative(dir).generic_string() + " " + std::to_string(entry.file_size(error)) +
                 " " + std::to_string(entry.last_write_time(error).time_since_epoch().count());
    }
  // Sixteen hex digits and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(listing));
  return hex;
}

// Covers what needs no object built: the scene list, the scene files it names and the registered
// checks by extension. Files whose extension has no check are passed over.
std::vector<ContentIssue> Content::CheckFiles() {
  const auto& dir = AssetsDir();
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) return {{"assets/", "", "", "no assets folder at " + dir.string()}};
  std::vector<ContentIssue> issues;
  Collect(issues, [&] {
    // Scene 0 is asked for even from an empty list: the game opens it first.
    for (int i = 0; i < std::max(SceneCount(), 1); ++i) (void)Json(ScenePath(i));
  });
  for (auto& [path, extension] : FilesIn(dir)) {
    auto check = registry().fileChecks.find(extension);
    if (check != registry().fileChecks.end()) Collect(issues, [&] { check->second(path); });
  }
  return issues;
}

// Checks every file by really loading or building it. Data assets come first, then templates, then
// scenes, so the rules have seen the data before they are shown any object. A failure in one file
// is collected and the next file still gets its turn.
std::vector<ContentIssue> Content::CheckAll() {
  std::vector<ContentIssue> issues = CheckFiles();
  std::error_code error;
  if (!std::filesystem::is_directory(AssetsDir(), error)) return issues;
  std::vector<std::string> scenes, templates, data;
  for (auto& [rel, extension] : FilesIn(AssetsDir())) {
    // The scene list and the settings file are neither data assets nor objects, so the loaders
    // below would reject them.
    if (extension != ".json" || rel == "Scenes/scenes" || rel == "settings") continue;
    // A file directly in the assets folder has no slash, so its whole name is compared and it
    // counts as data.
    std::string top = rel.substr(0, rel.find('/'));
    if (top == "Scenes")
      scenes.push_back(rel);
    else if (top == "Prefabs" || top == "Levels")
      templates.push_back(rel);
    else
      data.push_back(rel);
  }
  std::unique_ptr<ContentRules> rules = registry().rules ? registry().rules() : std::make_unique<ContentRules>();
  for (auto& path : data)
    Collect(issues, [&] {
      if (const DataAsset* asset = DataAssetTypes::LoadAny(path)) rules->Loaded(path, *asset, issues);
    });
  for (auto& path : templates)
    Collect(issues, [&] {
      // Each template gets a scene of its own that is never activated, so no Awake runs. The scene
      // ends with this step, so rules must not keep pointers to the objects they are shown.
      Scene scratch;
      std::vector<ContentIssue> found;
      ContentBuilder builder{scratch};
      SceneObject* root = builder.BuildTemplate(*Load<ObjectTemplate>(path), nullptr, found);
      builder.Finish();
      // Thrown before the rules run, so they only get to see objects that were built without an
      // issue.
      if (!found.empty()) throw ContentError(std::move(found));
      rules->Built(path, {root}, issues);
    });
  for (auto& path : scenes)
    Collect(issues, [&] {
      Scene scratch;
      std::vector<ContentIssue> found;
      // Filled so that broken settings files are reported, but never applied: checking does not
      // change what is in force.
      std::vector<std::function<void()>> settings;
      std::vector<SceneObject*> tops = BuildSceneObjects(path, scratch, found, settings);
      if (!found.empty()) throw ContentError(std::move(found));
      rules->Built(path, tops, issues);
    });
  // Runs after all files, including those that failed, so a rule can compare what it gathered
  // across them.
  Collect(issues, [&] { rules->Finish(issues); });
  // The same broken template can be reached from many places; report each problem once.
  std::vector<ContentIssue> unique;
  // Compares issues by their full text; the first occurrence stays in its place, so the order of
  // the report is kept.
  std::set<std::string> seen;
  for (auto& i : issues)
    if (seen.insert(i.Text()).second) unique.push_back(i);
  return unique;
}

}  // namespace engine
