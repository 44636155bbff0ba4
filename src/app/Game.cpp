#include "app/Game.h"

#include <functional>
#include <string>

#include "core/ProgressbarScript.h"
#include "core/Startup.h"
#include "core/StaticArrays.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

// The game's scenes in build order: 0 the start-up scene, 1 the scene that loads the
// menu, then every other by its fixed name. opens says what the menu does before it
// opens the scene, so --scene can do the same.
// Visit: recorded to come back to, but no set is started (the times-table learning).
enum class Opens { Itself, NoSet, Visit, Set };
struct GameScene {
  const char* name;
  void (*build)();
  Opens opens;
  const char* operation;         // the arithmetic scenes' operation, else nullptr
  float (*prepare)() = nullptr;  // work done during the scene's asynchronous load
};
constexpr GameScene kScenes[] = {
    {"startup", BuildStartupScene, Opens::Itself, nullptr},
    // Its asynchronous load carries the start-up's work (decoding the sounds).
    {"loader", BuildLoaderScene, Opens::Itself, nullptr, StepLoadingWork},
    {"menu", BuildMenuScene, Opens::NoSet, nullptr},
    {"winscene", BuildWinScene, Opens::NoSet, nullptr},
    {"addition_basic", BuildAdditionBasicScene, Opens::Set, "+"},
    {"subtraction_basic", BuildSubtractionBasicScene, Opens::Set, "-"},
    {"addition_scene", BuildFloatingScene, Opens::Set, "+"},
    {"subtraction_scene", BuildFloatingScene, Opens::Set, "-"},
    {"sorting_scene", BuildSortingScene, Opens::Set, nullptr},
    {"pattern_scene", BuildPatternScene, Opens::Set, nullptr},
    {"multiplication_learn_scene", BuildMultiplicationLearnScene, Opens::Visit, nullptr},
    {"multiplication_quiz_scene", BuildMultiplicationQuizScene, Opens::Set, nullptr},
    {"counting_scene", BuildCountingScene, Opens::Set, nullptr},
    {"compare_basic", BuildCompareBasicScene, Opens::Set, nullptr},
    {"compare_scene", BuildCompareScene, Opens::Set, nullptr},
};

const GameScene* Entry(std::string_view name) {
  for (const GameScene& g : kScenes) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

constexpr const char* kBootScene = "boot_into";

}  // namespace

void RegisterGameScenes() {
  for (const GameScene& g : kScenes) {
    SceneManager::Register(g.name, g.build, g.prepare ? std::function<float()>(g.prepare) : nullptr);
  }
}

std::vector<std::string> ActivityScenes() {
  std::vector<std::string> out;
  for (const GameScene& g : kScenes) {
    if (g.opens == Opens::Set) out.emplace_back(g.name);
  }
  return out;
}

std::vector<std::string> MenuScenes() {
  std::vector<std::string> out;
  for (const GameScene& g : kScenes) {
    if (g.opens == Opens::Set || g.opens == Opens::Visit) out.emplace_back(g.name);
  }
  return out;
}

bool BootInto(std::string_view name) {
  int index = SceneManager::BuildIndexOf(name);
  if (index < 0) {
    LogError("no scene '" + std::string(name) + "' to start");
    return false;
  }
  const GameScene* game = Entry(name);
  if (!game || game->opens == Opens::Itself) return Engine::Get().Boot(index);

  // What start-up does before the menu: the device kind, the stored range, and the
  // narrator and bar that live for the whole run. Registered here only, after the
  // game's scenes, so build indices stay as they are.
  if (SceneManager::BuildIndexOf(kBootScene) < 0) {
    SceneManager::Register(kBootScene, [] {
      StaticArrays::isTouchDevice = Application::isMobilePlatform();
      StaticArrays::upperRange = StoredRange();
      kit::MainCamera();
      BuildPersistentShell();
    });
  }
  if (!Engine::Get().Boot(kBootScene)) return false;

  // What the menu's handler for the scene does.
  if (game->operation) StaticArrays::operation = game->operation;
  if (game->opens == Opens::Set) {
    StaticArrays::gameNo = 0;
    if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->ResetProgress();
    StaticArrays::currentScene = game->name;
  }
  if (game->opens == Opens::Visit) StaticArrays::currentScene = game->name;
  // The switch comes at the end of the first frame, once the shell has kept itself alive.
  return SceneManager::LoadScene(index);
}

}  // namespace tt
