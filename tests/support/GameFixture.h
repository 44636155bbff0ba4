#pragma once
// Tests of the game's own scenes: the real assets and catalogue, the game's scene
// registry, a fresh game state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/Game.h"
#include "app/Launcher.h"
#include "core/KeyAccess.h"
#include "core/MenuController.h"
#include "core/NumberWords.h"
#include "core/PlayTime.h"
#include "core/ProgressbarScript.h"
#include "core/StaticArrays.h"
#include "narration/AudioObject.h"
#include "narration/Data.h"
#include "platform/Assets.h"
#include "platform/Random.h"
#include "scenes/Scenes.h"
#include "support/GameHarness.h"

namespace tt::test {

class GameFixture : public GameHarness {
 protected:
  // The number the open grown-ups' gate asks for, read as a parent reads it: from its words.
  std::string GateNumber() {
    const std::string words = Find("Canvas/GrownUpGate/Panel/Words")->GetComponent<UIText>()->text;
    return std::to_string(NumberFromWords(words));
  }
  void SetUp() override {
    GameHarness::SetUp();
    Application::SetIdentity(GameIdentity());
    LoadGameAssets();
    StaticArrays::Reset();
    RegisterGameScenes();
    InstallKeyAccess();
  }
  void TearDown() override {
    GameHarness::TearDown();
    StaticArrays::Reset();
    PlayTime::SetClock(nullptr);  // the wall clock's day again
  }

  static void LoadGameAssets() {
    static bool done = false;
    if (done && Assets::loaded()) return;
    std::string error;
    ASSERT_TRUE(Assets::Load(TT_ASSET_DIR "/manifest.json", &error)) << error;
    ASSERT_TRUE(Data::Main().LoadFromAssets(&error)) << error;
    done = true;
  }

  // The whole start-up: splash, loader, menu.
  void StartGame() {
    Engine::Get().Boot(0);
    ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "menu"; }, 10))
        << "never reached the menu";
    Step();
  }

  // The narrator and the progress bar a start-up would have made, in a scene of
  // their own, before a test opens a scene directly.
  void BootShell() {
    SceneManager::Register("__shell", [] { BuildPersistentShell(); });
    Engine::Get().Boot("__shell");
    Step();
  }

  // As the menu starts a set of scene (the activity's own setting already made): the
  // scene recorded, the counter at 0, the narrator and progress bar of a start-up,
  // then the first question through the fixture's Load.
  void OpenSet(const std::string& scene, uint64_t seed) {
    StaticArrays::currentScene = scene;
    StaticArrays::gameNo = 0;
    BootShell();
    Load(scene, seed);
  }
  // Loads the scene, its draws from seed; the activities' fixtures seed their own way.
  virtual void Load(const std::string& scene, uint64_t seed) {
    Random::Seed(seed);
    ASSERT_TRUE(SceneManager::LoadScene(scene));
    Step();
  }

  // Opens a scene directly after BootShell; the set is started as the menu would (gameNo 0).
  void OpenScene(const std::string& name) {
    BootShell();
    ASSERT_TRUE(SceneManager::LoadScene(name));
    Step();
  }

  // Play again as the reward scene's button does, through the scene's MenuController.
  void PlayAgain() {
    SceneObject* nav = FindObject("MenuController");
    MenuController* mc = nav ? nav->GetComponent<MenuController>() : nullptr;
    if (!mc) mc = NewObject("PlayAgainProbe")->AddComponent<MenuController>();
    mc->ContinueClicked();
  }

  AudioObject* narrator() { return AudioObject::Instance(); }
  ProgressbarScript* progressbar() { return ProgressbarScript::instance.get(); }
};

}  // namespace tt::test
