// Every content file broken in turn, in every way an author or a disk can break it: a required
// member dropped, an optional one dropped, a member of the wrong type, a number no field can hold,
// a reference to a file that is not there, a template that includes itself, a file cut short; a
// sound with a bad header, an impossible channel count, cut short or gone. The checker and a
// headless start each read the broken folder and must name the file, object path and field of
// every fault, exit with the content code and never crash.
//
// The mutation sites are picked by walking each file's JSON (the first member of the first
// component, the first required member, the first number, the first reference), and whether a
// dropped member is an error comes from the game's own field tables. Each kind of mutation is
// applied to every file at once in one folder: each file is checked on its own, so every fault
// must still be reported, and a folder of one kind costs one run of each program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "platform/assets/Content.h"
#include "tests/e2e/RunGame.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// One fault the runs must report: a line of their output that starts with prefix and holds part.
struct Expected {
  std::string file, prefix, part;
};

/// One kind of mutation over the whole folder: the new bytes of each changed file (nullopt:
/// deleted) and what the runs must say. clean: the runs must report nothing but these lines.
struct Batch {
  std::string kind;
  std::map<std::string, std::optional<std::string>> files;
  std::vector<Expected> expected;
  bool onlyExpectedLines = false;
  /// The start's exit code: the content code, or the settings code for the settings file.
  int startCode = 1;
};

std::string Prefix(const std::string& rel, const std::string& object, const std::string& field) {
  std::string text = "assets/" + rel;
  if (!object.empty()) text += ": object \"" + object + "\"";
  return text + ": field \"" + field;
}

/// A member of a component or data asset, found by walking a file.
struct Site {
  std::string object, owner, member;
  json* holder = nullptr;  // the component or data object holding member
  std::string Field() const { return owner + "." + member; }
};

// The members a component type's field table marks required (none for data assets).
bool IsRequired(const Site& site) {
  static std::map<std::string, std::vector<std::string>> tables;
  auto [table, added] = tables.try_emplace(site.owner);
  if (added)
    if (const auto* entry = engine::ComponentTypes::Find(site.owner)) {
      std::vector<std::string> names;
      engine::Fields list(names, &table->second);
      entry->create()->Describe(list);
    }
  return std::find(table->second.begin(), table->second.end(), site.member) != table->second.end();
}

/// The members a file authors, in walk order: every component member of its plain objects (and
/// of named instances' children), or a data asset's members.
std::vector<Site> MembersOf(json& doc) {
  std::vector<Site> sites;
  std::function<void(json&, const std::string&)> walk = [&](json& node, const std::string& parent) {
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) return;
    const std::string path = parent.empty() ? node["name"].get<std::string>() : parent + "/" + node["name"].get<std::string>();
    if (!node.contains("template") && node.contains("components") && node["components"].is_array())
      for (json& c : node["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string())
          for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type") sites.push_back({path, c["type"], it.key(), &c});
    if (node.contains("children") && node["children"].is_array())
      for (json& child : node["children"]) walk(child, path);
  };
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
    for (json& top : doc["objects"]) walk(top, "");
  } else if (doc.is_object() && doc.contains("root")) {
    walk(doc["root"], "");
  } else if (doc.is_object() && doc.contains("type") && doc["type"].is_string()) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "type") sites.push_back({"", doc["type"], it.key(), &doc});
  }
  return sites;
}

json WrongType(const json& value) {
  if (value.is_string() || value.is_null()) return 12345;
  return "wrong";
}

class BrokenContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::RegisterContentTypes();
    source = engine::Content::DefaultAssetsDir();
    root = test::TempDir("zedfield-broken");
    for (const auto& entry : fs::recursive_directory_iterator(source))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), source).generic_string());
    std::sort(files.begin(), files.end());
  }
  void TearDown() override { fs::remove_all(root); }

  bool IsResource(const std::string& path) const {
    return fs::is_regular_file(source / (path + ".json")) || fs::is_regular_file(source / (path + ".wav"));
  }
  json Parsed(const std::string& rel) const { return json::parse(e2e::ReadAll(source / rel)); }
  static bool IsJson(const std::string& rel) { return rel.size() > 5 && rel.substr(rel.size() - 5) == ".json"; }
  static bool IsSound(const std::string& rel) { return rel.size() > 4 && rel.substr(rel.size() - 4) == ".wav"; }
  static bool IsTemplate(const std::string& rel) { return rel.rfind("Prefabs/", 0) == 0 || rel.rfind("Levels/", 0) == 0; }
  static bool IsContent(const std::string& rel) { return IsJson(rel) && rel != "settings.json"; }
  static std::string Resource(const std::string& rel) { return rel.substr(0, rel.rfind('.')); }

  // The batches: one per kind of mutation, each over every file it applies to.
  std::vector<Batch> Batches() {
    Batch required{"required member dropped"}, optional{"optional member dropped"}, wrongType{"wrong type"},
        outOfRange{"number out of range"}, missing{"missing referenced file"}, cycle{"template includes itself"},
        truncated{"file cut short"}, settings{"settings cut short"};
    optional.onlyExpectedLines = true;
    settings.startCode = 2;
    for (const std::string& rel : files) {
      const std::string at = "assets/" + rel;
      if (IsSound(rel)) {
        const std::string bytes = e2e::ReadAll(source / rel);
        const std::string sound = at + ": expected a 16-bit PCM WAV sound: ";
        std::string header = bytes, channels = bytes;
        header.replace(0, 4, "RIFX");
        channels[22] = 9;  // the format chunk's channel count in the header the sound tools write
        wrongType.files[rel] = header;
        wrongType.expected.push_back({rel, sound, "not a RIFF/WAVE file"});
        outOfRange.files[rel] = channels;
        outOfRange.expected.push_back({rel, sound, "expected 1 or 2 channels"});
        truncated.files[rel] = bytes.substr(0, bytes.size() / 2);
        truncated.expected.push_back({rel, sound, "a chunk runs past the end of the file"});
        // Gone from a folder whose references are intact: the referencing files still name it.
        cycle.files[rel] = std::nullopt;
        cycle.expected.push_back({rel, sound, "cannot open the file"});
        continue;
      }
      if (!IsJson(rel)) continue;
      const std::string bytes = e2e::ReadAll(source / rel);
      // The settings are read before anything else: a batch of their own.
      Batch& cut = IsContent(rel) ? truncated : settings;
      cut.files[rel] = bytes.substr(0, bytes.size() / 2);
      cut.expected.push_back({rel, IsContent(rel) ? at : "", IsContent(rel) ? "not valid JSON" : rel});
      if (!IsContent(rel)) continue;

      if (rel == "Scenes/scenes.json") {
        json list = Parsed(rel);
        const std::string scene = list[0];
        list[0] = 12345;
        wrongType.files[rel] = list.dump(1);
        wrongType.expected.push_back({rel, at, "expected a list of scene resource paths"});
        list[0] = scene + " Missing";
        missing.files[rel] = list.dump(1);
        missing.expected.push_back({rel, "assets/" + scene + " Missing.json", "no such file"});
        continue;
      }

      {
        json doc = Parsed(rel);
        auto sites = MembersOf(doc);
        auto found = std::find_if(sites.begin(), sites.end(), IsRequired);
        if (found != sites.end()) {
          found->holder->erase(found->member);
          required.files[rel] = doc.dump(1);
          required.expected.push_back({rel, Prefix(rel, found->object, found->Field()) + "\": ", "required, but not set"});
        }
      }
      {
        json doc = Parsed(rel);
        auto sites = MembersOf(doc);
        auto found = std::find_if(sites.begin(), sites.end(), [](const Site& s) { return !IsRequired(s); });
        if (found != sites.end()) {
          // Leaving it out is no fault by the field tables; the game's own rules may still ask
          // for the value, and then they must name this very field.
          optional.expected.push_back({rel, Prefix(rel, found->object, found->Field()) + "\": ", ""});
          found->holder->erase(found->member);
          optional.files[rel] = doc.dump(1);
        }
      }
      {
        json doc = Parsed(rel);
        auto sites = MembersOf(doc);
        if (!sites.empty()) {
          Site& s = sites.front();
          (*s.holder)[s.member] = WrongType((*s.holder)[s.member]);
          wrongType.files[rel] = doc.dump(1);
          wrongType.expected.push_back({rel, Prefix(rel, s.object, s.Field()), "expected"});
        }
      }
      {
        json doc = Parsed(rel);
        for (Site& s : MembersOf(doc)) {
          json& value = (*s.holder)[s.member];
          json* number = value.is_number()                                            ? &value
                         : value.is_array() && !value.empty() && value[0].is_number() ? &value[0]
                                                                                      : nullptr;
          if (!number) continue;
          // 1e39 is beyond a float and is no 32-bit whole number either.
          *number = 1e39;
          outOfRange.files[rel] = doc.dump(1);
          outOfRange.expected.push_back({rel, Prefix(rel, s.object, s.Field()), "1e+39"});
          break;
        }
      }
      {
        json doc = Parsed(rel);
        for (Site& s : MembersOf(doc)) {
          json& value = (*s.holder)[s.member];
          json* ref = value.is_string()                                            ? &value
                      : value.is_array() && !value.empty() && value[0].is_string() ? &value[0]
                                                                                   : nullptr;
          if (!ref || !IsResource(ref->get<std::string>())) continue;
          const std::string gone = ref->get<std::string>() + " Missing";
          *ref = gone;
          missing.files[rel] = doc.dump(1);
          missing.expected.push_back({rel, Prefix(rel, s.object, s.Field()), "could not be loaded"});
          missing.expected.push_back({rel, "assets/" + gone, ""});
          break;
        }
      }
      if (IsTemplate(rel)) {
        json doc = Parsed(rel);
        json& top = doc["root"];
        if (!top.contains("template")) {
          top["children"].push_back({{"template", Resource(rel)}, {"name", "Cycle"}});
          cycle.files[rel] = doc.dump(1);
          cycle.expected.push_back(
              {rel, "assets/" + rel + ": object \"" + top["name"].get<std::string>() + "/Cycle\": field \"template\"",
               "the template includes itself"});
        }
      }
    }
    return {required, optional, wrongType, outOfRange, missing, cycle, truncated, settings};
  }

  // A folder of links to the game's files, with the batch's files changed or left out.
  fs::path Folder(const Batch& batch, size_t index) {
    fs::path assets = root / ("batch" + std::to_string(index)) / "assets";
    for (const std::string& rel : files) {
      fs::path target = assets / rel;
      fs::create_directories(target.parent_path());
      auto change = batch.files.find(rel);
      if (change == batch.files.end())
        fs::create_symlink(source / rel, target);
      else if (change->second)
        std::ofstream(target, std::ios::binary | std::ios::trunc) << *change->second;
    }
    return assets;
  }

  fs::path source, root;
  std::vector<std::string> files;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST_F(BrokenContentTest, EveryFileBrokenEveryWayIsNamedAndNeverCrashes) {
  const std::vector<Batch> batches = Batches();
  struct Run {
    size_t batch;
    const char* what;
    pid_t pid;
    fs::path output;
  };
  // Every run at once: each is one process reading its own folder.
  std::vector<Run> runs;
  for (size_t i = 0; i < batches.size(); ++i) {
    const fs::path assets = Folder(batches[i], i);
    setenv("ZEDFIELD_ASSETS", assets.c_str(), 1);
    const fs::path dir = assets.parent_path();
    const std::vector<std::pair<const char*, std::vector<std::string>>> programs = {
        {"--check-content", {"--check-content"}},
        {"headless start", {"--headless", "--frames", "5", "--data-dir", (dir / "data").string()}}};
    for (const auto& [what, args] : programs) {
      fs::path output = dir / (std::string(what) + ".txt");
      runs.push_back({i, what, e2e::Start(args, output), output});
    }
  }
  unsetenv("ZEDFIELD_ASSETS");

  for (const Run& run : runs) {
    const Batch& batch = batches[run.batch];
    SCOPED_TRACE(batch.kind + ", " + run.what);
    ASSERT_GT(run.pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    const std::string output = e2e::ReadAll(run.output);
    const std::vector<std::string> lines = Lines(output);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << output;
    for (const char* crash : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
      EXPECT_EQ(output.find(crash), std::string::npos) << output;

    bool anyIssue = false;
    for (const std::string& line : lines) {
      if (line.rfind("assets/", 0) != 0) continue;
      anyIssue = true;
      if (!batch.onlyExpectedLines) continue;
      EXPECT_TRUE(std::any_of(batch.expected.begin(), batch.expected.end(),
                              [&](const Expected& e) { return line.rfind(e.prefix, 0) == 0; }))
          << "a fault no mutation made: " << line;
    }
    const int code = std::string(run.what) == "--check-content" ? 1 : batch.startCode;
    EXPECT_EQ(WEXITSTATUS(status), batch.onlyExpectedLines && !anyIssue ? 0 : code) << output;
    if (batch.onlyExpectedLines) continue;
    for (const Expected& e : batch.expected) {
      EXPECT_TRUE(
          std::any_of(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.rfind(e.prefix, 0) == 0 && l.find(e.part) != std::string::npos; }))
          << e.file << ": expected a line starting \"" << e.prefix << "\" with \"" << e.part << "\"";
    }
  }
  // Every file of the folder was broken at least once.
  for (const std::string& rel : files)
    EXPECT_TRUE(std::any_of(batches.begin(), batches.end(), [&](const Batch& b) { return b.files.count(rel) > 0; })) << rel;
}

}  // namespace
