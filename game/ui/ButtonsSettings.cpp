/*
 * Runs one on/off setting that lives in the preference store, not in the component: showing the
 * toggle reads it, and a tap writes it and then has the game re-read its settings.
 */
#include "game/ui/ButtonsSettings.h"

#include "game/flow/GameManager.h"
#include "platform/assets/Fields.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace game {

namespace {
constexpr int On = 1, Off = 0;

// A key never saved reads as on.
int Stored(const std::string& key) { return engine::PrefsStore::Current().GetInt(key, On); }
}  // namespace

void ButtonsSettings::Describe(engine::Fields& f) {
  f("Title", Title).Required("BackImage", BackImage)("Colors", Colors);
  f.Method("OnClick", [this] { OnClick(); });
  if (!f.reading()) return;
  if (Title != "Vibro" && Title != "Sound" && Title != "Music")
    f.Error("Title must name a setting: \"Vibro\", \"Sound\" or \"Music\", got \"" + Title + "\"");
  // OnEnable and OnClick index colours 0 and 1 without a check, so a shorter list is reported at
  // load.
  if (Colors.size() < 2) f.Error("Colors needs two colours, the one for on and then the one for off");
}

void ButtonsSettings::OnEnable() { BackImage->color = Colors[Stored(Title) == On ? 0 : 1]; }

void ButtonsSettings::OnClick() {
  const bool wasOn = Stored(Title) == On;
  engine::PrefsStore::Current().SetInt(Title, wasOn ? Off : On);
  BackImage->color = Colors[wasOn ? 1 : 0];
  // The new value must be stored before this call, which re-reads it; GameManager::Sound is then
  // current for the test below. That test runs for every toggle, not just "Sound".
  GameManager::CheckSettings();
  if (!GameManager::Sound) SilenceSounds();
}

void ButtonsSettings::SilenceSounds() {
  const engine::AudioSystem* audio = engine::Engine::Current().GetSystem<engine::AudioSystem>();
  // Without an audio system no source can be told apart as music, so all of them are stopped.
  for (engine::AudioSource* source : engine::AudioSource::Live())
    if (!audio || !audio->IsMusic(*source)) source->Stop();
}

}  // namespace game
