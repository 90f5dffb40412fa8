/*
 * Implements the five SDK interfaces with classes that turn each call into an event line through
 * Call and append it to one shared EventLog. Parts owns the log and the five objects, and its
 * seams point at them. Two classes do more than log: the attribution one marks its component as
 * started, and the social network one keeps its init state and visibility callback for later
 * calls.
 */
#include "platform/device/LocalSdks.h"

#include "platform/core/SceneObject.h"
#include "platform/device/AttributionComponent.h"
#include "platform/device/EventLog.h"

namespace engine {

namespace {

using Event = nlohmann::ordered_json;

/// One log line: which SDK, which call, then the call's arguments in order.
Event Call(const char* sdk, const char* call, const Event& arguments = Event::object()) {
  // The ordered JSON type keeps insertion order, so sdk and call lead the line: LevelStarted(3, 1)
  // gives {"sdk":"publisherAnalytics","call":"LevelStarted","level":3,"attempt":1}. An argument
  // named sdk or call would overwrite the leading one.
  Event line{{"sdk", sdk}, {"call", call}};
  for (const auto& [name, value] : arguments.items()) line[name] = value;
  return line;
}

const char* EnvironmentName(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* LogLevelName(AttributionLogLevel level) {
  // Indexed by the level's numeric value without a bounds check, so the names must follow the
  // enum's order and cover all its values.
  constexpr const char* names[] = {"verbose", "debug", "info", "warn", "error", "assert", "suppress"};
  return names[static_cast<int>(level)];
}

class LocalAdMediation : public AdMediationSdk {
 public:
  explicit LocalAdMediation(EventLog& log) : log(log) {}
  void SetSdkKey(const std::string& key) override { log.Append(Call("adMediation", "SetSdkKey", {{"keyLength", key.size()}})); }
  void SetUserId(const std::string& userId) override { log.Append(Call("adMediation", "SetUserId", {{"userId", userId}})); }
  void SetVerboseLogging(bool enabled) override { log.Append(Call("adMediation", "SetVerboseLogging", {{"enabled", enabled}})); }
  void Initialize() override { log.Append(Call("adMediation", "Initialize", {{"adUnits", Event::array()}})); }

 private:
  EventLog& log;
};

class LocalAttribution : public AttributionSdk {
 public:
  explicit LocalAttribution(EventLog& log) : log(log) {}
  void Start(AttributionComponent& component, const AttributionConfig& config) override {
    log.Append(Call("attribution", "Start",
                    {{"object", component.sceneObject().name},
                     {"appTokenLength", config.appToken.size()},
                     {"environment", EnvironmentName(config.environment)},
                     {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                     {"logLevel", LogLevelName(config.logLevel)},
                     {"sendInBackground", config.sendInBackground}}));
    // Comes after the append, so the Start line precedes any that marking the component may lead
    // to.
    component.MarkStarted();
  }

 private:
  EventLog& log;
};

class LocalSocialNetwork : public SocialNetworkSdk {
 public:
  LocalSocialNetwork(EventLog& log, bool initSucceeds) : log(log), initSucceeds(initSucceeds) {}
  bool IsInitialized() const override {
    // Even this query leaves a line; a const method can write it because log is a reference.
    log.Append(Call("socialNetwork", "IsInitialized", {{"result", initialized}}));
    return initialized;
  }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override {
    log.Append(Call("socialNetwork", "Init", {{"succeeds", initSucceeds}}));
    // Kept even when initialisation is set to fail, so ShowGame works after either outcome.
    hideGame = std::move(onHideGame);
    // Set before the callback runs, so an IsInitialized call made inside it sees the outcome. The
    // callback runs before Init returns, on failure as well.
    initialized = initSucceeds;
    if (onInitComplete) onInitComplete();
  }
  void ActivateApp() override { log.Append(Call("socialNetwork", "ActivateApp")); }
  void ShowGame(bool isGameShown) {
    // Empty before Init, or when Init was given no callback; calling an empty std::function would
    // throw.
    if (hideGame) hideGame(isGameShown);
  }

 private:
  EventLog& log;
  bool initSucceeds;
  bool initialized = false;
  std::function<void(bool)> hideGame;
};

class LocalGeneralAnalytics : public GeneralAnalyticsSdk {
 public:
  explicit LocalGeneralAnalytics(EventLog& log) : log(log) {}
  void Initialize() override { log.Append(Call("generalAnalytics", "Initialize")); }

 private:
  EventLog& log;
};

class LocalPublisherAnalytics : public PublisherAnalyticsSdk {
 public:
  explicit LocalPublisherAnalytics(EventLog& log) : log(log) {}
  void GameStarted() override { log.Append(Call("publisherAnalytics", "GameStarted")); }
  void LevelStarted(int level, int attempt) override {
    log.Append(Call("publisherAnalytics", "LevelStarted", {{"level", level}, {"attempt", attempt}}));
  }
  void LevelCompleted(int level, int attempt, std::optional<std::string> missionType) override {
    Event arguments{{"level", level}, {"attempt", attempt}};
    // Without a mission type the key is left out of the line, not written as null.
    if (missionType) arguments["missionType"] = *missionType;
    log.Append(Call("publisherAnalytics", "LevelCompleted", arguments));
  }

 private:
  EventLog& log;
};

}  // namespace

// Members are built in declaration order and destroyed in reverse, so the log must stay first: the
// five objects hold references to it. The seams hold addresses of members, so a Parts must stay
// where it was made; LocalSdks keeps it on the heap for that.
struct LocalSdks::Parts {
  Parts(const std::filesystem::path& dataDir, const LocalSdksOptions& options)
      : log(dataDir / EventFileName),
        adMediation(log),
        attribution(log),
        socialNetwork(log, options.socialNetworkInitSucceeds),
        generalAnalytics(log),
        publisherAnalytics(log),
        seams{&adMediation, &attribution, &socialNetwork, &generalAnalytics, &publisherAnalytics} {}
  EventLog log;
  LocalAdMediation adMediation;
  LocalAttribution attribution;
  LocalSocialNetwork socialNetwork;
  LocalGeneralAnalytics generalAnalytics;
  LocalPublisherAnalytics publisherAnalytics;
  Sdks seams;
};

LocalSdks::LocalSdks(const std::filesystem::path& dataDir, LocalSdksOptions options)
    : parts(std::make_unique<Parts>(dataDir, options)) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
LocalSdks::~LocalSdks() = default;

const Sdks& LocalSdks::seams() const { return parts->seams; }

void LocalSdks::SocialNetworkShowsGame(bool isGameShown) { parts->socialNetwork.ShowGame(isGameShown); }

const std::filesystem::path& LocalSdks::eventFile() const { return parts->log.file(); }

}  // namespace engine
