// The settings' sound, motion and switches pages, through the real menu: what a
// grown-up's taps store, what takes effect at once, what a restart reads back, and
// a hand-edited value that falls back for its key alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "support/GameFixture.h"

namespace tt::test {
namespace {

const std::string kPanel = "Canvas/SettingsDialog/Panel/";

class SettingsTest : public GameFixture {
 protected:
  void Tapped(const std::string& path) {
    RunFor(0.6);
    SceneObject* o = Find(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    Tap(o->position());
  }
  void OpenSettings() {
    Preferences::SetInt("privacy", 1);
    StartGame();
    Tapped("Canvas/SettingsButton");
    RunFor(0.6);
    for (char d : GateNumber()) Tapped(std::string("Canvas/GrownUpGate/Panel/Key") + d);
    RunFor(0.6);
    ASSERT_TRUE(Find("Canvas/SettingsDialog")->activeInHierarchy());
  }
  bool Shown(const std::string& path) {
    SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  Settings* Dialog() { return Find("Canvas/SettingsDialog")->GetComponent<Settings>(); }
  std::string File() {
    std::ifstream f(Preferences::FilePath());
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
};

// The tabs: one page at a time, the first on opening; the first page's controls are
// where the robot and the range tests find them.
TEST_F(SettingsTest, EachTabShowsItsPageAlone) {
  OpenSettings();
  EXPECT_TRUE(Shown(kPanel + "Toggle20"));
  EXPECT_FALSE(Shown(kPanel + "SoundPage"));
  EXPECT_FALSE(Shown(kPanel + "SwitchesPage"));
  Tapped(kPanel + "SoundTab");
  EXPECT_TRUE(Shown(kPanel + "SoundPage/Voice/Mute"));
  EXPECT_FALSE(Shown(kPanel + "Toggle20"));
  EXPECT_FALSE(Shown(kPanel + "Limit30"));
  Tapped(kPanel + "SwitchesTab");
  EXPECT_TRUE(Shown(kPanel + "SwitchesPage/Scan0"));
  EXPECT_FALSE(Shown(kPanel + "SoundPage"));
  Tapped(kPanel + "CloseButton");
  // Opened again, it starts on its first page.
  Tapped("Canvas/SettingsButton");
  RunFor(0.6);
  for (char d : GateNumber()) Tapped(std::string("Canvas/GrownUpGate/Panel/Key") + d);
  EXPECT_TRUE(Shown(kPanel + "Toggle20"));
  EXPECT_FALSE(Shown(kPanel + "SwitchesPage"));
}

// Every choice is in the file at once and in effect at once, and a restart reads
// it all back, the dialog showing it.
TEST_F(SettingsTest, ChoicesAreSavedAtOnceTakeEffectAndAreReadBack) {
  OpenSettings();
  Tapped(kPanel + "SoundTab");
  Tapped(kPanel + "SoundPage/Voice/Mute");
  Tapped(kPanel + "SoundPage/Music/Step2");
  Tapped(kPanel + "SoundPage/Sounds/Step4");
  Tapped(kPanel + "SoundPage/Calm");
  EXPECT_TRUE(AudioMix::Muted(ClipKind::Voice));
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Voice), 0);
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Music), 0.4f);
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Sound), 0.8f);
  EXPECT_TRUE(Motion::Calm());
  const std::vector<std::string> heard = ClipsPlayed();
  for (const char* sample : {"ascending_music", "correct_1"}) {
    EXPECT_NE(std::find(heard.begin(), heard.end(), sample), heard.end())
        << sample << ": a level chosen is heard";
  }
  Tapped(kPanel + "SwitchesTab");
  EXPECT_FALSE(Shown(kPanel + "SwitchesPage/StepTime")) << "a step time only for one switch";
  Tapped(kPanel + "SwitchesPage/Scan1");
  ASSERT_TRUE(Shown(kPanel + "SwitchesPage/StepTime"));
  EXPECT_TRUE(Find(kPanel + "SwitchesPage/StepTime/Step15")->GetComponent<Toggle>()->isOn())
      << "1.5 s unless set";
  Tapped(kPanel + "SwitchesPage/StepTime/Step30");
  const std::string saved = File();
  for (const char* entry : {"\"voiceMuted\": 1", "\"musicVolume\": 40", "\"soundVolume\": 80", "\"calm\": 1",
                            "\"scanning\": 1", "\"scanTenths\": 30"}) {
    EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
  }

  Restart();
  RegisterGameScenes();
  StartGame();
  EXPECT_TRUE(AudioMix::Muted(ClipKind::Voice)) << "read back at start-up";
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Music), 0.4f);
  EXPECT_TRUE(Motion::Calm());
  EXPECT_EQ(SettingsStore::Scanning(), SettingsStore::kScanOneSwitch);
  EXPECT_EQ(SettingsStore::ScanTenths(), 30);
  Tapped("Canvas/SettingsButton");
  RunFor(0.6);
  for (char d : GateNumber()) Tapped(std::string("Canvas/GrownUpGate/Panel/Key") + d);
  Tapped(kPanel + "SoundTab");
  EXPECT_EQ(Find(kPanel + "SoundPage/Voice/Mute")->GetComponent<UIImage>()->sprite,
            Assets::GetSprite("btn_muted"));
  EXPECT_TRUE(Find(kPanel + "SoundPage/Calm")->GetComponent<Toggle>()->isOn());
  // A level chosen turns a muted kind on again; the mute turns it off, keeping the level.
  Tapped(kPanel + "SoundPage/Voice/Step3");
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Voice), 0.6f);
  Tapped(kPanel + "SoundPage/Voice/Mute");
  EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Voice), 0);
  EXPECT_EQ(SettingsStore::Volume(ClipKind::Voice), 60);
}

// A hand-edited file: each value out of its range falls back for its key alone,
// with one line naming the file and the key; the others are read as stored.
TEST_F(SettingsTest, AValueOutOfItsRangeFallsBackForItsKeyAlone) {
  struct Case {
    const char* key;
    int stored;
    int read;  // what the game plays with
  };
  const Case cases[] = {
      {"voiceVolume", 250, 100}, {"soundVolume", -5, 100}, {"musicMuted", 2, 0}, {"calm", 7, 0},
      {"scanning", 3, 0},        {"scanTenths", 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Preferences::Close();
    std::filesystem::remove(prefsDir + "/prefs.json");
    Preferences::Open(prefsDir);
    errors.clear();
    Preferences::SetInt(c.key, c.stored);
    Preferences::SetInt("musicVolume", c.key == std::string("musicVolume") ? c.stored : 30);
    Preferences::Save();
    AllowErrorLine(std::string("holds ") + c.key);
    SettingsStore::Load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Preferences::FilePath()), std::string::npos) << errors[0];
    const int read = std::string(c.key) == "voiceVolume"   ? SettingsStore::Volume(ClipKind::Voice)
                     : std::string(c.key) == "soundVolume" ? SettingsStore::Volume(ClipKind::Sound)
                     : std::string(c.key) == "musicMuted"  ? SettingsStore::Muted(ClipKind::Music)
                     : std::string(c.key) == "calm"        ? SettingsStore::Calm()
                     : std::string(c.key) == "scanning"    ? SettingsStore::Scanning()
                                                           : SettingsStore::ScanTenths();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(SettingsStore::Volume(ClipKind::Music), 30) << "the key beside it is read as stored";
    EXPECT_FLOAT_EQ(AudioMix::Gain(ClipKind::Music), 0.3f) << "a bad mute is not muted";
  }
}

}  // namespace
}  // namespace tt::test
