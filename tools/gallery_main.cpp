// tt_gallery: plays every scene of the game on the offscreen window with the
// software renderer, a fixed 1/60 s step and fixed seeds, taps through the
// backend's own event path, writes a PNG at chosen moments and one contact sheet
// of them all. One size per run (tools/gallery runs the sizes side by side).
//
//   tt_gallery --size WxH OUTDIR     shots in OUTDIR/WxH/, sheet OUTDIR/sheet_WxH.png,
//                                    every text's contrast in OUTDIR/contrast_WxH.txt
//   tt_gallery --contrast WxH        the same shots, no files: one line per text
//                                    below 4.5:1 against its ground, exit 1 if any
//   tt_gallery --compare DIR_A DIR_B  pixel differences of the shots of two galleries
//   tt_gallery --keys --size WxH OUTDIR  every shot with the key highlight: Tab, then
//                                    Right, pressed just before it
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "activities/numbersense/CountController.h"
#include "app/Game.h"
#include "app/Launcher.h"
#include "core/Activity.h"
#include "core/GrownUpGate.h"
#include "core/History.h"
#include "core/KeyAccess.h"
#include "core/NumberWords.h"
#include "core/PlayTime.h"
#include "core/SettingsStore.h"
#include "core/StaticArrays.h"
#include "narration/Data.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "reward/RandomSpawner.h"
#include "text_contrast.h"
#include "touch_targets.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 1.0 / 60;
constexpr uint64_t kSeed = 1234;
bool withKeys = false;  // --keys: each shot shows the key highlight

// Hands the window's events to the engine and draws only the frames we keep:
// the software renderer at 2340x1080 costs more than the game itself.
class Recorder : public tt::Backend {
 public:
  explicit Recorder(tt::SdlBackend& w) : window(w) {}
  void TakeEvents(std::vector<tt::PointerEvent>& out) override { window.TakeEvents(out); }
  bool wantsDrawList() const override { return draw; }
  void Present(const tt::DrawList& list) override {
    window.Present(list);
    last = list;
  }
  tt::SdlBackend& window;
  bool draw = false;
  tt::DrawList last;  // the last list drawn, to draw it again with the texts probed
};

using tt::contrast::TextMeasure;

struct Picture {
  std::string name, label;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::vector<TextMeasure> texts;  // every text the shot drew, against its ground
  std::string scene;
  std::vector<tt::targets::Target> targets;  // with --targets: what can be touched
};

class Gallery {
 public:
  Gallery(tt::SdlBackend& w, Recorder& r, fs::path dir) : window_(w), recorder_(r), dir_(std::move(dir)) {}

  float targetsPpi = 0;  // measure the touch targets at each shot, for this density

  std::vector<Picture> shots;
  std::vector<std::string> problems;

  // ---- time ----
  void Frame() {
    window_.Poll();
    tt::Engine::Get().Frame(kStep);
  }
  double Now() const { return tt::Engine::Get().unscaledNow; }
  void RunFor(double seconds) {
    double end = Now() + seconds - 1e-9;
    while (Now() < end) Frame();
  }
  bool RunUntil(const std::function<bool()>& pred, double seconds) {
    double end = Now() + seconds;
    while (!pred()) {
      if (Now() >= end) return false;
      Frame();
    }
    return true;
  }

  // ---- pointer, as SDL events the window turns into the game's events ----
  void Mouse(bool down, tt::Vec3 world) {
    tt::Camera* cam = tt::Camera::main();
    if (!cam) return;
    tt::Vec3 s = cam->WorldToScreenPoint(world);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Window points from the top; the offscreen window's points are its pixels.
    e.button.x = static_cast<int>(std::floor(s.x));
    e.button.y = static_cast<int>(std::floor(window_.drawableHeight() - s.y));
    window_.Handle(e);
  }
  void MouseMove(tt::Vec3 world) {
    tt::Camera* cam = tt::Camera::main();
    if (!cam) return;
    tt::Vec3 s = cam->WorldToScreenPoint(world);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(std::floor(s.x));
    e.motion.y = static_cast<int>(std::floor(window_.drawableHeight() - s.y));
    window_.Handle(e);
  }
  void Tap(tt::Vec3 world) {
    Mouse(true, world);
    Frame();
    Mouse(false, world);
    Frame();
  }
  // Pressed at from, moved there over a fifth of a second, let go at to.
  void Drag(tt::Vec3 from, tt::Vec3 to) {
    Mouse(true, from);
    Frame();
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
      MouseMove(tt::Vec3::Lerp(from, to, static_cast<float>(i) / steps));
      Frame();
    }
    Mouse(false, to);
    Frame();
  }
  bool TapObject(const std::string& path) {
    tt::SceneObject* o = tt::FindObject(path);
    if (!o) return false;
    Tap(o->position());
    return true;
  }

  // ---- one shot: a fresh engine, fixed seeds, the scene opened as the menu would ----
  void Open(const std::string& scene, int range = 20, uint64_t seed = kSeed) {
    tt::Engine::Get().Reset();
    tt::StaticArrays::Reset();
    tt::Application::Reset();
    tt::Application::SetUrlOpener("");  // the rate button's page is recorded, never opened
    tt::AudioLog::Clear();
    tt::Preferences::SetInt("privacy", 1);
    tt::Preferences::SetInt(tt::StaticArrays::RANGE, range);
    tt::Random::Seed(seed);
    tt::EngineNoise::Seed(seed);
    scene_ = scene;
    if (scene == "startup") {
      tt::Engine::Get().Boot(0);
    } else if (!tt::BootInto(scene)) {
      problems.push_back("cannot open the scene " + scene);
      return;
    }
    Frame();
    RunUntil([&] { return tt::SceneManager::activeSceneName() == scene; }, 2);
    opened_ = Now();
  }
  double SinceOpen() const { return Now() - opened_; }

  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    window_.Handle(e);
    Frame();
  }

  // Draws the next frame and keeps it.
  void Shot(const std::string& name, const std::string& label) {
    if (withKeys) {
      Key(SDLK_TAB);
      Key(SDLK_RIGHT);
    }
    recorder_.draw = true;
    Frame();
    recorder_.draw = false;
    Picture p;
    p.name = name;
    p.label = label;
    p.rgba = window_.lastFrame();
    p.w = window_.frameWidth();
    p.h = window_.frameHeight();
    if (p.rgba.empty()) {
      problems.push_back("no frame was drawn for " + name);
      return;
    }
    if (!dir_.empty()) {
      // Named without their place on the sheet, so a new shot leaves the others comparable.
      fs::path path = dir_ / (name + ".png");
      std::string err;
      if (!window_.SaveScreenshot(path.string(), &err)) problems.push_back(err);
    }
    p.scene = scene_;
    if (targetsPpi > 0) {
      p.targets = tt::targets::Measure(targetsPpi);
    } else {
      p.texts = tt::contrast::MeasureFrameTexts(window_, recorder_.last);
    }
    if (dir_.empty()) p.rgba.clear();  // measured only: neither written nor put on a sheet
    shots.push_back(std::move(p));
  }
  void Problem(const std::string& what) { problems.push_back(scene_ + ": " + what); }

 private:
  tt::SdlBackend& window_;
  Recorder& recorder_;
  fs::path dir_;
  std::string scene_;
  double opened_ = 0;
};

// ---- the activities, read through the robot's look of their descriptor ----

// Each scene of an activity a few seconds into its first question, and again just
// after its right answer, found by the look and touched through the window's mouse.
// A scene with "_basic" in its name is shot at range 20, any other at 100.
void Activity(Gallery& g, const tt::ActivityScene& scene) {
  const std::string& name = scene.name;
  if (!scene.look) {
    g.Problem("no look to answer " + name + " by");
    return;
  }
  const bool basic = name.find("_basic") != std::string::npos;
  g.Open(name, basic ? 20 : 100);
  // Mid-question: the answer there to be touched, and a few seconds in.
  tt::Look l;
  if (!g.RunUntil([&] { return (l = scene.look()).open && l.right; }, 20)) {
    g.Problem("the question never became answerable");
  }
  g.RunFor(std::max(0.5, 4.0 - g.SinceOpen()));
  l = scene.look();
  const std::string question = l.question;
  char when[32];
  std::snprintf(when, sizeof when, ", %.0f s in", g.SinceOpen());
  g.Shot(name + "_question", name + when);

  // A piece that drags, chosen by a tap instead (lifted, its glow round it), then put
  // down again by a second tap.
  if (l.open && l.right && l.rightTo) {
    g.Tap(*l.right);
    g.RunFor(0.4);
    g.Shot(name + "_chosen", name + ": a piece chosen by a tap");
    g.Tap(*l.right);
    g.RunFor(0.4);
  }

  // The right answer: a tap or a drag, and again where it takes more than one
  // (each tile of the ordering), until the look sees the question answered.
  bool touched = false, answered = false;
  auto over = [&] { return l.done || !l.open || l.question != question; };
  for (int move = 0; move < 8 && !answered; ++move) {
    if (!g.RunUntil(
            [&] {
              l = scene.look();
              answered = touched && over();
              return answered || (l.open && l.right);
            },
            20)) {
      g.Problem("no right answer to touch");
      return;
    }
    if (answered) break;
    if (l.rightTo) {
      g.Drag(*l.right, *l.rightTo);
    } else {
      g.Tap(*l.right);
    }
    touched = true;
    // Taken once the look says so; a drag's piece settles first.
    g.RunUntil(
        [&] {
          l = scene.look();
          return answered = over();
        },
        1.0);
  }
  if (!answered) {
    g.Problem("the right answer was not taken");
    return;
  }
  // The answer shown: the board come forward, the piece in its place.
  g.RunFor(basic ? 1.0 : 1.5);
  g.Shot(name + "_answered", name + ": " + question + " answered");
}

// The counting scene with `count` to count, from the first seed that asks it, a few
// seconds into the question: the baskets of ten and the loose rest, which the
// fixed seed's question (under 19) does not show.
void CountingWith(Gallery& g, int count) {
  const std::string name = "counting_scene";
  bool found = false;
  for (uint64_t seed = 1; seed <= 2000 && !found; ++seed) {
    tt::CountController::objectCount = 0;
    g.Open(name, 100, seed);
    g.Frame();  // the question is drawn at the scene's start
    found = tt::CountController::objectCount == count;
  }
  if (!found) {
    g.Problem("no seed asks to count " + std::to_string(count));
    return;
  }
  g.RunFor(std::max(0.5, 4.0 - g.SinceOpen()));
  const std::string n = std::to_string(count);
  g.Shot(name + "_" + n, name + ": " + n + " to count, 4 s in");
}

// ---- the menu and its dialogs ----

// In a tap list: the grown-ups' gate, typed through as a parent would, reading its
// words; or three wrong numbers typed into it, as a child would.
const std::string kPassGate = "(the gate's number)";
const std::string kWrongThrice = "(three wrong numbers)";

// Types the first `digits` digits of the number the open gate shows in words (none:
// three wrong numbers).
void TypeGate(Gallery& g, size_t digits) {
  const std::string panel = "Canvas/GrownUpGate/Panel/";
  tt::SceneObject* words = tt::FindObject(panel + "Words");
  const tt::UIText* shown = words ? words->GetComponent<tt::UIText>() : nullptr;
  const int number = shown ? tt::NumberFromWords(shown->text) : 0;
  if (number == 0) {
    g.Problem("no number in words on the grown-ups' gate");
    return;
  }
  std::string want = std::to_string(number).substr(0, digits);
  if (digits == 0) {
    const std::string wrong = number == 999 ? "998" : "999";
    want = wrong + wrong + wrong;
  }
  for (char d : want) {
    if (!g.TapObject(panel + "Key" + d)) g.Problem("no key " + std::string(1, d) + " on the grown-ups' gate");
    g.RunFor(0.3);
  }
}

void MenuDialog(Gallery& g, const std::string& name, const std::string& label,
                const std::vector<std::string>& taps, const std::string& dialog) {
  g.Open("menu");
  g.RunFor(1.0);
  for (const std::string& t : taps) {
    if (t == kPassGate || t == kWrongThrice) {
      TypeGate(g, t == kPassGate ? tt::GrownUpGate::kDigits : 0);
    } else if (!g.TapObject(t)) {
      g.Problem("no active " + t + " to tap");
    }
    g.RunFor(0.6);
  }
  if (!tt::FindObject(dialog)) g.Problem(dialog + " did not open");
  g.RunFor(0.6);
  g.Shot(name, label);
}

uint64_t SeedFor(int kind) {
  for (uint64_t s = 1;; ++s) {
    tt::Random::Seed(s);
    if (tt::Random::Range(1, 4) == kind) return s;
  }
}

void Reward(Gallery& g, int kind, const std::string& what, double at, const std::string& name) {
  g.Open("winscene");
  // The spawner draws its kind from the shared source when it starts, at 1 s.
  tt::Random::Seed(SeedFor(kind));
  g.RunFor(at - g.SinceOpen());
  char when[32];
  std::snprintf(when, sizeof when, ", %g s", at);
  g.Shot(name, "reward: " + what + when);
}

// ---- the grown-ups' progress screen ----

// The day the gallery's history is seen from, at noon: the same pictures on every run.
constexpr int64_t kSeenAt = 1773489600;  // 2026-03-14 12:00 UTC
constexpr int kSeenOn = 20260314;

void ForgetEverything() {
  tt::History::Forget();
  for (const std::string& key : tt::Preferences::Keys()) {
    if (key.rfind(tt::PlayTime::DAY_KEY, 0) == 0) tt::Preferences::Remove(key);
  }
}

// Two weeks of a child's play: most days a few sets, two days none, the times
// tables and taking away harder than the rest, a few questions missed again and again.
void SeedTwoWeeks() {
  ForgetEverything();
  uint32_t state = 7;
  auto next = [&state](int below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(below));
  };
  struct Asked {
    std::string text;
    std::vector<int> numbers;
  };
  auto question = [&](const std::string& activity) -> Asked {
    const int a = 2 + next(8), b = 1 + next(8);
    if (activity == "counting")
      return next(3) == 0 ? Asked{"count 17", {17}} : Asked{"count " + std::to_string(a + b), {a + b}};
    if (activity == "compare") return {std::to_string(a + 5) + " ? " + std::to_string(b + 5), {a + 5, b + 5}};
    if (activity == "ordering") return {"order 7 2 9 4, smallest first", {7, 2, 9, 4}};
    if (activity == "patterns") return {"pattern AB?ABA", {1, 2, 0, 1, 2, 1}};
    if (activity == "addition") return {std::to_string(a) + " + " + std::to_string(b), {a, b}};
    if (activity == "subtraction")
      return next(3) == 0 ? Asked{"14 \u2212 6", {14, 6}}
                          : Asked{std::to_string(a + b) + " \u2212 " + std::to_string(b), {a + b, b}};
    return next(3) == 0 ? Asked{"7 \u00d7 8", {7, 8, 56}}
                        : Asked{std::to_string(a) + " \u00d7 " + std::to_string(b), {a, b, a * b}};
  };
  // Of a hundred first tries, how many miss.
  auto misses = [](const std::string& activity) {
    return activity == "times_tables"  ? 45
           : activity == "subtraction" ? 35
           : activity == "patterns"    ? 25
                                       : 15;
  };
  for (int ago = 13; ago >= 0; --ago) {
    if (ago == 9 || ago == 4) continue;
    int64_t at = kSeenAt - static_cast<int64_t>(ago) * 86400 - 3600;
    tt::History::SetClock([&at] { return at; });
    int seconds = 0;
    for (const tt::Activity& a : tt::Activities()) {
      const int sets = next(3);
      for (int set = 0; set < sets; ++set) {
        for (int q = 0; q < 5; ++q) {
          Asked asked = question(a.name);
          tt::History::Ask({a.name, a.scenes.back().name, asked.text, asked.numbers, 0});
          const int think = 4 + next(9);
          if (next(100) < misses(a.name)) tt::History::Try("?", false, true, think / 2.0);
          tt::History::Try("!", true, true, think);
          at += think + 3;
          seconds += think + 3;
        }
        tt::History::SetFinished(a.name);
        seconds += 8;  // the reward
      }
    }
    const int day = tt::PlayTime::AddDays(kSeenOn, -ago);
    if (seconds > 0) tt::Preferences::SetInt(tt::PlayTime::DAY_KEY + std::to_string(day), seconds);
  }
  tt::History::SetClock([] { return kSeenAt; });
}

void Progress(Gallery& g) {
  ForgetEverything();
  g.Open("progress");
  g.RunFor(0.5);
  g.Shot("progress_empty", "progress: nothing played yet");

  // As a grown-up comes: the menu's button, the gate, the screen.
  SeedTwoWeeks();
  MenuDialog(g, "progress_gate", "menu: the gate before what was played", {"Canvas/ProgressButton"},
             "Canvas/GrownUpGate");
  TypeGate(g, tt::GrownUpGate::kDigits);
  if (!g.RunUntil([] { return tt::SceneManager::activeSceneName() == "progress"; }, 3))
    g.Problem("the gate did not lead to the progress screen");
  g.RunFor(0.6);
  g.Shot("progress", "progress: two weeks of play");
  if (!g.TapObject("Canvas/ForgetAllButton")) g.Problem("no forget-all button");
  g.RunFor(0.7);
  g.Shot("progress_forget", "progress: forget all? asked again");
  if (!g.TapObject("Canvas/ForgetDialog/Panel/KeepButton")) g.Problem("no keep button");
  g.RunFor(0.3);
  if (!g.TapObject("Canvas/ExportButton")) g.Problem("no export button");
  g.RunFor(0.7);
  g.Shot("progress_saved", "progress: the table saved, and where");
}

void PlayEverything(Gallery& g) {
  g.Open("startup");
  g.RunFor(1.0);
  g.Shot("startup", "splash, 1 s");

  g.Open("menu");
  g.RunFor(1.5);
  g.Shot("menu", "menu");
  MenuDialog(g, "menu_settings", "menu: settings", {"Canvas/SettingsButton", kPassGate},
             "Canvas/SettingsDialog");
  // Its other pages, with choices made: the voice muted, the music at two of five,
  // calm on; one switch stepping every 1.5 s. Set back after, for the shots to come.
  MenuDialog(
      g, "menu_settings_sound", "menu: settings, sound and motion",
      {"Canvas/SettingsButton", kPassGate, "Canvas/SettingsDialog/Panel/SoundTab",
       "Canvas/SettingsDialog/Panel/SoundPage/Voice/Mute",
       "Canvas/SettingsDialog/Panel/SoundPage/Music/Step2", "Canvas/SettingsDialog/Panel/SoundPage/Calm"},
      "Canvas/SettingsDialog/Panel/SoundPage");
  MenuDialog(g, "menu_settings_switches", "menu: settings, switches",
             {"Canvas/SettingsButton", kPassGate, "Canvas/SettingsDialog/Panel/SwitchesTab",
              "Canvas/SettingsDialog/Panel/SwitchesPage/Scan1"},
             "Canvas/SettingsDialog/Panel/SwitchesPage/StepTime");
  for (const char* key : {tt::StaticArrays::VOICE_MUTED, tt::StaticArrays::MUSIC_VOLUME,
                          tt::StaticArrays::CALM, tt::StaticArrays::SCANNING}) {
    tt::Preferences::Remove(key);
  }
  tt::Preferences::Save();
  tt::SettingsStore::Apply();
  MenuDialog(g, "menu_privacy", "menu: privacy", {"Canvas/PrivacyButton"}, "Canvas/PrivacyDialog");
  MenuDialog(g, "menu_gate", "menu: grown-ups' gate", {"Canvas/SettingsButton"}, "Canvas/GrownUpGate");
  // Two of its three digits typed.
  TypeGate(g, 2);
  g.RunFor(0.3);
  g.Shot("menu_gate_typing", "menu: grown-ups' gate, two digits typed");
  MenuDialog(g, "menu_gate_resting", "menu: grown-ups' gate resting after three wrong numbers",
             {"Canvas/SettingsButton", kWrongThrice, "Canvas/SettingsButton"}, "Canvas/GrownUpGate");
  MenuDialog(g, "menu_quit", "menu: quit", {"Canvas/QuitButton", kPassGate}, "Canvas/QuitDialog");
  MenuDialog(g, "menu_times_mode", "menu: times tables", {"Canvas/MultiplicationCard"},
             "Canvas/MultiplicationModeScreen");
  MenuDialog(g, "menu_times_table", "menu: which table",
             {"Canvas/MultiplicationCard", "Canvas/MultiplicationModeScreen/Panel/QuizCard"},
             "Canvas/MultiplicationQuizNoScreen");

  // Every scene of every activity in this build, in the menu's order.
  for (const tt::Activity& a : tt::Activities()) {
    for (const tt::ActivityScene& scene : a.scenes) {
      if (tt::SceneManager::BuildIndexOf(scene.name) >= 0) Activity(g, scene);
    }
  }
  // Baskets and loose ones in two rows; nine baskets and nine loose, the most there
  // are to count beside the options; and the largest count, ten baskets.
  if (tt::SceneManager::BuildIndexOf("counting_scene") >= 0) {
    for (int count : {27, 99, 100}) CountingWith(g, count);
  }

  Reward(g, tt::RandomSpawner::kBalloons, "balloons", 5.0, "reward_balloons");
  Reward(g, tt::RandomSpawner::kFruit, "fruit", 5.0, "reward_fruit");
  Reward(g, tt::RandomSpawner::kRockets, "rockets", 5.0, "reward_rockets");
  Reward(g, tt::RandomSpawner::kBalloons, "play again", 14.5, "reward_play_again");

  // The moon faded in, good-bye said.
  g.Open("goodbye");
  g.RunFor(3.0);
  g.Shot("goodbye", "goodbye: the day's play time used up, 3 s");

  Progress(g);
}

// ---- the contact sheet ----

// Area-averaged shrink, so thin lines and text stay readable in a thumbnail.
std::vector<uint8_t> Shrink(const Picture& p, int tw, int th) {
  std::vector<uint8_t> out(static_cast<size_t>(tw) * th * 4);
  for (int y = 0; y < th; ++y) {
    int y0 = y * p.h / th, y1 = std::max(y0 + 1, (y + 1) * p.h / th);
    for (int x = 0; x < tw; ++x) {
      int x0 = x * p.w / tw, x1 = std::max(x0 + 1, (x + 1) * p.w / tw);
      uint32_t sum[4] = {};
      for (int yy = y0; yy < y1; ++yy) {
        const uint8_t* row = &p.rgba[(static_cast<size_t>(yy) * p.w + x0) * 4];
        for (int xx = x0; xx < x1; ++xx, row += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
        }
      }
      uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* o = &out[(static_cast<size_t>(y) * tw + x) * 4];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
      o[3] = 255;
    }
  }
  return out;
}

bool WriteSheet(const std::vector<Picture>& shots, const std::string& title, const fs::path& path,
                std::string* err) {
  if (shots.empty()) {
    *err = "no shots for the contact sheet";
    return false;
  }
  const int cols = 4, th = 300, pad = 16, labelH = 30, headH = 56;
  const int tw = static_cast<int>(std::lround(th * static_cast<double>(shots[0].w) / shots[0].h));
  const int rows = static_cast<int>((shots.size() + cols - 1) / cols);
  const int W = pad + cols * (tw + pad), H = headH + rows * (th + labelH + pad) + pad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
  if (!sheet) {
    *err = std::string("cannot make the contact sheet: ") + SDL_GetError();
    return false;
  }
  SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 245, 242, 235, 255));
  const tt::Font* f = tt::Assets::GetFont("andika");
  const tt::Font* fb = tt::Assets::GetFont("andika_bold");
  TTF_Font* font = f ? TTF_OpenFont(f->file.c_str(), 18) : nullptr;
  TTF_Font* bold = fb ? TTF_OpenFont(fb->file.c_str(), 28) : nullptr;
  auto text = [&](TTF_Font* ft, const std::string& s, int x, int y, int maxW) {
    if (!ft) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(ft, s.c_str(), SDL_Color{40, 40, 60, 255});
    if (!t) return;
    SDL_Rect src{0, 0, std::min(t->w, maxW), t->h}, dst{x, y, 0, 0};
    SDL_BlitSurface(t, &src, sheet, &dst);
    SDL_FreeSurface(t);
  };
  text(bold, title, pad, 12, W - 2 * pad);
  for (size_t i = 0; i < shots.size(); ++i) {
    int x = pad + static_cast<int>(i % cols) * (tw + pad);
    int y = headH + static_cast<int>(i / cols) * (th + labelH + pad);
    std::vector<uint8_t> px = Shrink(shots[i], tw, th);
    SDL_Surface* thumb =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), tw, th, 32, tw * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect frame{x - 1, y - 1, tw + 2, th + 2}, dst{x, y, 0, 0};
    SDL_FillRect(sheet, &frame, SDL_MapRGBA(sheet->format, 120, 120, 130, 255));
    if (thumb) {
      SDL_BlitSurface(thumb, nullptr, sheet, &dst);
      SDL_FreeSurface(thumb);
    }
    char num[32];
    std::snprintf(num, sizeof num, "%02zu ", i + 1);
    text(font, num + shots[i].label, x, y + th + 4, tw);
  }
  if (font) TTF_CloseFont(font);
  if (bold) TTF_CloseFont(bold);
  int rc = IMG_SavePNG(sheet, path.string().c_str());
  SDL_FreeSurface(sheet);
  if (rc != 0) {
    *err = "cannot write " + path.string() + ": " + IMG_GetError();
    return false;
  }
  return true;
}

// ---- the contrast of every text ----

std::string Hex(uint32_t rgb) {
  char b[8];
  std::snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(rgb));
  return b;
}

std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char ch : text) q += ch == '\n' ? std::string(" / ") : std::string(1, ch);
  return q + "\"";
}

// Per shot its lowest ratio and what was left unmeasured (every measured text too
// with everyText); returns one line per text below 4.5:1.
std::vector<std::string> ContrastReport(const std::vector<Picture>& shots, FILE* out, bool everyText) {
  using Outcome = tt::contrast::Measure::Outcome;
  std::vector<std::string> low;
  for (const Picture& p : shots) {
    const TextMeasure* worst = nullptr;
    std::map<Outcome, int> count;
    std::vector<const TextMeasure*> measured;
    for (const TextMeasure& t : p.texts) {
      ++count[t.measure.outcome];
      if (t.measure.outcome != Outcome::Measured) continue;
      measured.push_back(&t);
      if (!worst || t.measure.ratio < worst->measure.ratio) worst = &t;
      if (t.measure.ratio < tt::contrast::kLeast) {
        char r[32];
        std::snprintf(r, sizeof r, "%.2f:1", t.measure.ratio);
        low.push_back(p.name + ": " + Quoted(t.text) + " " + r + " (" + Hex(t.measure.text) + " on " +
                      Hex(t.measure.ground) + ")");
      }
    }
    std::string rest;
    for (auto [o, what] : {std::pair{Outcome::Covered, "covered"},
                           {Outcome::Faded, "fading or transparent"},
                           {Outcome::OffScreen, "off screen"},
                           {Outcome::Blank, "too small to measure"}}) {
      if (count[o]) rest += ", " + std::to_string(count[o]) + " " + what;
    }
    if (worst) {
      std::fprintf(out, "%s: lowest %.2f:1 %s; %d measured%s\n", p.name.c_str(), worst->measure.ratio,
                   Quoted(worst->text).c_str(), count[Outcome::Measured], rest.c_str());
    } else {
      std::fprintf(out, "%s: no text measured%s\n", p.name.c_str(), rest.c_str());
    }
    if (!everyText) continue;
    std::sort(measured.begin(), measured.end(),
              [](const TextMeasure* a, const TextMeasure* b) { return a->measure.ratio < b->measure.ratio; });
    for (const TextMeasure* t : measured) {
      std::fprintf(out, "  %6.2f:1  %s on %s  %s\n", t->measure.ratio, Hex(t->measure.text).c_str(),
                   Hex(t->measure.ground).c_str(), Quoted(t->text).c_str());
    }
  }
  return low;
}

// ---- the command ----

int Fail(const std::string& line) {
  std::fprintf(stderr, "tt_gallery: %s\n", line.c_str());
  return 1;
}

// Without out, the shots are only measured for their texts' contrast.
// Every shot's touch targets, one line each, and one line on stderr for each that
// is smaller than its least or too near its neighbour; returns how many are.
int TargetsReport(const std::vector<Picture>& shots, const std::string& size, float ppi) {
  int small = 0;
  std::printf("touch targets at %s, %.0f pixels to the inch (mm across x down, gap to the nearest)\n",
              size.c_str(), ppi);
  for (const Picture& p : shots) {
    // Play is where a child's finger is least sure; the shell's screens are tapped less.
    const bool play =
        p.scene != "startup" && p.scene != "menu" && p.scene != "progress" && p.scene != "goodbye";
    const float least = play ? tt::targets::kLeastInPlayMm : tt::targets::kLeastMm;
    for (const tt::targets::Target& t : p.targets) {
      // What grows in, goes or flies is judged where it stands still (the shots mid-question).
      const bool tooSmall = !t.changing && std::min(t.wMm, t.hMm) < least - 0.05f;
      const bool tooNear =
          !t.changing && !t.moving && t.gapMm >= 0 && t.gapMm < tt::targets::kLeastGapMm - 0.05f;
      char line[512];
      std::snprintf(
          line, sizeof line, "%s\t%s\t%.1f x %.1f\t%s%s%s", p.name.c_str(), t.name.c_str(), t.wMm, t.hMm,
          t.gapMm < 0
              ? "-"
              : (std::to_string(std::lround(t.gapMm * 10) / 10.0).substr(0, 4) + " to " + t.nearest).c_str(),
          t.on.empty() ? "" : ("\ton " + t.on).c_str(),
          tooSmall || tooNear ? "\tTOO SMALL"
          : t.changing        ? "\tchanging"
          : t.moving          ? "\tmoving"
                              : "");
      std::printf("%s\n", line);
      if (tooSmall || tooNear) {
        ++small;
        std::fprintf(stderr, "%s %s: %s is %.1f x %.1f mm (least %.0f), %.1f mm from %s (least %.0f)\n",
                     size.c_str(), p.name.c_str(), t.name.c_str(), t.wMm, t.hMm, least, t.gapMm,
                     t.nearest.c_str(), tt::targets::kLeastGapMm);
      }
    }
  }
  std::printf("%s: %d targets too small or too near\n", size.c_str(), small);
  return small;
}

// The screen is of screenPpi pixels to the inch (a phone's lays out for its size).
int Render(int w, int h, const fs::path& out, float screenPpi, float targetsPpi = 0) {
  const bool contrastOnly = out.empty();
  std::string err;
#ifdef TT_ASSET_DIR
  const std::string manifest = std::string(TT_ASSET_DIR) + "/manifest.json";
#else
  const std::string manifest = "assets/manifest.json";
#endif
  if (!tt::Assets::Load(manifest, &err) || !tt::Data::Main().LoadFromAssets(&err)) return Fail(err);
  tt::RegisterGameScenes();
  tt::InstallKeyAccess();
  // The game's own identity, and links as a desktop without a software centre opens
  // them: the same grown-ups' row on every machine.
  tt::Application::SetIdentity(tt::GameIdentity());
  tt::Application::SetOpenableSchemes(std::vector<std::string>{"http", "https"});

  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  fs::path dir = contrastOnly ? fs::path() : out / size;
  std::error_code ec;
  if (!contrastOnly) {
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) return Fail("cannot make " + dir.string() + ": " + ec.message());
  }

  // A preferences folder of our own: nothing of the player's is read or changed.
  char tmpl[] = "/tmp/tt-gallery-XXXXXX";
  if (!mkdtemp(tmpl)) return Fail("cannot make a temporary folder");
  const std::string prefs = tmpl;
  tt::Preferences::Open(prefs);
  // The history too, seen on a day of its own; the export goes into a documents
  // folder of the same temporary home, never the user's.
  tt::History::Open(prefs);
  tt::History::SetClock([] { return kSeenAt; });
  tt::PlayTime::SetClock([] { return kSeenOn; });
  // A home named by the size alone, so that the saved table's folder reads the same on every run.
  const fs::path home = fs::temp_directory_path() / ("tt-gallery-home-" + size);
  fs::remove_all(home, ec);
  fs::create_directories(home / "Documents", ec);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);

  // Errors the game logs are reported at the end, not hidden.
  std::vector<std::string> errors;
  tt::SetErrorHook([&](std::string_view l) { errors.emplace_back(l); });
  tt::SetLogSink([](std::string_view) {});

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  tt::SdlOptions so;
  so.width = w;
  so.height = h;
  so.software = true;
  so.keepFrame = true;
  so.vsync = false;
  so.pixelsPerInch = screenPpi;
  tt::SdlBackend window;
  if (!window.Open(so, &err)) return Fail(err);
  if (TTF_WasInit() == 0) TTF_Init();
  window.painter()->RecordTexts(true);
  Recorder recorder(window);
  tt::InstallBackend(&recorder);
  tt::AudioLog::Enable(true);

  Gallery g(window, recorder, dir);
  g.targetsPpi = targetsPpi;
  PlayEverything(g);

  fs::path sheet = out / ("sheet_" + size + ".png");
  bool sheetOk = contrastOnly || WriteSheet(g.shots, "Tally Tots, " + size, sheet, &err);

  tt::Engine::Get().Reset();
  tt::InstallBackend(nullptr);
  tt::AudioLog::Enable(false);
  tt::History::Close();
  tt::History::SetClock(nullptr);
  tt::PlayTime::SetClock(nullptr);
  tt::Preferences::Close();
  fs::remove_all(prefs, ec);
  fs::remove_all(home, ec);
  window.Close();
  SDL_Quit();
  tt::SetErrorHook(nullptr);
  tt::SetLogSink(nullptr);

  for (const std::string& e : errors) g.problems.push_back("the game logged: " + e);
  for (const std::string& p : g.problems)
    std::fprintf(stderr, "tt_gallery %s: %s\n", size.c_str(), p.c_str());
  if (!sheetOk) return Fail(err);
  if (targetsPpi > 0) {
    const int small = TargetsReport(g.shots, size, targetsPpi);
    if (!g.problems.empty()) return 3;
    return small == 0 ? 0 : 1;
  }
  if (contrastOnly) {
    std::vector<std::string> low = ContrastReport(g.shots, stdout, false);
    for (const std::string& l : low) std::fprintf(stderr, "%s %s\n", size.c_str(), l.c_str());
    if (!g.problems.empty()) return 3;
    if (!low.empty()) {
      std::fprintf(stderr, "tt_gallery %s: %zu texts below %.1f:1 against their ground\n", size.c_str(),
                   low.size(), tt::contrast::kLeast);
      return 1;
    }
    std::printf("%s: every text of %zu shots at least %.1f:1 against its ground\n", size.c_str(),
                g.shots.size(), tt::contrast::kLeast);
    return 0;
  }
  fs::path report = out / ("contrast_" + size + ".txt");
  size_t low = 0;
  if (FILE* f = std::fopen(report.string().c_str(), "w")) {
    low = ContrastReport(g.shots, f, true).size();
    std::fclose(f);
  } else {
    g.problems.push_back("cannot write " + report.string());
  }
  std::printf("%s: %zu shots in %s, sheet %s, contrast %s (%zu texts below %.1f:1)\n", size.c_str(),
              g.shots.size(), dir.string().c_str(), sheet.string().c_str(), report.string().c_str(), low,
              tt::contrast::kLeast);
  return g.problems.empty() ? 0 : 3;
}

// ---- comparing two galleries ----

bool ReadRgba(const fs::path& p, std::vector<uint8_t>& px, int& w, int& h) {
  SDL_Surface* s = IMG_Load(p.string().c_str());
  if (!s) return false;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) return false;
  w = c->w;
  h = c->h;
  px.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    std::memcpy(&px[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(w) * 4);
  }
  SDL_FreeSurface(c);
  return true;
}

// The shots of a gallery by their path under it (the sheets left out).
std::map<std::string, fs::path> ShotsIn(const fs::path& dir) {
  std::map<std::string, fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".png") continue;
    fs::path rel = fs::relative(it->path(), dir, ec);
    if (rel.parent_path().empty()) continue;
    out[rel.string()] = it->path();
  }
  return out;
}

int Compare(const fs::path& a, const fs::path& b) {
  if (!fs::is_directory(a)) return Fail("no gallery at " + a.string());
  if (!fs::is_directory(b)) return Fail("no gallery at " + b.string());
  auto sa = ShotsIn(a), sb = ShotsIn(b);
  if (sa.empty()) return Fail("no shots in " + a.string());
  int differing = 0, same = 0;
  for (const auto& [rel, pa] : sa) {
    auto it = sb.find(rel);
    if (it == sb.end()) {
      std::printf("%s: only in %s\n", rel.c_str(), a.string().c_str());
      ++differing;
      continue;
    }
    std::vector<uint8_t> x, y;
    int wa, ha, wb, hb;
    if (!ReadRgba(pa, x, wa, ha)) return Fail("cannot read " + pa.string() + ": " + IMG_GetError());
    if (!ReadRgba(it->second, y, wb, hb))
      return Fail("cannot read " + it->second.string() + ": " + IMG_GetError());
    if (wa != wb || ha != hb) {
      std::printf("%s: sizes differ, %dx%d and %dx%d\n", rel.c_str(), wa, ha, wb, hb);
      ++differing;
      continue;
    }
    long n = 0;
    for (size_t i = 0; i < x.size(); i += 4) n += std::memcmp(&x[i], &y[i], 4) != 0;
    if (n == 0) {
      ++same;
    } else {
      std::printf("%s: %ld of %d pixels differ (%.2f%%)\n", rel.c_str(), n, wa * ha, 100.0 * n / (wa * ha));
      ++differing;
    }
  }
  for (const auto& [rel, pb] : sb) {
    if (!sa.count(rel)) {
      std::printf("%s: only in %s\n", rel.c_str(), b.string().c_str());
      ++differing;
    }
  }
  std::printf("%d pictures the same, %d differ\n", same, differing);
  return differing == 0 ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: tt_gallery [--keys] --size WxH OUTDIR [PPI] | tt_gallery --contrast WxH [PPI] | "
    "tt_gallery --targets WxH PPI | tt_gallery --compare DIR_A DIR_B\n"
    "  PPI: the screen's pixels to the inch (default 96); one under 90 mm high lays out as a phone\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--keys") {
    withKeys = true;
    args.erase(args.begin());
  }
  if (args.size() == 3 && args[0] == "--compare") {
    int rc = Compare(args[1], args[2]);
    SDL_Quit();
    return rc;
  }
  // --contrast WxH [PPI], --targets WxH PPI, --size WxH OUTDIR [PPI]
  const bool contrast = (args.size() == 2 || args.size() == 3) && args[0] == "--contrast";
  const bool targets = args.size() == 3 && args[0] == "--targets";
  const bool shots = (args.size() == 3 || args.size() == 4) && args[0] == "--size";
  float ppi = tt::SdlOptions::kDesktopPpi;
  const size_t ppiAt = contrast ? 2 : targets ? 2 : 3;
  if ((contrast || targets || shots) && args.size() > ppiAt &&
      (std::from_chars(args[ppiAt].data(), args[ppiAt].data() + args[ppiAt].size(), ppi).ec != std::errc() ||
       ppi <= 0)) {
    std::fprintf(stderr, "tt_gallery: pixels to the inch like 128, not '%s'\n%s", args[ppiAt].c_str(),
                 kUsage);
    return 2;
  }
  if (contrast || targets || shots) {
    const std::string& s = args[1];
    size_t x = s.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || std::from_chars(s.data(), s.data() + x, w).ec != std::errc() ||
        std::from_chars(s.data() + x + 1, s.data() + s.size(), h).ec != std::errc() || w < 320 || h < 240 ||
        w > tt::SdlBackend::kMaxScreenlessWidth || h > tt::SdlBackend::kMaxScreenlessHeight) {
      std::fprintf(stderr, "tt_gallery: a size like 1920x1080, not '%s'\n%s", s.c_str(), kUsage);
      return 2;
    }
    if (targets) return Render(w, h, fs::path(), ppi, ppi);
    return Render(w, h, contrast ? fs::path() : fs::path(args[2]), ppi);
  }
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}
