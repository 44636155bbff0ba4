// The program: command line, assets, preferences, the window or the headless
// loop, and the frame loop.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/Launcher.h"
#include "app/robot/Autoplay.h"
#include "app/robot/Monkey.h"
#include "core/History.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tt_version.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: tallytots [--fullscreen] [--window WxH] [--ppi N] [--scene NAME] [--seed N] [--touch] "
    "[--headless]\n"
    "                 [--seconds N] [--screenshot PATH] [--screenshot-every S] [--trace] [--bench-frames N]\n"
    "                 [--autoplay [--autoplay-wrong P] [--sets N] [--census]] [--monkey N]\n"
    "                 [--input pointer|keys|switch|switch2|taps]\n"
    "                 [--export-history FILE] [--version] [--help]\n";

constexpr const char* kHelp =
    "Tally Tots: an early-maths game for children of 3 to 7.\n"
    "\n"
    "  --fullscreen       start full screen (F11 switches at any time)\n"
    "  --window WxH       window size in screen points (default 1280x720; headless: 1920x1080)\n"
    "  --ppi N            the screen's points to the inch (default: as the display says, else 96);\n"
    "                     a screen under 90 mm high gets the phone's bigger touch targets\n"
    "  --scene NAME       start in this scene instead of the first one (\"demo\" shows the drawing)\n"
    "  --seed N           seed the game's random numbers\n"
    "  --touch            behave as on a touch device (the mouse acts as a finger)\n"
    "  --headless         no window, no sound: the fixed 1/60 s clock as fast as possible\n"
    "                     (10 seconds of game time unless --seconds says otherwise)\n"
    "  --seconds N        quit after N seconds of game time\n"
    "  --screenshot PATH  write the last frame as a PNG at quit (software renderer)\n"
    "  --trace            one line on stderr per scene load, clip started or stopped and press\n"
    "  --bench-frames N   run N frames, print the median and 99th-percentile frame time\n"
    "  --screenshot-every S  also write PATH-<seconds>.png every S seconds of game time\n"
    "  --autoplay         the game plays itself through the pointer: every card, both ranges,\n"
    "                     play again once, then home; a stall or an error line exits with 3\n"
    "  --autoplay-wrong P the chance that a question's first try is wrong (default 0.3)\n"
    "  --sets N           with --autoplay: quit after N sets (no time limit unless --seconds)\n"
    "  --census           with --autoplay: print memory and live handles, objects and routines\n"
    "                     after 10 sets and at the end\n"
    "  --input HOW        how --autoplay touches: pointer (the default), taps (never a drag:\n"
    "                     a tap on the piece, then on its place; a press that slides exits\n"
    "                     with 3), keys (arrows to the thing, then Enter), switch (one\n"
    "                     switch: Space when the scan reaches it) or switch2 (two switches:\n"
    "                     Space steps to the thing, Enter chooses it); scanning is on for the\n"
    "                     run only; keys and switches place pieces by taps too. Without --autoplay,\n"
    "                     keys shows the highlight half a second before --seconds ends\n"
    "  --monkey N         N random taps, presses and drags over every scene (--seed); an error\n"
    "                     line, a stall or a pass through the grown-ups' gate exits with 3\n"
    "  --export-history FILE  write what was played as a CSV file (a header row, then a row\n"
    "                     per question answered) and quit; goes alone\n"
    "  --version          the version and the commit it was built from\n"
    "  --help             this text\n"
    "\n"
    "The arrows and Tab move a highlight between what a child can touch; Enter or Space\n"
    "touches it (a game controller's d-pad and A do the same, B is back). Escape goes home\n"
    "from an activity; in the menu it asks before quitting, and a second Escape quits.\n"
    "Closing the window quits.\n";

struct Options {
  bool fullscreen = false;
  int width = 1280, height = 720;
  bool sized = false;  // --window given: the headless screen takes it too
  double ppi = 0;      // --ppi: 0 asks the display
  std::string scene;
  bool seeded = false;
  uint64_t seed = 0;
  bool touch = false, headless = false, trace = false, help = false, version = false;
  double seconds = 0;  // 0: until quit
  std::string screenshot;
  long benchFrames = 0;
  double screenshotEvery = 0;
  bool autoplay = false, census = false;
  double autoplayWrong = 0.3;
  bool autoplayWrongGiven = false;
  long sets = 0, monkey = 0;
  tt::RobotInput input = tt::RobotInput::Pointer;
  bool inputGiven = false;
  long resizeStorm = 0;  // tests only: this many window sizes, one a frame
  std::string exportHistory;
};

// One rule for every number of the command line: the whole word is the number,
// nothing before or after it (" 1" and "1 " are refused alike).
template <class T>
bool ParseInt(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}
bool ParseReal(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Returns an empty string on success, else what was wrong.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--window") {
      if (!value(v)) return "--window needs a size like 1280x720";
      size_t x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) ||
          !ParseInt(v.substr(x + 1), o.height) || o.width < 320 || o.height < 240 || o.width > 16384 ||
          o.height > 16384) {
        return "--window needs a size from 320x240 up, like 1280x720, not '" + v + "'";
      }
      o.sized = true;
    } else if (a == "--ppi") {
      if (!value(v) || !ParseReal(v, o.ppi) || o.ppi < 20 || o.ppi > 2000) {
        return "--ppi needs the screen's pixels to the inch, like 155, not '" + v + "'";
      }
    } else if (a == "--scene") {
      if (!value(v) || v.empty()) return "--scene needs a scene name";
      o.scene = v;
    } else if (a == "--seed") {
      if (!value(v) || !ParseInt(v, o.seed)) return "--seed needs a whole number";
      o.seeded = true;
    } else if (a == "--seconds") {
      if (!value(v)) return "--seconds needs a number";
      if (!ParseReal(v, o.seconds) || o.seconds <= 0) {
        return "--seconds needs a number above 0, not '" + v + "'";
      }
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return "--screenshot needs a file name";
      o.screenshot = v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--census") {
      o.census = true;
    } else if (a == "--autoplay-wrong") {
      if (!value(v)) return "--autoplay-wrong needs a chance from 0 to 1";
      o.autoplayWrongGiven = true;
      if (!ParseReal(v, o.autoplayWrong) || !(o.autoplayWrong >= 0 && o.autoplayWrong <= 1)) {
        return "--autoplay-wrong needs a chance from 0 to 1, not '" + v + "'";
      }
    } else if (a == "--sets") {
      if (!value(v) || !ParseInt(v, o.sets) || o.sets <= 0) return "--sets needs a count above 0";
    } else if (a == "--input") {
      if (!value(v)) return "--input needs pointer, keys, switch, switch2 or taps";
      o.inputGiven = true;
      if (!tt::ParseRobotInput(v, o.input))
        return "--input needs pointer, keys, switch, switch2 or taps, not '" + v + "'";
    } else if (a == "--monkey") {
      if (!value(v) || !ParseInt(v, o.monkey) || o.monkey <= 0)
        return "--monkey needs a count of touches above 0";
    } else if (a == "--screenshot-every") {
      if (!value(v)) return "--screenshot-every needs a number of seconds";
      if (!ParseReal(v, o.screenshotEvery) || o.screenshotEvery <= 0) {
        return "--screenshot-every needs a number above 0, not '" + v + "'";
      }
    } else if (a == "--export-history") {
      if (!value(v) || v.empty()) return "--export-history needs a file name";
      if (argc != 3) return "--export-history goes alone";
      o.exportHistory = v;
    } else if (a == "--resize-storm") {
      // For the tests, not in --help: the window's size changes every frame.
      if (!value(v) || !ParseInt(v, o.resizeStorm) || o.resizeStorm <= 0)
        return "--resize-storm needs a count of sizes above 0";
    } else if (a == "--bench-frames") {
      if (!value(v) || !ParseInt(v, o.benchFrames) || o.benchFrames <= 0)
        return "--bench-frames needs a count above 0";
    } else {
      return "unknown option '" + a + "'";
    }
  }
  if (o.autoplay && o.monkey > 0) return "--autoplay and --monkey cannot go together";
  if (!o.autoplay && (o.sets > 0 || o.census || o.autoplayWrongGiven))
    return "--sets, --census and --autoplay-wrong go with --autoplay";
  if (o.inputGiven && !o.autoplay && o.input != tt::RobotInput::Keys) return "--input goes with --autoplay";
  if (o.monkey > 0 && o.input != tt::RobotInput::Pointer) return "--monkey touches with the pointer only";
  if (o.screenshotEvery > 0 && o.screenshot.empty()) return "--screenshot-every needs --screenshot PATH";
  if (o.headless && !o.screenshot.empty()) return "--screenshot needs a window; it cannot go with --headless";
  if (o.headless && o.resizeStorm > 0) return "--resize-storm needs a window; it cannot go with --headless";
  // A window is made to fit its screen; without one there is nothing to fit to.
  if (o.headless &&
      (o.width > tt::SdlBackend::kMaxScreenlessWidth || o.height > tt::SdlBackend::kMaxScreenlessHeight)) {
    return "--window " + std::to_string(o.width) + "x" + std::to_string(o.height) + " is larger than " +
           std::to_string(tt::SdlBackend::kMaxScreenlessWidth) + "x" +
           std::to_string(tt::SdlBackend::kMaxScreenlessHeight) + ", the most without a screen";
  }
  return {};
}

// The build's own assets for the program in its build folder; an installed one
// takes <bindir>/../share/tallytots/assets and nothing else: falling back to a build
// tree it happened to be made in would run it with some other version's files.
std::string ManifestPath() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::string folder;
#if defined(TT_ASSET_DIR) && defined(TT_BUILD_PROGRAM_DIR)
  std::error_code same;
  if (ec || fs::equivalent(exe.parent_path(), TT_BUILD_PROGRAM_DIR, same)) folder = TT_ASSET_DIR;
#endif
  if (folder.empty() && !ec)
    folder = (exe.parent_path() / ".." / "share" / "tallytots" / "assets").lexically_normal().string();
  if (folder.empty()) folder = "assets";
  tt::Trace("assets: " + folder);
  return folder + "/manifest.json";
}

// A hang-up, an interrupt, a termination or a quit signal ends the run as a quit
// does: the frame loop stops, the robot says its line, the history and the
// preferences are closed. SIGQUIT goes the same way rather than dumping core: a
// child's game has nothing to debug from a core file. SDL installs its own
// handlers only where none is set, so these hold in the window too.
volatile std::sig_atomic_t caughtSignal = 0;
extern "C" void OnQuitSignal(int sig) { caughtSignal = sig; }
void CatchQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

// --export-history: the history as a CSV file. Only read: nothing of the game
// starts, and a damaged history is reported and left where it is.
int ExportHistory(const std::string& file) {
  tt::History::Open(tt::Preferences::DefaultFolder(tt::GameIdentity().folder), tt::History::Access::ReadOnly);
  const size_t answers = tt::History::Records().size();
  std::string err;
  const bool written = tt::History::WriteCsv(file, &err);
  tt::History::Close();
  // On stderr: the file may be stdout.
  if (!written) {
    std::fprintf(stderr, "tallytots: %s\n", err.c_str());
    return 1;
  }
  std::fprintf(stderr, "tallytots: %zu answers written to %s\n", answers, file.c_str());
  return 0;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The whole process: a GL driver or the sound mixer spends its time on threads of its own.
double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(p * v.size())) - 1;
  return v[std::min(i, v.size() - 1)];
}

struct Bench {
  std::vector<double> wall, cpu;
  void Add(Clock::duration d, double cpuMs) {
    wall.push_back(Ms(d));
    cpu.push_back(cpuMs);
  }
  void Print(const std::string& where) const {
    std::printf(
        "bench: %zu frames, %s: median %.3f ms, p99 %.3f ms (process cpu median %.3f ms, p99 %.3f ms)\n",
        wall.size(), where.c_str(), Percentile(wall, 0.5), Percentile(wall, 0.99), Percentile(cpu, 0.5),
        Percentile(cpu, 0.99));
  }
};

// --autoplay or --monkey: a player that touches through the backend's queue. It
// hears every error line: any one fails the run.
std::unique_ptr<tt::Robot> MakeRobot(const Options& o, tt::robot::Inject inject) {
  std::unique_ptr<tt::Robot> robot;
  uint64_t seed = o.seeded ? o.seed : 1;
  if (o.autoplay) {
    robot = std::make_unique<tt::Autoplay>(
        tt::AutoplayOptions{o.autoplayWrong, seed, o.touch, o.sets, o.census, o.input}, std::move(inject));
  } else if (o.monkey > 0) {
    tt::MonkeyOptions m;
    m.touches = o.monkey;
    m.seed = seed;
    m.touch = o.touch;
    robot = std::make_unique<tt::Monkey>(m, std::move(inject));
    tt::Application::SetUrlOpener("");  // a page the monkey reached is recorded, never opened
  }
  if (tt::Robot* r = robot.get()) tt::SetErrorHook([r](std::string_view line) { r->NoteErrorLine(line); });
  return robot;
}

// Without --seconds, a robot with a count of its own runs until it is done.
bool Timed(const Options& o) { return o.seconds > 0 || !(o.sets > 0 || o.monkey > 0); }

// The robot's last line, and its failure: exit status 3.
int RobotEnd(tt::Robot* robot) {
  tt::SetErrorHook({});
  if (!robot) return 0;
  robot->Ending();
  std::printf("%s\n", robot->Summary().c_str());
  std::fflush(stdout);
  if (robot->failure().empty()) return 0;
  std::fprintf(stderr, "%s\n", robot->failure().c_str());
  return 3;
}

// PATH with the moment before its extension: shot.png -> shot-30s.png.
std::string ShotPath(const std::string& path, double seconds) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(static_cast<long>(seconds + 0.5)) + "s" +
         path.substr(dot);
}

// The first scene, or the one --scene names as the menu would open it.
bool BootFirst(const Options& o, int start) {
  return o.scene.empty() ? tt::Engine::Get().Boot(start) : tt::BootInto(o.scene);
}

// A run's frames, the same in the window and headless: a quit and the robot come
// first, then the engine's step, timed for a bench.
struct Run {
  const Options& o;
  std::unique_ptr<tt::Robot> robot;
  Bench bench;
  tt::robot::Inject inject;  // the backend's queue, for the key that shows the highlight
  bool keyShown = false;

  bool QuitAsked() {
    if (caughtSignal != 0) return true;  // told to stop: no fault of the game's
    if (!tt::Application::quitRequested()) return false;
    if (robot) robot->NoteQuit();
    return true;
  }
  void Frame(double dt) {
    auto t0 = Clock::now();
    double c0 = o.benchFrames > 0 ? ProcessCpuMs() : 0;
    if (robot) robot->Tick();
    // --input keys alone: a Tab shows the highlight for the last frames (a screenshot).
    const double end = o.seconds > 0 ? o.seconds : 10;
    if (!robot && inject && o.input == tt::RobotInput::Keys && !keyShown &&
        tt::Engine::Get().unscaledNow >= end - 0.5) {
      keyShown = true;
      inject({tt::PointerEvent::Type::KeyDown, 0, {}, tt::Key::Tab});
    }
    tt::Engine::Get().Frame(o.benchFrames > 0 ? tt::FramePolicy::kStep : dt);
    // Kept only for a bench: a normal run must not grow with time.
    if (o.benchFrames > 0) bench.Add(Clock::now() - t0, ProcessCpuMs() - c0);
  }
  // A frame of the screen's where the game waits (the window prepares a frame's
  // pictures): timed as a frame when it took anything in; false when it did not.
  template <typename Work>
  bool Hold(Work work) {
    auto t0 = Clock::now();
    double c0 = o.benchFrames > 0 ? ProcessCpuMs() : 0;
    bool worked = work();
    if (o.benchFrames > 0 && worked) bench.Add(Clock::now() - t0, ProcessCpuMs() - c0);
    return worked;
  }
  bool RobotDone() const { return robot && (!robot->failure().empty() || robot->finished()); }
  int End() {
    int rc = RobotEnd(robot.get());
    tt::Engine::Get().Reset();
    tt::InstallBackend(nullptr);
    return rc;
  }
};

int RunHeadless(const Options& o, int start) {
  tt::HeadlessBackend backend;
  if (o.sized) backend.SetScreenSize(o.width, o.height);
  backend.SetPixelsPerInch(static_cast<float>(o.ppi));
  backend.keepDrawList = o.benchFrames > 0;  // a bench measures the draw list too
  tt::InstallBackend(&backend);
  tt::Engine& e = tt::Engine::Get();
  tt::robot::Inject inject = [&backend](const tt::PointerEvent& ev) { backend.Inject(ev); };
  Run run{o, MakeRobot(o, inject), {}, inject};
  BootFirst(o, start);
  double seconds = o.seconds > 0 ? o.seconds : 10;
  const bool timed = Timed(o);
  for (long n = 0;; ++n) {
    if (o.benchFrames > 0 ? n >= o.benchFrames : timed && e.unscaledNow >= seconds - 1e-9) break;
    if (run.QuitAsked()) break;
    run.Frame(tt::FramePolicy::kStep);
    if (run.RobotDone()) break;
  }
  if (o.benchFrames > 0) run.bench.Print("headless");
  return run.End();
}

// --resize-storm: sizes a window manager may give, however odd, ending where it began.
struct ResizeStorm {
  long left = 0;
  int w0 = 0, h0 = 0;
  uint64_t n = 0, rng = 0;

  void Step(tt::SdlBackend& window) {
    if (left <= 0) return;
    if (--left == 0) {
      window.ForceSize(w0, h0);
      SDL_SetWindowMinimumSize(window.window(), tt::SdlBackend::kMinWidth, tt::SdlBackend::kMinHeight);
      return;
    }
    // The shapes that once broke the fit, among random ones of every aspect.
    static constexpr int kOdd[][2] = {{1, 1},     {2, 903}, {1920, 60}, {8000, 100}, {0, 0},     {1920, 1080},
                                      {60, 1920}, {1, 600}, {4000, 1},  {320, 240},  {1024, 768}};
    constexpr uint64_t kOdds = sizeof kOdd / sizeof kOdd[0];
    const uint64_t k = n++;
    if (k % 2 == 0) {
      const auto& s = kOdd[(k / 2) % kOdds];
      window.ForceSize(s[0], s[1]);
      return;
    }
    rng = rng * 6364136223846793005ull + 1442695040888963407ull;
    const int w = 1 + static_cast<int>((rng >> 33) % 2560), h = 1 + static_cast<int>((rng >> 13) % 1440);
    window.ForceSize(w, h);
  }
};

int RunWindow(const Options& o, int start, Clock::time_point launched) {
  tt::SdlOptions so;
  so.title = tt::GameIdentity().name;
  so.width = o.width;
  so.height = o.height;
  so.fullscreen = o.fullscreen;
  so.software = !o.screenshot.empty();
  so.keepFrame = !o.screenshot.empty();
  so.vsync = o.benchFrames == 0;  // a bench measures the frame, not the wait for the screen
  so.mouseAsTouch = o.touch;
  so.prepareAhead = true;
  so.pixelsPerInch = static_cast<float>(o.ppi);
  tt::SdlBackend window;
  std::string err;
  if (!window.Open(so, &err)) {
    if (window.sizeRefused()) {
      std::fprintf(stderr, "tallytots: %s\n%s", err.c_str(), kUsage);
      SDL_Quit();
      return 2;
    }
    std::fprintf(stderr,
                 "tallytots: %s; without a screen run with --headless, or with SDL_VIDEODRIVER=offscreen "
                 "(and --screenshot PATH to see the last frame)\n",
                 err.c_str());
    SDL_Quit();
    return 1;
  }
  tt::SdlAudio audio;
  // Started in another scene (--scene), there is no load to wait for.
  tt::FramePolicy policy({[&audio] {
                            if (!audio.Open()) return false;
                            tt::SetAudioOut(&audio);
                            return true;
                          },
                          [&audio](std::chrono::microseconds budget) { return audio.DecodeSome(budget); },
                          [&audio] { return audio.decodedClips(); }},
                         start != 0 || !o.scene.empty(), launched);
  if (o.benchFrames > 0) {
    policy.OpenSound();
    if (policy.soundOpen()) audio.DecodeAll();
  }
  tt::InstallBackend(&window);

  tt::Engine& e = tt::Engine::Get();
  tt::robot::Inject inject = [&window](const tt::PointerEvent& ev) { window.Inject(ev); };
  Run run{o, MakeRobot(o, inject), {}, inject};
  BootFirst(o, start);
  double nextShot = o.screenshotEvery;
  int rc = 0;
  ResizeStorm storm{o.resizeStorm > 0 ? o.resizeStorm + 1 : 0, window.windowWidth(), window.windowHeight(), 0,
                    o.seeded ? o.seed : 1};
  // A screenshot shows the frame the game drew last, held back or not.
  auto shown = [&window] {
    while (window.preparing()) {
      if (!window.ContinuePreparing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  for (long n = 0;; ++n) {
    if (o.benchFrames > 0 && n >= o.benchFrames) break;
    storm.Step(window);
    if (!window.Poll() || run.QuitAsked()) break;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (window.preparing()) {
      // The game waits for the frame it drew: its time does not run meanwhile.
      policy.Step(now);
      const bool worked = run.Hold([&window] { return window.ContinuePreparing(); });
      if (o.benchFrames == 0) {
        window.Pace();
      } else {
        // A bench counts the frames that did something; a wait for the threads is none.
        if (!worked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --n;
      }
      continue;
    }
    run.Frame(policy.Step(now));
    if (nextShot > 0 && e.unscaledNow >= nextShot - 1e-9) {
      shown();
      if (!window.SaveScreenshot(ShotPath(o.screenshot, nextShot), &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        rc = 1;
      }
      nextShot += o.screenshotEvery;
    }
    if (run.RobotDone()) break;
    if (policy.AfterFrame(window.framesDrawn())) {
      tt::Trace("first frame drawn " + std::to_string(policy.MsSinceLaunch()) + " ms after start (" +
                window.rendererName() + ", " + std::to_string(window.drawableWidth()) + "x" +
                std::to_string(window.drawableHeight()) + ")");
    }
    if (o.seconds > 0 && e.unscaledNow >= o.seconds - 1e-9) break;
    if (o.benchFrames == 0) window.Pace();
  }
  if (o.benchFrames > 0) {
    run.bench.Print(std::to_string(window.drawableWidth()) + "x" + std::to_string(window.drawableHeight()) +
                    " " + window.rendererName());
  }
  tt::Trace("frames: " + std::to_string(window.framesDrawn()) + " drawn, " +
            std::to_string(window.framesSkipped()) + " unchanged, vsync " +
            (window.vsyncWorks() ? "on" : "off"));
  if (!o.screenshot.empty()) shown();
  if (!o.screenshot.empty() && !window.SaveScreenshot(o.screenshot, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    rc = 1;
  }
  if (int r = run.End()) rc = r;
  tt::SetAudioOut(nullptr);
  audio.Close();
  window.Close();
  SDL_Quit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Clock::time_point launched = Clock::now();
  Options o;
  std::string bad = Parse(argc, argv, o);
  if (!bad.empty()) {
    std::fprintf(stderr, "tallytots: %s\n%s", bad.c_str(), kUsage);
    return 2;
  }
  if (o.help) {
    std::printf("%s\n%s", kUsage, kHelp);
    return 0;
  }
  if (o.version) {
    std::printf("tallytots %s (commit %s)\n", TT_VERSION, TT_COMMIT);
    return 0;
  }
  if (!o.exportHistory.empty()) return ExportHistory(o.exportHistory);

  if (o.trace) tt::SetTrace(true);
  CatchQuitSignals();
  std::string err;
  // A missing or broken asset stops here with one line; never a half-loaded game.
  if (!tt::StartGame(ManifestPath(), tt::Preferences::DefaultFolder(tt::GameIdentity().folder), &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  // The first scene: the game's splash, or the demo in a build without the game's scenes.
  int start = o.scene.empty() ? 0 : tt::SceneManager::BuildIndexOf(o.scene);
  if (start < 0) {
    std::string names;
    for (const std::string& n : tt::SceneManager::sceneNames()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "tallytots: no scene '%s' (there are: %s)\n%s", o.scene.c_str(), names.c_str(),
                 kUsage);
    tt::StopGame();
    return 2;
  }
  if (o.seeded) {
    tt::Random::Seed(o.seed);
    tt::EngineNoise::Seed(o.seed);
  }
  if (o.touch) tt::Application::DeclareTouchDevice();

  int rc = o.headless ? RunHeadless(o, start) : RunWindow(o, start, launched);
  tt::StopGame();
  if (const int sig = caughtSignal) {
    tt::Trace(std::string("ended by signal ") + std::to_string(sig) + ", all kept");
    return 128 + sig;  // what a shell shows for a run a signal ended
  }
  return rc;
}
