#pragma once
// What the content checker adds for this game: the files and table entries the game reaches by
// computing them. The play scene's level loader reaches "LevelData/LevelData N" for every level up
// to MaxLevel and "Levels/Level N S" for every stage of each; the layouts hand levels to their
// zombies, the labs hand levels to the friends the pool makes, the rank field lengthens the
// friends' line. Each of those indices must fall inside its table, with the entry set, and the
// values the game trusts (a chest in every layout, brains for the rank, an idle distance beyond
// the stop distance) must hold. Every issue names the file, object path and field to change.
//
// Layouts and friend templates are seen while the checker builds the templates, which it does
// before the scenes; the play scene then checks what it computes against what was seen.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Content.h"

namespace game {

class Friend;
class LevelLoader;

class GameContentCheck : public engine::ContentRules {
 public:
  /// Movement and game data values.
  void Loaded(const std::string& resourcePath, const engine::DataAsset& asset,
              std::vector<engine::ContentIssue>& issues) override;
  /// Layouts, friend templates and scenes with a level loader.
  void Built(const std::string& resourcePath, const std::vector<engine::SceneObject*>& tops,
             std::vector<engine::ContentIssue>& issues) override;

 private:
  /// A friend template's tables, as built.
  struct FriendTables {
    std::string file, object, gunObject, capsObject;
    std::vector<bool> friendsData, characterHolders, gunsData, gunHolders, caps;
    bool hasGun = false, hasCaps = false;
  };
  /// The friend and gun levels one lab hands out, with the lab's object path.
  struct LabLevels {
    std::string lab;
    std::vector<std::pair<int, int>> levels;
  };

  void CheckLayout(const std::string& resourcePath, engine::SceneObject& root, std::vector<engine::ContentIssue>& issues);
  void CheckPlayScene(const std::string& file, engine::SceneObject& loaderObject, const std::vector<engine::SceneObject*>& tops,
                      std::vector<engine::ContentIssue>& issues);
  void CheckLevels(const std::string& file, const LevelLoader& loader, std::vector<engine::ContentIssue>& issues);
  void CheckProperties(const std::string& file, const LevelLoader& loader, const std::vector<engine::SceneObject*>& tops,
                       std::vector<engine::ContentIssue>& issues);
  void CheckFriends(const std::string& file, const std::vector<LabLevels>& labs, const std::vector<engine::SceneObject*>& tops,
                    std::vector<engine::ContentIssue>& issues);

  /// Friend templates by resource path.
  std::map<std::string, FriendTables> friends;
  /// Layouts built without a problem.
  std::set<std::string> layouts;
};

}  // namespace game
