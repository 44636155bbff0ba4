// The program in a browser: assets from the page's packs (the loading screen's
// first, the rest while the game starts), preferences on
// IndexedDB, the frame loop on requestAnimationFrame.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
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

EM_BOOL Frame(double now, void*) {
  WebGame& g = *game;
  tt::Engine& e = tt::Engine::Get();
  double t0 = emscripten_get_now();
  g.backend.UpdateSize();
  // A hidden tab stops the loop: its first frame back is a frame, not a leap.
  e.Frame(g.policy.Step(now / 1000.0));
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
