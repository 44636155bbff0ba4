#include "app/Game.h"

#include <algorithm>
#include <functional>
#include <string>

#include "activities/arithmetic/ArithmeticActivities.h"
#include "activities/multiplication/MultiplicationActivities.h"
#include "activities/numbersense/NumbersenseActivities.h"
#include "core/Activity.h"
#include "core/PlayTime.h"
#include "core/ProgressbarScript.h"
#include "core/SettingsStore.h"
#include "core/Startup.h"
#include "core/StaticArrays.h"
#include "narration/Data.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace tt {

namespace {

// The part of the assets a scene needs before it is built: a page brings them in
// three parts (what start-up draws, the menu's, the rest); elsewhere all are there.
std::string PartFor(std::string_view scene) {
  if (scene == "startup") return "start";
  if (scene == "loader" || scene == "menu") return "menu";
  return {};
}

// A scene whose part is not in yet is the loading screen until it is.
std::function<void()> Gated(std::string scene, std::function<void()> build) {
  std::string part = PartFor(scene);
  if (part == "start") return build;
  return [part, build = std::move(build)] {
    if (WaitForAssets::Ready(part)) {
      build();
    } else {
      BuildWaitingScene(part);
    }
  };
}

// The loader waits on the start-up screen for the menu's part and the sounds.
float PrepareLoader() {
  float work = StepLoadingWork();
  Assets::CheckArrived();
  return Assets::Arrived("menu") ? work : std::min(work, 0.95f);
}

// The shell's scenes, first in build order: 0 the start-up scene, 1 the scene that
// loads the menu, then the menu, the reward scene, the day's goodbye and the
// grown-ups' progress screen. The activities' scenes follow.
struct ShellScene {
  const char* name;
  void (*build)();
  bool boots;                    // opens by itself, before the narrator and the bar exist
  float (*prepare)() = nullptr;  // work done during the scene's asynchronous load
  // The lists of the manifest's groups it builds from.
  const std::vector<std::string>& (*groups)() = nullptr;
};
constexpr ShellScene kShell[] = {
    {"startup", BuildStartupScene, true},
    // Its asynchronous load carries the start-up's work (decoding the sounds).
    {"loader", BuildLoaderScene, true, PrepareLoader},
    {"menu", BuildMenuScene, false},
    {"winscene", BuildWinScene, false, nullptr, WinSceneGroups},
    {"goodbye", BuildGoodbyeScene, false},
    {"progress", BuildProgressScene, false},
};

// Every activity, in menu order: each folder adds its own.
ActivityList GameActivities() {
  ActivityList list;
  AddNumbersenseActivities(list);
  AddArithmeticActivities(list);
  AddMultiplicationActivities(list);
  return list;
}

const ShellScene* Shell(std::string_view name) {
  for (const ShellScene& g : kShell) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

constexpr const char* kBootScene = "boot_into";

// The first list of the manifest's groups a scene builds from that is missing or
// empty, as one line; empty when none is.
std::string MissingGroup(const ActivityList& activities) {
  std::vector<std::string> names;
  for (const ShellScene& g : kShell) {
    if (g.groups) names.insert(names.end(), g.groups().begin(), g.groups().end());
  }
  for (const Activity& a : activities) {
    for (const ActivityScene& s : a.scenes) names.insert(names.end(), s.groups.begin(), s.groups.end());
  }
  for (const std::string& name : names) {
    if (std::string problem = Data::GroupProblem(name); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace

bool RegisterGameScenes(std::string* error) {
  ActivityList activities = GameActivities();
  // Without a list a scene builds from, the scene comes up empty (the reward with
  // nothing to pop, the take-away with no objects): the assets are damaged, and
  // start-up stops with the line, as for the catalogue's lists.
  if (std::string missing = MissingGroup(activities); !missing.empty()) {
    if (error) {
      *error = missing;
    } else {
      LogError(missing);
    }
    return false;
  }
  // A descriptor naming what the assets lack: a line each, which fails every test and robot.
  for (const std::string& problem : ActivityProblems(activities)) LogError(problem);
  SetActivities(std::move(activities));
  for (const ShellScene& g : kShell) {
    SceneManager::Register(g.name, Gated(g.name, g.build),
                           g.prepare ? std::function<float()>(g.prepare) : nullptr);
  }
  for (const Activity& a : Activities()) {
    for (const ActivityScene& s : a.scenes) {
      if (s.build) SceneManager::Register(s.name, Gated(s.name, s.build));
    }
  }
  return true;
}

std::vector<std::string> ActivityScenes() {
  std::vector<std::string> out;
  for (const Activity& a : Activities()) {
    for (const ActivityScene& s : a.scenes) {
      if (s.build && s.opens == Opens::Set) out.push_back(s.name);
    }
  }
  return out;
}

std::vector<std::string> MenuScenes() {
  std::vector<std::string> out;
  for (const Activity& a : Activities()) {
    for (const ActivityScene& s : a.scenes) {
      if (s.build) out.push_back(s.name);
    }
  }
  return out;
}

bool BootInto(std::string_view name) {
  int index = SceneManager::BuildIndexOf(name);
  if (index < 0) {
    LogError("no scene '" + std::string(name) + "' to start");
    return false;
  }
  const ShellScene* shell = Shell(name);
  const ActivityScene* game = ActivitySceneNamed(name);
  if ((shell && shell->boots) || (!shell && !game)) return Engine::Get().Boot(index);

  // What start-up does before the menu: the device kind, the stored range, and the
  // narrator and bar that live for the whole run. Registered here only, after the
  // game's scenes, so build indices stay as they are.
  if (SceneManager::BuildIndexOf(kBootScene) < 0) {
    SceneManager::Register(kBootScene, [] {
      StaticArrays::isTouchDevice = Application::isMobilePlatform();
      StaticArrays::upperRange = StoredRange();
      PlayTime::Load();
      SettingsStore::Load();
      kit::MainCamera();
      BuildPersistentShell();
    });
  }
  if (!Engine::Get().Boot(kBootScene)) return false;

  // What the menu's handler for the scene does (MenuController::OpenScene).
  if (game && !game->operation.empty()) StaticArrays::operation = game->operation;
  if (game && game->opens == Opens::Set) {
    StaticArrays::gameNo = 0;
    if (ProgressbarScript* bar = ProgressbarScript::instance.get()) bar->ResetProgress();
    StaticArrays::currentScene = game->name;
  }
  if (game && game->opens == Opens::Visit) StaticArrays::currentScene = game->name;
  // The switch comes at the end of the first frame, once the shell has kept itself alive.
  return SceneManager::LoadScene(index);
}

}  // namespace tt
