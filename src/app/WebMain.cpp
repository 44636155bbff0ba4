// The program in a browser: assets from the page's packs (the loading screen's
// first, the rest while the game starts), preferences on
// IndexedDB, the frame loop on requestAnimationFrame.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Launcher.h"
#include "core/History.h"
#include "core/SettingsStore.h"
#include "core/Startup.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Focus.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/backend/web/WebAudio.h"
#include "platform/backend/web/WebBackend.h"
#include "platform/backend/web/WebPainter.h"
#ifdef TT_WEB_TEST_HOOKS
#include "app/robot/Autoplay.h"
#include "app/robot/Navigator.h"
#include "core/Activity.h"
#endif

extern "C" {
// library_tallytots.js
int tt_open_url(const char* url);
int tt_download(const char* name, const char* bytes, size_t length);
void tt_store_setup();
void tt_store(int prefs, int history);
void tt_boot();
void tt_back_setup();
void tt_back_stays(int stays);
void tt_leave();
int tt_has_touch();
void tt_first_frame();
#ifdef TT_WEB_TEST_HOOKS
void tt_test_key(const char* name, int shift);
void tt_test_pointer(int kind, int touch, float x, float y, int finger);
#endif
}

namespace {

constexpr const char* kPrefsFolder = "/prefs";

struct WebGame {
  explicit WebGame(tt::FramePolicy::Clock::time_point launched)
      : policy({[this] {
                  tt::SetAudioOut(&audio);
                  return true;
                },
                [this](std::chrono::microseconds budget) { return audio.DecodeSome(budget); },
                [this] { return audio.decodedClips(); }},
               false, launched) {}
  tt::WebBackend backend;
  tt::WebAudio audio;
  tt::FramePolicy policy;
  size_t urlsOpened = 0;
  struct stat history {};
#ifdef TT_WEB_TEST_HOOKS
  std::vector<float> frameWork;  // ms of each frame's own work, for the benchmark
  std::string probe;
  // The desktop's robot, playing in the page: what it did, once it is done.
  std::unique_ptr<tt::Autoplay> robot;
  std::string robotInput, robotFailure, robotSummary;
  std::map<std::string, int> robotSets;
  int robotSpeed = 1;  // at most, engine frames of 1/60 s to each animation frame
#endif
};
WebGame* game = nullptr;

// The page shows what a grown-up can do about it (kind: "webgl", "broken").
void ShowError(const std::string& line, const char* kind = "broken") {
  std::fprintf(stderr, "%s\n", line.c_str());
  // The JavaScript inside is not C++: clang-format would break it.
  // clang-format off
  EM_ASM({ if (Module['onGameError']) Module['onGameError'](UTF8ToString($0), UTF8ToString($1)); }, line.c_str(), kind);
  // clang-format on
}

// A file of the folder changed (a save renames a fresh file over it).
bool Changed(const char* name, struct stat& was) {
  struct stat st {};
  if (stat((std::string(kPrefsFolder) + "/" + name).c_str(), &st) != 0) return false;
  if (st.st_ino == was.st_ino && st.st_size == was.st_size && st.st_mtime == was.st_mtime) return false;
  was = st;
  return true;
}

// A preference set, or the history written: to IndexedDB. The preferences are saved
// there (Preferences::SaveNow) once what another tab stored has been read.
void StoreIfChanged() {
  const bool prefs = tt::Preferences::Unsaved();
  const bool history = Changed("history.json", game->history);
  if (prefs || history) tt_store(prefs, history);
}

// Links the game asked to open (the project's page), in new tabs. The
// press that asked ended a moment ago, so the page still counts as touched.
void OpenAskedUrls() {
  const auto& urls = tt::Application::openedUrls();
  for (; game->urlsOpened < urls.size(); ++game->urlsOpened) {
    if (!tt_open_url(urls[game->urlsOpened].c_str()))
      tt::LogError("url: refusing to open a link that is not http(s)");
  }
}

// Files the game saved (the history as a table), handed to the browser.
void HandOverDownloads() {
  for (const tt::Application::Download& d : tt::Application::TakeDownloads()) {
    if (!tt_download(d.name.c_str(), d.bytes.data(), d.bytes.size()))
      tt::LogError("download: the browser refused " + d.name);
  }
}

#ifdef TT_WEB_TEST_HOOKS
// Every preference held now, for the browser test.
nlohmann::json PrefsNow() {
  nlohmann::json j = nlohmann::json::object();
  for (const std::string& k : tt::Preferences::Keys()) j[k] = tt::Preferences::GetInt(k, 0);
  return j;
}
#endif

#ifdef TT_WEB_TEST_HOOKS
// The robot's round: every card's trip at both ranges, as {"card", "scene", "sets"}
// (the scene plays sets to the reward scene).
nlohmann::json Round() {
  nlohmann::json round = nlohmann::json::array();
  for (const tt::robot::Trip& t : tt::robot::Trips(true)) {
    std::string card = t.route.empty() ? "" : t.route.front().substr(t.route.front().find('/') + 1);
    const tt::ActivityScene* a = tt::ActivitySceneNamed(t.scene);
    round.push_back(
        {{"card", card.substr(0, card.find('/'))}, {"scene", t.scene}, {"sets", a && a->setLength > 0}});
  }
  return round;
}

// The robot's touches and keys as the page's own events, to the handlers a child's reach.
void InjectAsPage(const tt::PointerEvent& ev) {
  using T = tt::PointerEvent::Type;
  if (ev.type == T::KeyDown) {
    static constexpr const char* kNames[] = {"",    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                                             "Tab", "Tab",     "Enter",     " "};
    tt_test_key(kNames[static_cast<int>(ev.key)], ev.key == tt::Key::BackTab);
    return;
  }
  const bool touch = ev.type == T::TouchDown || ev.type == T::TouchMove || ev.type == T::TouchUp;
  const int kind = ev.type == T::TouchDown || ev.type == T::MouseDown ? 0
                   : ev.type == T::TouchUp || ev.type == T::MouseUp   ? 2
                                                                      : 1;
  tt_test_pointer(kind, touch, ev.position.x, ev.position.y, ev.finger);
}

// The robot is done, or has failed: what it says is kept for the probe.
void EndRobot() {
  WebGame& g = *game;
  g.robot->Ending();
  g.robotFailure = g.robot->failure();
  g.robotSummary = g.robot->Summary();
  g.robotSets = g.robot->setsPerScene();
  std::printf("%s\n", g.robotSummary.c_str());
  if (!g.robotFailure.empty()) std::fprintf(stderr, "%s\n", g.robotFailure.c_str());
  g.robot.reset();
}
#endif

EM_BOOL Frame(double now, void*) {
  WebGame& g = *game;
  tt::Engine& e = tt::Engine::Get();
  double t0 = emscripten_get_now();
  g.backend.UpdateSize();
#ifdef TT_WEB_TEST_HOOKS
  if (g.robot) {
    // The robot's game runs on the headless clock, as many frames to each of the
    // page's as fit in most of its time; only the last is drawn.
    for (int i = 0; i < g.robotSpeed && g.robot; ++i) {
      const bool last = i + 1 == g.robotSpeed || emscripten_get_now() - t0 > 12;
      g.backend.SkipPresents(!last);
      g.robot->Tick();
      e.Frame(tt::FramePolicy::kStep);
      if (!g.robot->failure().empty() || g.robot->finished()) EndRobot();
      if (last) break;
    }
    g.backend.SkipPresents(false);
  } else {
    e.Frame(g.policy.Step(now / 1000.0));
  }
#else
  // A hidden tab stops the loop: its first frame back is a frame, not a leap.
  e.Frame(g.policy.Step(now / 1000.0));
#endif
  OpenAskedUrls();
  HandOverDownloads();
  tt::History::WriteIfDirty();  // what was played, at the end of the frame
  StoreIfChanged();             // a phone never quits: what was set is kept now
  // The browser's back stays in the game until the game has asked "stop playing?".
  tt_back_stays(!tt::Application::backLeaves());
  // "Stop playing" where a page cannot quit: it leaves.
  if (tt::Application::TakeQuitRequest()) tt_leave();
  if (g.policy.AfterFrame(g.backend.framesDrawn())) tt_first_frame();
  // Sounds that came after the start-up's are decoded as they come.
  if (tt::Assets::streamed() && tt::SceneManager::activeSceneBuildIndex() > 1)
    g.audio.DecodeSome(std::chrono::milliseconds(2));
#ifdef TT_WEB_TEST_HOOKS
  if (g.frameWork.size() < 100000) g.frameWork.push_back(static_cast<float>(emscripten_get_now() - t0));
#else
  (void)t0;
#endif
  return EM_TRUE;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tt_web_start() {
  // Error lines reach the console as errors: a test in the browser sees them.
  tt::SetErrorHook([](std::string_view line) {
    std::string one(line);
    EM_ASM({ console.error(UTF8ToString($0)); }, one.c_str());
#ifdef TT_WEB_TEST_HOOKS
    if (game && game->robot) game->robot->NoteErrorLine(line);
#endif
  });
  auto launched = tt::FramePolicy::Clock::now();
  // The page has drawn the start-up screen since its two pictures came.
  // clang-format off
  tt::SetSplashShownFor(EM_ASM_DOUBLE({
    return Module['ttSplashAt'] ? (performance.now() - Module['ttSplashAt']) / 1000 : 0;
  }));
  // clang-format on
  if (tt_has_touch()) tt::Application::DeclareTouchDevice();
  tt::Application::DeclareCannotQuit();
  tt::Application::DeclareDownloads();
  // Links go to the page (OpenAskedUrls), web addresses only; nothing is spawned.
  tt::Application::SetUrlOpener("");
  tt::Application::SetOpenableSchemes(std::vector<std::string>{"http", "https"});
  tt::Preferences::DeferSaves();
  std::string err;
  // A missing or broken asset stops here with one line; never a half-loaded game.
  if (!tt::StartGame(std::string(TT_ASSET_DIR) + "/manifest.json", kPrefsFolder, &err)) {
    ShowError(err);
    return;
  }
  // clang-format off
  if (!EM_ASM_INT({ return Module['ttHistoryWriter'] ? 1 : 0; })) {
    // clang-format on
    tt::Log("history: another tab is keeping it; this tab's answers are not saved");
    tt::History::Open(kPrefsFolder, tt::History::Access::ReadOnly);
  }
  game = new WebGame(launched);
  stat((std::string(kPrefsFolder) + "/history.json").c_str(), &game->history);
  if (!game->backend.Open("#canvas", &err)) {
    ShowError(err, "webgl");
    return;
  }
  // A page has its sound from the start: the loading bar shows the sounds decoding.
  game->policy.OpenSound();
  tt::InstallBackend(&game->backend);
  tt_store_setup();
  tt_back_setup();
  tt::Engine::Get().Boot(0);
  emscripten_request_animation_frame_loop(Frame, nullptr);
  EM_ASM({ Module['ttStarted'] = true; });
}

// The page wrote another part of the assets.
EMSCRIPTEN_KEEPALIVE void tt_web_arrived() { tt::Assets::CheckArrived(); }

// The page is hidden (another tab, the phone locked, closing): keep what was set.
EMSCRIPTEN_KEEPALIVE void tt_web_hidden() {
  if (!game) return;
  tt::History::WriteIfDirty();
  StoreIfChanged();
}

// Inside the store's transaction, with what another tab stored read back: this
// tab's changes over it. 1 when something was saved.
EMSCRIPTEN_KEEPALIVE int tt_web_save_prefs() {
  if (!tt::Preferences::Unsaved()) return 0;
  tt::Preferences::SaveNow();
  return 1;
}

// Another tab stored its preferences (read back into the folder).
EMSCRIPTEN_KEEPALIVE void tt_web_prefs_arrived() {
  if (!game) return;
  tt::Preferences::Reload();
  tt::SettingsStore::Apply();  // the sound and motion another tab set
}

// The tab that kept the history has gone: this one keeps it now, read again.
EMSCRIPTEN_KEEPALIVE void tt_web_keep_history() {
  if (!game) return;
  tt::History::Open(kPrefsFolder);
  stat((std::string(kPrefsFolder) + "/history.json").c_str(), &game->history);
}

// The browser's or the phone's back, or Escape: as the desktop's Escape.
EMSCRIPTEN_KEEPALIVE void tt_web_back() { tt::Application::RequestBack(); }

#ifdef TT_WEB_TEST_HOOKS
// What the browser test reads: the scene, the canvas, and every text drawn with
// its place in CSS pixels from the top-left.
EMSCRIPTEN_KEEPALIVE const char* tt_test_probe() {
  if (!game) return "{}";
  tt::DrawList list;
  tt::BuildDrawList(list);
  tt::WebView v = tt::CurrentWebView(game->backend.width(), game->backend.height());
  nlohmann::json texts = nlohmann::json::array();
  for (const tt::DrawItem& it : list.items) {
    if (it.kind != tt::DrawItem::Kind::Text || !it.text || it.color.a <= 0.05f) continue;
    float x = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f;
    float y = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu;
    texts.push_back({{"t", it.text->text}, {"x", x}, {"y", y}});
  }
  // Buttons a finger can press now, by name, at their centres.
  nlohmann::json buttons = nlohmann::json::array();
  auto visit = [&](auto&& self, tt::SceneObject* o) -> void {
    if (o->isDestroyed() || !o->activeInHierarchy()) return;
    auto* b = o->GetComponent<tt::Button>();
    auto* img = o->GetComponent<tt::UIImage>();
    if (b && img && b->interactable && b->enabled()) {
      tt::Rect r = img->rect();
      float x = (r.x + r.w * 0.5f - v.centre.x) * v.ppu + v.width * 0.5f;
      float y = v.height * 0.5f - (r.y + r.h * 0.5f - v.centre.y) * v.ppu;
      buttons.push_back({{"name", o->name}, {"x", x}, {"y", y}});
    }
    for (size_t i = 0; i < o->childCount(); ++i) self(self, o->child(i));
  };
  if (tt::Scene* s = tt::Engine::Get().activeScene()) {
    for (auto& r : s->roots) visit(visit, r.get());
  }
  for (auto& r : tt::Engine::Get().persistentRoots()) visit(visit, r.get());
  // The key highlight: on what, and where.
  nlohmann::json focus = nullptr, focusAt = nullptr;
  if (tt::SceneObject* f = tt::Focus::highlighted()) {
    tt::Rect r = tt::Focus::highlightBounds();
    focus = f->name;
    focusAt = {{"x", (r.x + r.w * 0.5f - v.centre.x) * v.ppu + v.width * 0.5f},
               {"y", v.height * 0.5f - (r.y + r.h * 0.5f - v.centre.y) * v.ppu}};
  }
  nlohmann::json j = {{"scene", tt::SceneManager::activeSceneName()},
                      {"buttons", buttons},
                      {"focus", focus},
                      {"focusAt", focusAt},
                      {"width", game->backend.width()},
                      {"height", game->backend.height()},
                      {"frames", game->backend.framesDrawn()},
                      {"time", tt::Time::unscaledTime()},
                      {"decoded", game->audio.decodedClips()},
                      {"touch", tt::Application::isMobilePlatform()},
                      {"prefs", PrefsNow()},
                      {"robot",
                       {{"input", game->robotInput},
                        {"running", game->robot != nullptr},
                        {"failure", game->robotFailure},
                        {"summary", game->robotSummary},
                        {"sets", game->robot ? game->robot->setsPerScene() : game->robotSets}}},
                      {"texts", texts}};
  game->probe = j.dump();
  return game->probe.c_str();
}

// Each frame's own work since the last call, in ms, and forgets them.
EMSCRIPTEN_KEEPALIVE const char* tt_test_frame_work() {
  if (!game) return "[]";
  game->probe = nlohmann::json(game->frameWork).dump();
  game->frameWork.clear();
  return game->probe.c_str();
}

// Sets a preference and saves, as the settings do.
EMSCRIPTEN_KEEPALIVE void tt_test_set_pref(const char* key, int value) {
  tt::Preferences::SetInt(key, value);
  tt::Preferences::Save();
}

// The desktop's --autoplay in the page: input as --input names it, one round of every
// card at both ranges (each set played once, then home), up to speed engine frames to
// each of the page's. Its touches and keys go out as the page's own events. The round
// as Round gives it; an empty array when one is playing already or the input has no
// such name.
EMSCRIPTEN_KEEPALIVE const char* tt_test_autoplay(const char* input, int seed, int speed) {
  tt::RobotInput how;
  if (!game || game->robot || !tt::ParseRobotInput(input, how)) return "[]";
  nlohmann::json round = Round();
  tt::AutoplayOptions o;
  o.input = how;
  for (const auto& t : round) o.sets += t["sets"].get<bool>() ? 1 : 0;
  o.seed = static_cast<uint64_t>(seed);
  o.touch = tt::Application::isMobilePlatform();
  o.playAgain = false;
  game->robotInput = input;
  game->robotFailure.clear();
  game->robotSummary.clear();
  game->robotSets.clear();
  game->robotSpeed = std::max(1, speed);
  game->robot = std::make_unique<tt::Autoplay>(o, InjectAsPage);
  game->probe = round.dump();
  return game->probe.c_str();
}

// Opens a scene as the menu would (the benchmark's busiest scene).
EMSCRIPTEN_KEEPALIVE int tt_test_open(const char* scene) {
  return tt::SceneManager::LoadScene(scene) ? 1 : 0;
}
#endif

}  // extern "C"

int main() {
  // Preferences live on IndexedDB: read them back before the game starts.
  tt_boot();
  // The JavaScript inside is not C++: clang-format would break it.
  // clang-format off
  EM_ASM({
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') Module.ccall('tt_web_hidden', null, [], []);
    });
  });
  // clang-format on
  return 0;
}
