// The settings window from its content template: opening from the start screen's settings button,
// the toggles' colours and stored switches, what a flip does at once (haptic, silencing), and the
// show and hide routines with the look captured at the first opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/ui/ButtonsSettings.h"
#include "game/ui/WindowSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/device/Haptics.h"
#include "platform/device/RecordingHaptics.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

using game::ButtonsSettings;
using game::GameManager;
using game::WindowSettings;

// One sixtieth of a second, the time that the first step of the show routine takes when the window
// is opened between frames.
constexpr float Frame = 1.0f / 60.0f;

// The settings button binds the window's OpenWindow with itself as the argument, as the start
// screen's does.
const char* Fixture = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceWidth": 1080}], "children": [
    {"name": "Settings Button", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [110, -110], "sizeDelta": [120, 120]},
      {"type": "Image"},
      {"type": "ButtonExtra", "onClickEvent": [
        {"object": "UI/Settings Window", "component": "WindowSettings", "method": "OpenWindow", "argument": "UI/Settings Button"}]}]},
    {"template": "Prefabs/UI/SettingsWindow", "name": "Settings Window"}]},
  {"name": "Speaker", "components": [{"type": "AudioSource"}]}]})";

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The same check for colours. The message names the component, since all four share one line of
// code.
void ExpectNear(glm::vec4 a, glm::vec4 b, float tolerance = 1e-4f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

class WindowSettingsTest : public ::testing::Test {
 protected:
  // The recorder stands in for the device's haptics, and the statics are reset so that switches
  // flipped by an earlier test do not leak into this one.
  void SetUp() override {
    engine::Haptics::Install(&haptics);
    GameManager::ResetStatics();
  }
  // Takes the recorder out again before the fixture is destroyed; otherwise the haptics would keep
  // a pointer to a member that no longer exists.
  void TearDown() override {
    GameManager::ResetStatics();
    engine::Haptics::Install(nullptr);
  }
  // The game manager's creation reads the switches before anything else runs.
  void Load() {
    // Stored switches are read here, so a test that wants a certain value has to write it to the
    // prefs before calling Load.
    GameManager::CheckSettings();
    game.Load(Fixture);
    game.Step();
  }
  // Opens through a real tap, so the button's binding is exercised and the window receives the
  // button that it will shrink.
  void Open() {
    game.Tap("UI/Settings Button");
    game.Step();
  }
  void Tap(const std::string& path) {
    game.Tap(path);
    game.Step();
  }
  // Used by the tests after opening, when the window has registered itself as the instance. A test
  // that needs the window earlier finds it by its path.
  WindowSettings& Window() { return *WindowSettings::instance; }
  engine::SceneObject& Object(const std::string& path) { return *game.scene().Find(path); }
  // The title is at once the toggle's object name under the window and its key in the prefs, which
  // lets one string drive a whole table row.
  ButtonsSettings& Toggle(const std::string& title) {
    return *Object("UI/Settings Window/" + title).GetComponent<ButtonsSettings>();
  }
  glm::vec3 ButtonScale() { return Object("UI/Settings Button").transform.localScale; }

  engine::RecordingHaptics haptics;
  test::TestGame game;
};

TEST_F(WindowSettingsTest, TogglesShowTheirStoredSwitchAndFlipIt) {
  struct Case {
    const char* title;
    // Points at the static itself rather than holding a copy, so the row sees the value change
    // after the load and after each tap.
    const bool* flag;
    bool stored;  // whether a value is stored before the window opens
    int value;
  };
  // A switch with nothing stored counts as on. The stored values are 0 and 2, and both must read
  // as off, so a test for "not zero" would fail the rows with 2.
  const std::vector<Case> cases = {
      {"Vibro", &GameManager::Vibro, false, 0}, {"Sound", &GameManager::Sound, false, 0},
      {"Music", &GameManager::Music, false, 0}, {"Vibro", &GameManager::Vibro, true, 2},
      {"Sound", &GameManager::Sound, true, 2},  {"Music", &GameManager::Music, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + (c.stored ? " stored " + std::to_string(c.value) : " not stored"));
    engine::PrefsStore& prefs = engine::PrefsStore::Current();
    // Removes what an earlier row may have left under the same key, and does so before Load, which
    // reads the switches.
    prefs.DeleteKey(c.title);
    if (c.stored) prefs.SetInt(c.title, c.value);
    Load();
    Open();
    ButtonsSettings& toggle = Toggle(c.title);
    // Holds only because every stored row uses a value that means off. A row storing 1 would need
    // its own expected state.
    const bool on = !c.stored;
    EXPECT_EQ(*c.flag, on);
    // Colour 0 is the look of a switch that is on and colour 1 of one that is off, the reverse of
    // the numbers kept in the prefs.
    EXPECT_EQ(toggle.BackImage->color, toggle.Colors[on ? 0 : 1]);
    // Waits until the toggles have reached their places, so the tap lands on a button that is at
    // rest.
    game.RunFor(Window().ShowTime);
    Tap("UI/Settings Window/" + std::string(c.title));
    // The default of -1 tells a key that was never written from a stored 0. Flipping a switch that
    // was on writes 0, and flipping one that was off writes 1, even where a 2 was stored before.
    EXPECT_EQ(prefs.GetInt(c.title, -1), on ? 0 : 1);
    EXPECT_EQ(toggle.BackImage->color, toggle.Colors[on ? 1 : 0]);
    EXPECT_EQ(*c.flag, !on);
    // The second tap has to bring flag, colour and stored value back together, which shows that a
    // flip works in both directions.
    Tap("UI/Settings Window/" + std::string(c.title));
    EXPECT_EQ(prefs.GetInt(c.title, -1), on ? 1 : 0);
    EXPECT_EQ(toggle.BackImage->color, toggle.Colors[on ? 0 : 1]);
    EXPECT_EQ(*c.flag, on);
    prefs.DeleteKey(c.title);
  }
}

TEST_F(WindowSettingsTest, SwitchingVibrationOnGivesTheSoftImpactOnly) {
  Load();
  Open();
  game.RunFor(Window().ShowTime);
  // Nothing is stored, so vibration starts on and this first tap switches it off. The second tap
  // switches it on and must add exactly one impact to an empty record.
  Tap("UI/Settings Window/Vibro");
  EXPECT_TRUE(haptics.played().empty()) << "switching off vibrates nothing";
  Tap("UI/Settings Window/Vibro");
  EXPECT_EQ(haptics.played(), std::vector<engine::HapticType>{engine::HapticType::SoftImpact});
}

TEST_F(WindowSettingsTest, SoundOffSilencesWhatPlaysButNotTheMusic) {
  Load();
  // 5000 samples at 1000 a second last five seconds, so the clip does not run out by itself before
  // the switch is tapped.
  engine::AudioClip clip("Long", 1000, 1, std::vector<std::int16_t>(5000, 1000));
  auto& speaker = *Object("Speaker").GetComponent<engine::AudioSource>();
  speaker.clip = &clip;
  speaker.Play();
  // The speaker plays a clip and a one-shot together, so it only counts as silent once both have
  // stopped.
  speaker.PlayOneShot(&clip);
  // The fixture has no music player, so the test starts the audio system's own music source by
  // hand. It uses the same clip as the speaker, which leaves the source as the only difference
  // between what stops and what goes on.
  engine::AudioSource& music = game.engine().GetSystem<engine::AudioSystem>()->music();
  music.clip = &clip;
  music.Play();
  Open();
  game.RunFor(Window().ShowTime);
  ASSERT_TRUE(speaker.isPlaying());
  game.Tap("UI/Settings Window/Sound");
  game.Step();
  EXPECT_FALSE(GameManager::Sound);
  EXPECT_FALSE(speaker.isPlaying()) << "the clip and the one-shot stop in the frame of the tap";
  EXPECT_TRUE(music.isPlaying());
  Tap("UI/Settings Window/Sound");
  EXPECT_TRUE(GameManager::Sound);
  EXPECT_FALSE(speaker.isPlaying()) << "switching back on restarts nothing";
}

TEST_F(WindowSettingsTest, OpeningFliesTheTogglesOutAndShrinksTheSettingsButton) {
  Load();
  // Looked up by path because the window has not been opened yet, and the instance is only checked
  // after the opening.
  auto& window = *Object("UI/Settings Window").GetComponent<WindowSettings>();
  EXPECT_FALSE(window.sceneObject().activeSelf());
  // Called between frames, the first step runs at once on the last frame's time.
  window.OpenWindow(&Object("UI/Settings Button"));
  EXPECT_EQ(WindowSettings::instance, &window);
  EXPECT_TRUE(window.sceneObject().activeSelf());
  EXPECT_EQ(window.buttonSettingsGO, &Object("UI/Settings Button"));
  ASSERT_EQ(window.startPositions.size(), window.Buttons.size());
  ASSERT_EQ(window.Buttons.size(), 3u);
  const glm::vec4 authored = window.backColor;
  EXPECT_GT(authored.a, 0);

  const float f = Frame / window.ShowTime;
  // Two curves drive the opening. The clamped one moves the toggles, fades the back and shrinks
  // the settings button; the other sets the toggles' size and is not clamped, so a curve that
  // overshoots 1 may make them briefly larger than normal.
  const float a = engine::Clamp01(window.MainAC.Evaluate(f)), b = window.ButtonsAC.Evaluate(f);
  for (size_t i = 0; i < window.Buttons.size(); ++i) {
    ExpectNear(window.Buttons[i]->localScale, glm::vec3(b));
    // The places are scaled by the curve, so the toggles fly out from the window's origin: at a =
    // 0.25 each one is a quarter of the way to its place.
    ExpectNear(window.Buttons[i]->localPosition, window.startPositions[i] * a);
  }
  ExpectNear(window.BackImage->color, {authored.r, authored.g, authored.b, authored.a * a});
  ExpectNear(ButtonScale(), glm::vec3(1 - a));

  // Together with the step taken at opening this runs one frame past the end, so the final values
  // can be compared exactly.
  game.RunFor(window.ShowTime);
  for (size_t i = 0; i < window.Buttons.size(); ++i) {
    EXPECT_EQ(window.Buttons[i]->localScale, glm::vec3(1));
    EXPECT_EQ(window.Buttons[i]->localPosition, window.startPositions[i]);
  }
  EXPECT_EQ(window.BackImage->color, authored);
  EXPECT_EQ(ButtonScale(), glm::vec3(0));
}

TEST_F(WindowSettingsTest, ClosingPutsEverythingBackAndLaterOpeningsReuseTheFirstLook) {
  Load();
  Open();
  WindowSettings& window = Window();
  // Copies, not references, so the later openings are held against the first look even if the
  // window changed its own record.
  const std::vector<glm::vec3> places = window.startPositions;
  const glm::vec4 authored = window.backColor;
  // The closed state has the toggles at full size in their places, but the back's alpha at 0. A
  // window that took its look anew at each opening would therefore fade to an invisible back.
  auto expectClosed = [&] {
    EXPECT_FALSE(window.sceneObject().activeSelf());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(window.Buttons[i]->localPosition, places[i]);
      EXPECT_EQ(window.Buttons[i]->localScale, glm::vec3(1));
    }
    EXPECT_EQ(window.BackImage->color.a, 0);
    EXPECT_EQ(ButtonScale(), glm::vec3(1));
  };
  game.RunFor(window.ShowTime);
  Tap("UI/Settings Window/Close");
  game.RunFor(window.HideTime);
  expectClosed();

  // Closed while it is still flying out: both routines run on, and the hide ends it.
  Open();
  game.RunFor(window.ShowTime / 2);
  window.CloseWindow();
  // Long enough for the unfinished half of the show and the whole hide to run out, so a show
  // routine that outlasted the hide would be caught undoing the closed state.
  game.RunFor(window.ShowTime + window.HideTime);
  expectClosed();

  // A later opening flies to the first opening's places and fades to its colour, not to what
  // the close left behind.
  Open();
  // The third opening, coming after both a normal close and an interrupted one, must still end at
  // the places and colour recorded the first time.
  game.RunFor(window.ShowTime);
  for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(window.Buttons[i]->localPosition, places[i]);
  EXPECT_EQ(window.BackImage->color, authored);
  EXPECT_EQ(ButtonScale(), glm::vec3(0));
}

}  // namespace
