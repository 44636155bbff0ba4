#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Url.h"

namespace fs = std::filesystem;

namespace {

struct EncodeCase {
  std::string in;
  std::string want;
};

TEST(PercentEncode, Table) {
  const EncodeCase cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {";", "%3B"},
      {"$", "%24"},
      {"(x)", "%28x%29"},
      {"'\"", "%27%22"},
      {"a&b=c", "a%26b%3Dc"},
      {"/path/", "%2Fpath%2F"},
      {"?#+%", "%3F%23%2B%25"},
      {"\xC3\xA9", "%C3%A9"},                // é
      {"\xE2\x82\xAC", "%E2%82%AC"},         // €
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},  // an emoji, 4 bytes
      {std::string("\0\n\x7f", 3), "%00%0A%7F"},
      {"com.example.tally tots", "com.example.tally%20tots"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(tt::PercentEncode(c.in), c.want) << c.in;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tt_url_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    // Run inside the temp dir so a shell injection could only land here.
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);
    tt::SetLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    opener_ = WriteScript("record-args",
                          "out=\"${0%/*}/args.txt\"\n"
                          "{ printf '%s\\n' \"$#\";"
                          " for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out\"\n"
                          "readlink /proc/$$/fd/0 > \"${0%/*}/stdin.txt\"\n");
  }
  void TearDown() override {
    tt::ReapOpeners();
    tt::SetLogSink(nullptr);
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string WriteScript(const std::string& name, const std::string& body) {
    fs::path p = dir_ / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  // The test reaps its own child, so ReapOpeners afterwards only sees ECHILD.
  static int WaitFor(int pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }
  bool PwnedAnywhere() const {
    for (const fs::path& d : {dir_, oldCwd_}) {
      if (fs::exists(d / "PWNED")) return true;
    }
    return false;
  }
  fs::path dir_;
  fs::path oldCwd_;
  std::string opener_;
  std::vector<std::string> logs_;
};

// A page starts no programs (the web backend's posix_spawnp refuses): what needs a
// running opener cannot be tested there.
#ifdef __EMSCRIPTEN__
#define TT_SKIP_WITHOUT_PROGRAMS() GTEST_SKIP() << "no programs to start in a browser"
#else
#define TT_SKIP_WITHOUT_PROGRAMS() (void)0
#endif

TEST_F(OpenUrlTest, UrlReachesOpenerAsOneExactArgument) {
  TT_SKIP_WITHOUT_PROGRAMS();
  const std::string url =
      "https://example.org/store/apps/details?id=a;b $(touch PWNED) 'q' \"d\""
      " `touch PWNED` | & > x";
  int pid = tt::OpenUrl(url, opener_);
  ASSERT_GT(pid, 0);
  int status = WaitFor(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(dir_ / "args.txt"), "1\n" + url + "\n");
  EXPECT_EQ(ReadFile(dir_ / "stdin.txt"), "/dev/null\n");
  EXPECT_FALSE(PwnedAnywhere());
  EXPECT_FALSE(fs::exists(dir_ / "x"));
  EXPECT_TRUE(logs_.empty());
  tt::ReapOpeners();  // must cope with a child already reaped
}

TEST_F(OpenUrlTest, TheOpenerGetsNoDescriptorOfTheGameBeyondTheStandardThree) {
  TT_SKIP_WITHOUT_PROGRAMS();
  // A file opened without close-on-exec, as a library may open a font, low and high.
  const fs::path held = dir_ / "font.ttf";
  std::ofstream(held) << "x";
  int low = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(low, 0);
  int high = ::dup2(low, 200);
  ASSERT_EQ(high, 200);
  std::string lister =
      WriteScript("list-fds",
                  "for f in /proc/$$/fd/*; do printf '%s %s\\n' \"${f##*/}\" \"$(readlink \"$f\")\"; done"
                  " > \"${0%/*}/fds.txt\"\n");
  int pid = tt::OpenUrl("https://example.org/privacy", lister);
  ::close(low);
  ::close(high);
  ASSERT_GT(pid, 0);
  WaitFor(pid);
  std::string fds = ReadFile(dir_ / "fds.txt");
  EXPECT_NE(fds.find("0 /dev/null"), std::string::npos) << fds;
  EXPECT_EQ(fds.find(held.string()), std::string::npos) << fds;
  EXPECT_EQ(fds.find("\n200 "), std::string::npos) << fds;
  EXPECT_TRUE(logs_.empty());
}

TEST_F(OpenUrlTest, PlainHttpUpperCaseSchemeAndASoftwareCentresPageAreAccepted) {
  TT_SKIP_WITHOUT_PROGRAMS();
  for (const std::string url :
       {"http://example.org", "HTTPS://Example.org/x", "appstream://org.tallytots.game"}) {
    int pid = tt::OpenUrl(url, opener_);
    ASSERT_GT(pid, 0) << url;
    WaitFor(pid);
    EXPECT_EQ(ReadFile(dir_ / "args.txt"), "1\n" + url + "\n");
  }
  EXPECT_TRUE(logs_.empty());
}

TEST_F(OpenUrlTest, NonWebUrlsAreRefusedWithoutRunningOpener) {
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/",
      "-h",
      "--help https://example.org",
      " https://example.org",
      "example.org",
      "//example.org/x",
      "http://",
      "https:///no-host",
      "https://example.org/\nsecond line",
      "mailto:kid@example.org",
      "appstream://",
      "appstream:org.tallytots.game",
      "appstream://org.tallytots.game;touch PWNED",
      "appstream://org.tallytots.game/../x",
      "appstream://-h",
      "appstream://org.tallytots.game?x=1",
  };
  for (const std::string& url : refused) {
    logs_.clear();
    EXPECT_EQ(tt::OpenUrl(url, opener_), -1) << url;
    EXPECT_EQ(logs_.size(), 1u) << url;
  }
  EXPECT_FALSE(fs::exists(dir_ / "args.txt"));
}

TEST_F(OpenUrlTest, MissingOpenerReturnsMinusOneAndLogsOnce) {
  for (const std::string& opener :
       std::vector<std::string>{"tt-no-such-opener-anywhere", (dir_ / "missing").string()}) {
    logs_.clear();
    EXPECT_EQ(tt::OpenUrl("https://example.org/", opener), -1) << opener;
    ASSERT_EQ(logs_.size(), 1u) << opener;
    EXPECT_NE(logs_[0].find(opener), std::string::npos) << logs_[0];
  }
}

TEST_F(OpenUrlTest, TooManyRunningOpenersAreRefused) {
  TT_SKIP_WITHOUT_PROGRAMS();
  std::string slow = WriteScript("slow", "exec sleep 30\n");
  std::vector<int> pids;
  for (;;) {
    logs_.clear();
    int pid = tt::OpenUrl("https://example.org/", slow);
    if (pid < 0) break;
    pids.push_back(pid);
    ASSERT_LT(pids.size(), 100u) << "no limit on running openers";
  }
  EXPECT_GE(pids.size(), 1u);
  EXPECT_EQ(logs_.size(), 1u);
  for (int pid : pids) {
    kill(pid, SIGKILL);
    WaitFor(pid);
  }
  tt::ReapOpeners();
  int again = tt::OpenUrl("https://example.org/", opener_);
  ASSERT_GT(again, 0);
  WaitFor(again);
}

// Whether a software centre takes appstream:// links, read as xdg-open would find
// it: the desktop files' types in the applications' caches, and the lists of default
// and added programs, less the removed ones; a program that is gone does not count.
TEST(SchemeHandler, FoundWhereTheDesktopListsAProgramThatIsThere) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // under the temporary root
    bool found;
  };
  const std::string cache = "data/applications/mimeinfo.cache";
  const std::string centre = "data/applications/org.example.Software.desktop";
  const Case cases[] = {
      {"nothing", {}, false},
      {"a software centre's desktop file in the cache",
       {{cache, "[MIME Cache]\nx-scheme-handler/appstream=org.example.Software.desktop;\n"}, {centre, "x"}},
       true},
      {"the cache names a program that is gone",
       {{cache, "[MIME Cache]\nx-scheme-handler/appstream=org.example.Software.desktop;\n"}},
       false},
      {"only other schemes",
       {{cache, "[MIME Cache]\nx-scheme-handler/http=org.example.Software.desktop;\n"}, {centre, "x"}},
       false},
      {"a default in the user's list",
       {{"config/mimeapps.list",
         "[Default Applications]\nx-scheme-handler/appstream=org.example.Software.desktop\n"},
        {centre, "x"}},
       true},
      {"removed by the user's list",
       {{cache, "[MIME Cache]\nx-scheme-handler/appstream=org.example.Software.desktop;\n"},
        {"config/mimeapps.list",
         "[Removed Associations]\nx-scheme-handler/appstream=org.example.Software.desktop;\n"},
        {centre, "x"}},
       false},
  };
  const char* vars[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* v : vars) {
    const char* was = getenv(v);
    saved.emplace_back(v, was ? std::optional<std::string>(was) : std::nullopt);
  }
  std::string pattern = testing::TempDir() + "tt_xdg_XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [path, text] : c.files) {
      fs::create_directories((root / path).parent_path());
      std::ofstream(root / path) << text;
    }
    setenv("XDG_DATA_HOME", (root / "home-data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "etc").c_str(), 1);
    EXPECT_EQ(tt::HasSchemeHandler("appstream"), c.found) << c.name;
  }
  for (const auto& [v, was] : saved) {
    if (was) {
      setenv(v.c_str(), was->c_str(), 1);
    } else {
      unsetenv(v.c_str());
    }
  }
  fs::remove_all(root);
}

}  // namespace
