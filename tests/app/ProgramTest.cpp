// The program itself, headless, under whatever sanitizers it was built with:
// --autoplay through every activity scene of this build, and the monkey.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/robot/Autoplay.h"
#include "support/AssetFolder.h"

namespace tt::test {
namespace {

// A scene in a summary's list: "(a 2, b 1)".
bool Lists(const std::string& line, const std::string& scene) {
  return line.find("(" + scene + " ") != std::string::npos ||
         line.find(", " + scene + " ") != std::string::npos;
}

struct Outcome {
  int status = -1;
  std::string output;
  // The last line that starts with prefix.
  std::string Line(const std::string& prefix) const {
    std::string found;
    size_t at = 0;
    while (at < output.size()) {
      size_t end = output.find('\n', at);
      if (end == std::string::npos) end = output.size();
      std::string line = output.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) found = line;
      at = end + 1;
    }
    return found;
  }
};

// Runs the program with its own preferences folder (a first launch).
Outcome Program(const std::string& args) {
  char tmpl[] = "/tmp/tallytots-program-XXXXXX";
  std::string config = mkdtemp(tmpl);
  std::string cmd = "XDG_CONFIG_HOME='" + config + "' '" TT_PROGRAM "' " + args + " 2>&1";
  Outcome r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
  return r;
}

TEST(Program, AutoplayFinishesASetInEveryActivityScene) {
  // About half a minute a set, for every card at both ranges, twice round.
  Outcome r = Program("--headless --autoplay --seconds 2400 --seed 7");
  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  std::string line = r.Line("autoplay: ");
  ASSERT_FALSE(line.empty()) << r.output;
  // One voice at a time, and every wrong answer heard, over the whole run.
  EXPECT_NE(line.find(", 0 speech overlaps,"), std::string::npos) << line;
  EXPECT_NE(line.find(", 0 wrong answers unheard"), std::string::npos) << line;
  // Every activity brings its move when it lands.
  for (const std::string& scene : ActivityScenes()) {
    EXPECT_TRUE(Autoplay::HasMove(scene)) << "no autoplay move for " << scene;
    EXPECT_TRUE(Lists(line, scene)) << "no set finished in " << scene << ": " << line;
  }
}

// --input taps: a set in each activity that drags, by taps alone; one voice at a
// time, every wrong answer heard, no press slid.
TEST(Program, AutoplayByTapsFinishesASetWhereverPiecesAreDragged) {
  for (const char* scene : {"compare_basic", "sorting_scene", "multiplication_quiz_scene"}) {
    SCOPED_TRACE(scene);
    Outcome r = Program(std::string("--headless --autoplay --input taps --sets 1 --seed 7 --scene ") + scene);
    EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    const std::string line = r.Line("autoplay: ");
    EXPECT_TRUE(Lists(line, scene)) << line;
    EXPECT_NE(line.find(", 0 speech overlaps,"), std::string::npos) << line;
    EXPECT_NE(line.find(", 0 wrong answers unheard"), std::string::npos) << line;
    EXPECT_NE(line.find(", 0 presses slid past a tap"), std::string::npos) << line;
  }
}

TEST(Program, MonkeyVisitsEveryCardAndFindsNothing) {
  Outcome r = Program("--headless --monkey 3000 --seed 3");
  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  std::string line = r.Line("monkey: ");
  EXPECT_EQ(line.rfind("monkey: 3000 touches", 0), 0u) << r.output;
  for (const std::string& scene : ActivityScenes()) {
    EXPECT_TRUE(Lists(line, scene)) << "never in " << scene << ": " << line;
  }
}

// A day of a child's random touches (23 hours of game time): the monkey opens the
// grown-ups' gate hundreds of times and mashes its keys, and never gets through.
// Every third wrong number rests the gate, a minute doubling each time, so the
// numbers it gets to try stay few (each one chance in 900): three before each of
// the eleven rests that fill the day.
TEST(Program, TheMonkeyNeverPassesTheGrownUpsGate) {
  Outcome r = Program("--headless --touch --monkey 100000 --seed 1");
  EXPECT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
  const std::string line = r.Line("monkey: ");
  ASSERT_EQ(line.rfind("monkey: 100000 touches", 0), 0u) << r.output;
  long opened = -1, keys = -1, wrong = -1, passed = -1;
  const size_t at = line.find("the grown-ups' gate by chance: ");
  ASSERT_NE(at, std::string::npos) << line;
  ASSERT_EQ(
      std::sscanf(line.c_str() + at,
                  "the grown-ups' gate by chance: opened %ld times, %ld keys, %ld wrong numbers, %ld passed",
                  &opened, &keys, &wrong, &passed),
      4)
      << line;
  EXPECT_EQ(passed, 0) << line;
  EXPECT_GT(opened, 100) << line;
  EXPECT_GE(wrong, 3 * 8) << "it hardly typed: " << line;
  EXPECT_LE(wrong, 3 * 12) << "the gate does not rest as it should: " << line;
}

// What the program offers a robot to get stuck on: the drawing demo has no question
// for the autoplay and no home button for the monkey. Status 3, and the one line.
struct StuckCase {
  const char* name;
  const char* args;
  const char* line;
};
void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.args; }
class ProgramStuck : public ::testing::TestWithParam<StuckCase> {};

TEST_P(ProgramStuck, ExitsWith3AndOneLineNamingTheScene) {
  const StuckCase c = GetParam();
  Outcome r = Program(std::string("--headless --scene demo ") + c.args);
  EXPECT_EQ(r.status, 3) << r.output;
  // In the failure's line alone, not again in the summary.
  size_t named = 0;
  for (size_t at = r.output.find("'demo'"); at != std::string::npos; at = r.output.find("'demo'", at + 1))
    ++named;
  EXPECT_EQ(named, 1u) << r.output;
  EXPECT_EQ(r.Line(c.line), c.line) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Demo, ProgramStuck,
                         ::testing::Values(StuckCase{"AutoplayHasNoMove", "--autoplay",
                                                     "autoplay: no move for scene 'demo'"},
                                           StuckCase{"MonkeyCannotLeave", "--monkey 1000 --seed 3",
                                                     "monkey: stall: could not leave 'demo' within 60 s"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A program at play writes nothing but its faults and what it was asked for: the
// summary here; each question's sum only with --trace.
TEST(Program, PlayIsQuietUnlessTraced) {
  Outcome quiet = Program("--headless --autoplay --scene addition_scene --sets 1 --seed 5");
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  size_t at = 0;
  while (at < quiet.output.size()) {
    const size_t end = std::min(quiet.output.find('\n', at), quiet.output.size());
    const std::string line = quiet.output.substr(at, end - at);
    EXPECT_EQ(line.rfind("autoplay: ", 0), 0u) << "a line nobody asked for: " << line;
    at = end + 1;
  }
  Outcome traced = Program("--headless --autoplay --scene addition_scene --sets 1 --seed 5 --trace");
  EXPECT_NE(traced.output.find(" : "), std::string::npos) << "the sums are in the trace";
}

// The census's last line comes however the run ends: its sets, or its seconds.
TEST(Program, TheCensusEndsEveryRunWithItsLine) {
  for (const char* run : {"--sets 1", "--seconds 40"}) {
    Outcome r = Program(std::string("--headless --autoplay --census --seed 3 ") + run);
    EXPECT_EQ(r.status, 0) << run << "\n" << r.output;
    EXPECT_NE(r.Line("autoplay: ").find("sets in"), std::string::npos) << run << "\n" << r.output;
    const bool census = r.output.find("autoplay: after 1 sets: ") != std::string::npos ||
                        r.output.find("autoplay: at the end, after ") != std::string::npos;
    EXPECT_TRUE(census) << run << "\n" << r.output;
  }
}

// Keys alone, one switch and two: from the privacy notice of a first launch, through
// the menu, to sets finished, every touch but the drags by the highlight.
TEST(Program, AutoplayPlaysByKeysAndBySwitches) {
  // The dragging activities too: their pieces are chosen, then their places, by keys.
  for (const char* run : {"--input keys --sets 3", "--input keys --scene sorting_scene --sets 1",
                          "--input keys --scene multiplication_quiz_scene --sets 1",
                          "--input keys --scene compare_scene --sets 1", "--input switch --sets 1",
                          "--input switch --scene sorting_scene --sets 1", "--input switch2 --sets 1",
                          "--input switch2 --scene sorting_scene --sets 1"}) {
    Outcome r = Program(std::string("--headless --autoplay --seed 7 ") + run);
    EXPECT_EQ(r.status, 0) << run << "\n"
                           << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    const std::string line = r.Line("autoplay: ");
    EXPECT_NE(line.find(", 0 speech overlaps,"), std::string::npos) << run << ": " << line;
    EXPECT_NE(line.find(", 0 wrong answers unheard"), std::string::npos) << run << ": " << line;
    EXPECT_NE(line.find(" 0 drags by the pointer, 0 taps by the pointer"), std::string::npos)
        << run << ": " << line;
    long keys = 0;
    const std::string how = std::string(run).find("switch2") != std::string::npos  ? "two switches: "
                            : std::string(run).find("switch") != std::string::npos ? "one switch: "
                                                                                   : "keys: ";
    const size_t at = line.find(how);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(std::sscanf(line.c_str() + line.find(": ", at) + 2, "%ld keys", &keys), 1) << line;
    EXPECT_GT(keys, 0) << line;
  }
}

TEST(Program, RobotOptionsAreCheckedLikeAnyOther) {
  for (const char* bad :
       {"--autoplay --monkey 5", "--sets 3", "--autoplay --autoplay-wrong 1.5", "--autoplay-wrong 0.5",
        "--monkey 0", "--census", "--screenshot-every 30", "--input taps", "--autoplay --input",
        "--autoplay --input wiggles", "--input switch", "--input switch2", "--monkey 5 --input keys"}) {
    EXPECT_EQ(Program(std::string("--headless ") + bad).status, 2) << bad;
  }
}

// A run of the program that a test can signal: its own output files, its pid.
struct Started {
  pid_t pid = -1;
  std::string out, err;  // files
};
Started Start(const std::string& program, const std::string& config, const std::vector<std::string>& args) {
  Started r{-1, config + "/out.txt", config + "/err.txt"};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, r.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, r.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
  for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* v = getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawn(&r.pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return r;
}
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
nlohmann::json ReadJson(const std::string& path) {
  return nlohmann::json::parse(Slurp(path), nullptr, false);  // discarded on a parse error
}
size_t Temporaries(const std::string& folder) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

// The notice closed (saved at once), answers played, then a signal: what the robot
// child changed is kept whatever the signal. Those a program can catch end the
// run as a quit does, quietly: the summary, the history and preferences closed,
// 128 + the signal for the shell; SIGQUIT too, with no core for a child's game.
// The next start clears what a kill cut short.
TEST(Program, EverySignalKeepsWhatWasSetAndPlayed) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    int sig;
    bool caught;
  };
  for (const Case& c :
       {Case{"SIGHUP", SIGHUP, true}, Case{"SIGQUIT", SIGQUIT, true}, Case{"SIGTERM", SIGTERM, true},
        Case{"SIGINT", SIGINT, true}, Case{"SIGKILL", SIGKILL, false}}) {
    char tmpl[] = "/tmp/tallytots-signal-XXXXXX";
    const std::string config = mkdtemp(tmpl);
    const std::string folder = config + "/tallytots";
    Started run = Start(TT_PROGRAM, config, {"--headless", "--autoplay", "--seconds", "1200", "--seed", "7"});
    ASSERT_GT(run.pid, 0) << c.name;
    // Until the notice is closed and a few answers are in the history.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto ready = [&] {
      const nlohmann::json prefs = ReadJson(folder + "/prefs.json");
      const nlohmann::json history = ReadJson(folder + "/history.json");
      return prefs.is_object() && prefs.value("privacy", 0) == 1 && history.is_object() &&
             history.value("records", nlohmann::json::array()).size() >= 3;
    };
    while (!ready() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(ready()) << c.name << ": no answers within two minutes";
    ASSERT_EQ(kill(run.pid, c.sig), 0);
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    const std::string out = Slurp(run.out), err = Slurp(run.err);
    if (c.caught) {
      ASSERT_TRUE(WIFEXITED(status)) << c.name << " ended the program uncaught: signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig) << c.name;
      EXPECT_EQ(err, "") << c.name << ": not quiet";
      // The robot's own line, as at the end of any run, and every answer it saw kept.
      int wrong = 0, asked = -1;
      const size_t at = out.find("wrong answers of ");
      ASSERT_NE(at, std::string::npos) << c.name << ": " << out;
      ASSERT_EQ(std::sscanf(out.c_str() + out.rfind(", ", at) + 2, "%d wrong answers of %d", &wrong, &asked),
                2);
      const nlohmann::json history = ReadJson(folder + "/history.json");
      ASSERT_TRUE(history.is_object()) << c.name;
      EXPECT_GE(history["records"].size(), static_cast<size_t>(asked)) << c.name << ": " << out;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.name;
      EXPECT_TRUE(ReadJson(folder + "/history.json").is_object()) << c.name << ": the history is damaged";
    }
    EXPECT_EQ(ReadJson(folder + "/prefs.json").value("privacy", 0), 1)
        << c.name << ": the notice would come again";
    // What a kill cut short, made old enough for the next start to call it stale.
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().filename().string().find(".tmp-") != std::string::npos)
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    Started next = Start(TT_PROGRAM, config, {"--headless", "--seconds", "1"});
    ASSERT_EQ(waitpid(next.pid, &status, 0), next.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << Slurp(next.err);
    EXPECT_EQ(Temporaries(folder), 0u) << c.name;
    EXPECT_EQ(ReadJson(folder + "/prefs.json").value("privacy", 0), 1) << c.name;
    std::error_code ec;
    fs::remove_all(config, ec);
  }
}

// The program installed: it takes <bindir>/../share/tallytots/assets and never the
// build tree it was made in. No assets there, or damaged ones, and it stops with
// one line naming what it found wrong, and 1.
TEST(Program, AnInstalledProgramTakesOnlyItsOwnAssets) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> breakIt;  // nullptr: no assets at all
    const char* line;
  };
  const std::vector<Case> cases = {
      {"no assets", nullptr, "missing asset manifest: "},
      {"a file outside",
       [](nlohmann::json& m) { m["sprites"]["apple"]["file"] = "../../../../etc/hostname"; },
       "'apple' names '../../../../etc/hostname', which is not inside the assets folder"},
      {"no groups", [](nlohmann::json& m) { m.erase("groups"); }, "no groups, so no list 'rocketFlame'"},
  };
  for (const Case& c : cases) {
    char dir[] = "/tmp/tallytots-installed-XXXXXX";
    const fs::path root = mkdtemp(dir);
    const fs::path assets = root / "share/tallytots/assets";
    fs::create_directories(root / "bin");
    std::error_code linked;
    fs::create_hard_link(TT_PROGRAM, root / "bin/tallytots", linked);
    if (linked) fs::copy_file(TT_PROGRAM, root / "bin/tallytots");
    if (c.breakIt) {
      nlohmann::json m = LinkAssetsInto(assets);
      c.breakIt(m);
      std::ofstream(assets / "manifest.json") << m.dump();
    }
    char tmpl[] = "/tmp/tallytots-installed-XXXXXX";
    const std::string config = mkdtemp(tmpl);
    Started run = Start((root / "bin/tallytots").string(), config, {"--headless", "--seconds", "1"});
    int status = 0;
    ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
    const std::string err = Slurp(run.err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.name << ": " << err;
    EXPECT_NE(err.find(c.line), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find(assets.string()), std::string::npos)
        << c.name << ": the line does not name the folder";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    std::error_code ec;
    fs::remove_all(config, ec);
    fs::remove_all(root, ec);
  }
}

}  // namespace
}  // namespace tt::test
