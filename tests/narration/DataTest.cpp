// The asset catalogue: the real manifest meets what the game relies on, and a
// broken one is refused with one clear line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "narration/Data.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "support/AssetFolder.h"

namespace tt::test {
namespace {

using nlohmann::json;
const std::string kManifest = TT_ASSET_DIR "/manifest.json";

// The first bytes of a PNG that says it is w by h pixels: enough for the header
// check, which must refuse it before anything would decode it.
std::string PngHeader(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
  }
  return b + std::string("\x08\x06\0\0\0", 5);
}

// An Ogg Opus sound's pages as far as its length goes: the first with the OpusHead
// packet (a pre-skip of 312), the last with the sample position at 48 kHz.
std::string OggOpus(double seconds) {
  auto page = [](uint64_t granule, const std::string& packet) {
    std::string b("OggS\0\0", 6);
    for (int k = 0; k < 8; ++k) b += static_cast<char>((granule >> (8 * k)) & 0xff);
    b += std::string(12, '\0');  // serial, sequence, checksum: not read for the length
    return b + static_cast<char>(1) + static_cast<char>(packet.size()) + packet;
  };
  const std::string head("OpusHead\x01\x01\x38\x01\x22\x56\0\0\0\0\0", 19);
  return page(0, head) + page(312 + static_cast<uint64_t>(seconds * 48000), std::string(1, '\0'));
}

TEST(DataTest, TheRealCatalogueMeetsItsInvariants) {
  std::string error;
  ASSERT_TRUE(Assets::Load(kManifest, &error)) << error;
  Data d;
  ASSERT_TRUE(d.LoadFromAssets(&error)) << error;
  ASSERT_EQ(d.numberSounds.size(), 101u);
  EXPECT_EQ(d.numberSounds[0]->name, "number_0");
  EXPECT_EQ(d.numberSounds[100]->name, "number_100");
  EXPECT_GE(d.encourage.size(), 4u);
  EXPECT_EQ(d.appreciate.size(), 22u);
  EXPECT_GE(d.objectSprites.size(), 56u);
  // What is counted shows one thing: a bunch or a pair would answer "how many?" twice.
  for (const Sprite* s : d.countableSprites) {
    for (const char* several : {"grapes", "cherries"}) EXPECT_NE(s->name, several);
  }
  EXPECT_GE(d.countableSprites.size(), 40u);
  for (const AudioClip* c : d.numberSounds) EXPECT_GT(c->length, 0.1f) << c->name;
  for (const char* group : {"balloonSprites", "expressionSprites", "rocketSprites", "appleSprites",
                            "appleHitSprites", "fullObjectSprites", "biteObjectSprites"}) {
    EXPECT_FALSE(Data::SpriteGroup(group).empty()) << group;
  }
  EXPECT_EQ(Data::SpriteGroup("fullObjectSprites").size(), Data::SpriteGroup("biteObjectSprites").size());
}

// Each case breaks a copy of the real assets (the manifest, or a file in the
// folder) and is refused at start-up with one line naming the file or the list.
TEST(DataTest, ABrokenManifestIsRefusedWithOneClearLine) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(json&, const AssetFolder&)> breakIt;
    const char* message;  // part of the one line
  };
  const std::vector<Case> cases = {
      {"a missing file", [](json& m, auto&) { m["sprites"]["apple"]["file"] = "sprites/nowhere.png"; },
       "missing asset file: "},
      {"a missing field", [](json& m, auto&) { m["catalogue"].erase("cheers"); }, "missing field 'cheers'"},
      {"duplicate picture names",
       [](json& m, auto&) { m["catalogue"]["objectSprites"][1] = m["catalogue"]["objectSprites"][0]; },
       "twice"},
      {"a counted picture not among the objects",
       [](json& m, auto&) { m["catalogue"]["countableSprites"][0] = "basket"; }, "not in 'objectSprites'"},
      {"nothing to count", [](json& m, auto&) { m["catalogue"]["countableSprites"] = json::array(); },
       "'countableSprites' is empty"},
      {"100 number clips", [](json& m, auto&) { m["catalogue"]["numberSounds"].erase(100); },
       "'numberSounds' needs 101"},
      {"three encouragements", [](json& m, auto&) { m["catalogue"]["encourage"].erase(0); },
       "'encourage' needs at least 4"},
      {"no praise", [](json& m, auto&) { m["catalogue"]["appreciate"] = json::array(); },
       "'appreciate' is empty"},
      {"an unknown clip", [](json& m, auto&) { m["catalogue"]["plusSound"] = "nope"; },
       "unknown clip 'nope'"},
      {"no word table", [](json& m, auto&) { m.erase("words"); }, "no word table"},
      {"a missing word table", [](json& m, auto&) { m["words"]["file"] = "nowhere/words.json"; },
       "missing word table: "},
      // Files resolve inside the assets folder only.
      {"an absolute file", [](json& m, auto&) { m["sprites"]["apple"]["file"] = "/etc/hostname"; },
       "'apple' names '/etc/hostname', which is not inside the assets folder"},
      {"a file up the tree",
       [](json& m, auto&) { m["clips"]["cheers"]["file"] = "audio/../../../etc/hostname"; },
       "'cheers' names 'audio/../../../etc/hostname', which is not inside"},
      {"a word table elsewhere", [](json& m, auto&) { m["words"]["file"] = "/etc/hostname"; },
       "'words' names '/etc/hostname', which is not inside"},
      {"a link out of the folder",
       [](json& m, const AssetFolder& f) {
         fs::create_symlink("/etc/hostname", f / "sprites/leak.png");
         m["sprites"]["apple"]["file"] = "sprites/leak.png";
       },
       "leads out of the assets folder to /etc/hostname"},
      {"a folder linked out",
       [](json& m, const AssetFolder& f) {
         fs::create_directory_symlink("/etc", f / "etc");
         m["fonts"]["andika"]["file"] = "etc/hostname";
       },
       "leads out of the assets folder to /etc/hostname"},
      // A sound's length is its own; a manifest's impossible one is refused.
      {"a negative length", [](json& m, auto&) { m["clips"]["cheers"]["length"] = -2; },
       "clip 'cheers' has no length"},
      {"a sound that is no sound",
       [](const json& m, const AssetFolder& f) {
         f.Replace(m["clips"]["cheers"]["file"].get<std::string>(), "not a sound at all");
       },
       "unreadable sound: "},
      // The lists a scene builds from: the reward scene's, the take-away's.
      {"no groups", [](json& m, auto&) { m.erase("groups"); }, "no groups, so no list 'rocketFlame'"},
      {"no objects to bite", [](json& m, auto&) { m["groups"].erase("fullObjectSprites"); },
       "no list 'fullObjectSprites' in its groups"},
      {"no balloons", [](json& m, auto&) { m["groups"]["balloonSprites"] = json::array(); },
       "the list 'balloonSprites' is empty"},
      {"a balloon unknown", [](json& m, auto&) { m["groups"]["balloonSprites"][0] = "nope"; },
       "the list 'balloonSprites' names unknown '\"nope\"'"},
  };
  for (const Case& c : cases) {
    AssetFolder folder("data");
    json m = folder.manifest;
    c.breakIt(m, folder);
    const std::string path = folder.Write(m);
    std::string error;
    bool ok = Assets::Load(path, &error);
    if (ok) ok = Data().LoadFromAssets(&error);
    if (ok) ok = RegisterGameScenes(&error);
    SceneManager::ClearRegistry();
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    // The list names the manifest it is missing from.
    if (std::string(c.message).find("list") != std::string::npos) {
      EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
    }
  }
  AssetFolder folder("data");
  const std::string path = (folder / "manifest.json").string();
  std::ofstream(path) << "{ not json";
  std::string error;
  EXPECT_FALSE(Assets::Load(path, &error));
  EXPECT_NE(error.find("manifest.json"), std::string::npos);
  // Nested a million deep (2 MB): refused with the line, not a stack overflow while
  // its values are copied; brackets inside a string count for nothing.
  std::ofstream(path) << "{\"sprites\": " << std::string(1000000, '[') << std::string(1000000, ']') << "}";
  error.clear();
  EXPECT_FALSE(Assets::Load(path, &error));
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
  json deepInName = folder.manifest;
  deepInName["note"] = std::string(100, '[') + "\"{";
  EXPECT_TRUE(Assets::Load(folder.Write(deepInName), &error)) << error;
  // Leave the real store loaded for the suites after this one.
  ASSERT_TRUE(Assets::Load(kManifest, &error)) << error;
  ASSERT_TRUE(Data::Main().LoadFromAssets(&error)) << error;
}

// A damaged file the game can go on without: one line naming it, and what the
// game goes on with. A picture far bigger than the manifest says is never decoded;
// a clip's length is the sound's, whatever the manifest says.
TEST(DataTest, AWrongSizeOrLengthGivesOneLineAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::function<void(json&, const AssetFolder&)> breakIt;
    const char* line;                    // part of the one line
    std::function<void()> thenThe = {};  // what the game goes on with
  };
  const auto notShown = [](const char* sprite) {
    return [sprite] {
      ASSERT_NE(Assets::GetSprite(sprite), nullptr);
      EXPECT_TRUE(Assets::GetSprite(sprite)->file.empty()) << sprite << " would still be read";
    };
  };
  const auto soundsFor = [](double seconds) {
    return [seconds] { EXPECT_NEAR(Assets::GetClip("cheers")->length, seconds, 0.01); };
  };
  std::ifstream real(kManifest);
  const double cheers = json::parse(real)["clips"]["cheers"]["length"].get<double>();
  const std::vector<Case> cases = {
      {"a huge picture in a background's place",
       [](const json& m, const AssetFolder& f) {
         f.Replace(m["sprites"]["bg_sky"]["file"].get<std::string>(), PngHeader(20000, 20000));
       },
       "sprites/bg_sky.png is 20000x20000 pixels, the manifest says 960x540 (at most 4096 a side): not shown",
       notShown("bg_sky")},
      {"a huge picture the manifest agrees with",
       [](json& m, const AssetFolder& f) {
         f.Replace(m["sprites"]["bg_sky"]["file"].get<std::string>(), PngHeader(20000, 20000));
         m["sprites"]["bg_sky"]["w"] = m["sprites"]["bg_sky"]["h"] = 20000;
       },
       "is 20000x20000 pixels, the manifest says 20000x20000 (at most 4096 a side): not shown",
       notShown("bg_sky")},
      {"a picture a pixel off",
       [](const json& m, const AssetFolder& f) {
         f.Replace(m["sprites"]["apple"]["file"].get<std::string>(), PngHeader(130, 131));
       },
       "sprites/apple.png is 130x131 pixels, the manifest says 130x130", notShown("apple")},
      {"text in a picture's place",
       [](const json& m, const AssetFolder& f) {
         f.Replace(m["sprites"]["apple"]["file"].get<std::string>(), "GIF89a, or so");
       },
       "sprites/apple.png is not a PNG picture: not shown", notShown("apple")},
      {"a ten-minute clip", [](json& m, auto&) { m["clips"]["cheers"]["length"] = 600; },
       "clip 'cheers' is listed as 600.000000 s", soundsFor(cheers)},
      {"an endless clip", [](json& m, auto&) { m["clips"]["cheers"]["length"] = 1e30; },
       "clip 'cheers' is listed as 1000000015047466219876688855040.000000 s", soundsFor(cheers)},
      // The browser's sounds are Opus: their length is read as well.
      {"an Opus sound",
       [](json& m, const AssetFolder& f) {
         f.Replace(m["clips"]["cheers"]["file"].get<std::string>(), OggOpus(1.5));
         m["clips"]["cheers"]["length"] = 9;
       },
       "clip 'cheers' is listed as 9.000000 s", soundsFor(1.5)},
  };
  for (const Case& c : cases) {
    AssetFolder folder("data-on");
    json m = folder.manifest;
    c.breakIt(m, folder);
    std::vector<std::string> lines;
    SetErrorHook([&lines](std::string_view l) { lines.emplace_back(l); });
    std::string error;
    const bool ok = Assets::Load(folder.Write(m), &error);
    SetErrorHook(nullptr);
    EXPECT_TRUE(ok) << c.name << ": " << error;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
    if (c.thenThe) c.thenThe();
  }
  // A link inside the folder is as good as the file.
  AssetFolder folder("data-on");
  std::filesystem::create_symlink("apple.png", folder / "sprites/alias.png");
  folder.manifest["sprites"]["apple"]["file"] = "sprites/alias.png";
  std::string error;
  EXPECT_TRUE(Assets::Load(folder.Write(), &error)) << error;
  ASSERT_TRUE(Assets::Load(kManifest, &error)) << error;
  ASSERT_TRUE(Data::Main().LoadFromAssets(&error)) << error;
}

}  // namespace
}  // namespace tt::test
