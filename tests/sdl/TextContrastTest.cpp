// The gallery's contrast check: each drawn text's own colour against the ground
// round its glyphs, read from an offscreen frame, and the texts nobody reads there
// (covered, fading, off screen) left out.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "support/AssetFolder.h"
#include "support/EngineFixture.h"
#include "text_contrast.h"

namespace tt::contrast {
// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stand in the enum's own namespace; a failure then shows an outcome's name.
void PrintTo(Measure::Outcome o, std::ostream* os) {
  // Indexed by the enumerator's value: the names must keep the enum's order, and a new outcome
  // needs its entry here or the read runs past the end.
  static const char* const kNames[] = {"Measured", "Faded", "OffScreen", "Covered", "Blank"};
  *os << kNames[static_cast<int>(o)];
}
}  // namespace tt::contrast

namespace tt::test {
namespace {

namespace fs = std::filesystem;
using contrast::Measure;

constexpr Color kSky{0.8f, 0.9f, 1, 1};
constexpr Color kInk{0.22f, 0.2f, 0.32f, 1};
constexpr Color kPlum{0.4f, 0.1f, 0.3f, 1};

// Channels are rounded to whole bytes before the luminance is taken, as the frame holds bytes;
// without that the expected ratio would miss the measured one by more than the 1e-9 allowed.
double RatioOf(Color a, Color b) {
  auto lum = [](Color c) {
    return contrast::Luminance(static_cast<int>(std::lround(c.r * 255)),
                               static_cast<int>(std::lround(c.g * 255)),
                               static_cast<int>(std::lround(c.b * 255)));
  };
  return contrast::Ratio(lum(a), lum(b));
}

// Packs a colour as 0xRRGGBB and drops alpha. kInk gives 56, 51 and 82, so 0x383352.
uint32_t Hex(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
  return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}

class TextContrastTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Set before the window opens, since SDL reads the driver's name when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The process id keeps test processes running side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("tt-sdl-contrast-" + std::to_string(getpid()));
    fs::create_directories(dir);
    nlohmann::json m = LinkAssetsInto(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // White, so that a plate's tint is the very colour it shows on screen.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, (dir / "plate.png").c_str());
    SDL_FreeSurface(s);
    m["sprites"]["t_plate"] = {{"file", "plate.png"}, {"w", 16}, {"h", 16}, {"ppu", 16}};
    std::ofstream(dir / "manifest.json") << m.dump();
    std::string err;
    ASSERT_TRUE(Assets::Load((dir / "manifest.json").string(), &err)) << err;
    SceneManager::Register("room", [] {
      SceneObject* cam = NewObject("Camera");
      auto* c = cam->AddComponent<Camera>();
      c->orthographicSize = 5;
      c->backgroundColor = kSky;
      cam->localPosition = {0, 0, -10};
      NewObject("UI")->AddComponent<Canvas>();
    });
    SdlOptions o;
    o.width = 640;
    // The camera shows 2 x 5 units of height, hence 360 / 10; the width reaches 320 / 36, about
    // 8.9 units, to each side of the centre.
    o.height = 360;  // 36 pixels a world unit
    o.software = true;
    o.keepFrame = true;
    o.vsync = false;
    ASSERT_TRUE(window.Open(o, &err)) << err;
    // Needs the painter that opening the window makes, and comes before the first frame.
    window.painter()->RecordTexts(true);
    InstallBackend(&window);
    ASSERT_TRUE(Engine::Get().Boot("room"));
  }
  void TearDown() override {
    // The backend is taken out before its window closes, and SDL quits only after both.
    InstallBackend(nullptr);
    Engine::Get().Reset();
    window.Close();
    EngineFixture::TearDown();
    Assets::Clear();
    SDL_Quit();
    fs::remove_all(dir);
  }
  // UI is drawn in the order it is made: a plate made before a label is behind it.
  UIText* Label(const char* text, Color c, Vec2 at, float turn = 0) {
    SceneObject* o = NewObject(text, FindObject("UI"));
    o->localPosition = {at.x, at.y, 0};
    o->localRotation = turn;
    auto* t = o->AddComponent<UIText>();
    t->text = text;
    t->fontSize = 0.8f;
    t->color = c;
    return t;
  }
  void Plate(Color c, Vec2 at, Vec2 size) {
    SceneObject* o = NewObject("Plate", FindObject("UI"));
    o->localPosition = {at.x, at.y, 0};
    auto* img = o->AddComponent<UIImage>();
    img->sprite = Assets::GetSprite("t_plate");
    img->size = size;
    img->color = c;
  }
  // Draws one frame, then lists the same unchanged scene, so that pixels and list agree. Results
  // are keyed by the text itself: two labels with one text would leave only the later measure.
  std::map<std::string, Measure> Measured() {
    Step();
    DrawList list;
    BuildDrawList(list);
    std::map<std::string, Measure> out;
    for (const auto& t : contrast::MeasureFrameTexts(window, list)) out[t.text] = t.measure;
    return out;
  }

  fs::path dir;
  SdlBackend window;
};

TEST_F(TextContrastTest, ATextIsItsOwnColourAgainstTheGroundRoundItsGlyphs) {
  Label("Ink", kInk, {-5, 3});
  Label("Pale", {1, 1, 1, 1}, {3, 3});
  Label("Turned", kInk, {-5, 0}, 30);
  Plate(kPlum, {3, -1}, {5, 2.5f});
  Label("Plated", {1, 1, 1, 1}, {3, -1});
  std::map<std::string, Measure> m = Measured();
  struct Case {
    const char* text;
    Color text_colour, ground;
  } cases[] = {
      {"Ink", kInk, kSky},
      {"Pale", {1, 1, 1, 1}, kSky},
      {"Turned", kInk, kSky},  // the glyph mask turned with the text
      {"Plated", {1, 1, 1, 1}, kPlum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Checked first, because the map's [] below would quietly add an empty measure for a missing
    // text.
    ASSERT_TRUE(m.count(c.text));
    const Measure& r = m[c.text];
    ASSERT_EQ(r.outcome, Measure::Outcome::Measured);
    EXPECT_EQ(r.text, Hex(c.text_colour));
    EXPECT_EQ(r.ground, Hex(c.ground));
    EXPECT_NEAR(r.ratio, RatioOf(c.text_colour, c.ground), 1e-9);
  }
  EXPECT_GT(m["Ink"].ratio, contrast::kLeast);
  EXPECT_LT(m["Pale"].ratio, 1.5);
}

TEST_F(TextContrastTest, TextsNobodyReadsThereAreLeftOutButATextOfItsGroundsColourIsNot) {
  Label("Covered", {1, 1, 1, 1}, {-5, 3});
  // The glyphs' place still shows the text's colour here, so colour alone cannot tell that the
  // text is hidden.
  Plate({1, 1, 1, 1}, {-5, 3}, {5, 1.5f});  // over it, in the text's own colour
  Label("Veiled", kInk, {3, 3});
  // At 0.6 alpha the ink still shows through by 0.4, yet the text counts as covered.
  Plate({0.1f, 0.1f, 0.2f, 0.6f}, {3, 3}, {5, 1.5f});
  Label("Fading", kInk, {-5, 0})->color.a = 0.5f;
  // 20 x 36 = 720 pixels right of the centre at 320, so about x = 1040 on a screen 640 wide.
  Label("Away", kInk, {20, 0});
  Plate({1, 1, 1, 1}, {3, -3}, {5, 1.5f});
  Label("Unseen", {1, 1, 1, 1}, {3, -3});  // white on white: there, and unreadable
  std::map<std::string, Measure> m = Measured();
  EXPECT_EQ(m["Covered"].outcome, Measure::Outcome::Covered);
  EXPECT_EQ(m["Veiled"].outcome, Measure::Outcome::Covered);
  EXPECT_EQ(m["Fading"].outcome, Measure::Outcome::Faded);
  EXPECT_EQ(m["Away"].outcome, Measure::Outcome::OffScreen);
  ASSERT_EQ(m["Unseen"].outcome, Measure::Outcome::Measured);
  // Equal luminances give a ratio of 1, the lowest there is.
  EXPECT_NEAR(m["Unseen"].ratio, 1, 1e-9);
}

}  // namespace
}  // namespace tt::test
