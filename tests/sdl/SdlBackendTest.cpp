// The desktop backend on the offscreen video driver and the software renderer,
// whose pixels are the same on every machine; sound without a sound device; and
// the program's command line.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "scenes/DemoScene.h"
#include "support/AssetFolder.h"
#include "support/EngineFixture.h"

namespace tt::test {
namespace {

namespace fs = std::filesystem;

// The channels are ints, not bytes, so the failure messages below stream them as numbers; a
// uint8_t would print as a character.
struct Rgb {
  int r, g, b;
};

// The process id in the name keeps test programs that run at the same time out of each other's
// folders. The caller removes the folder once it is done with it.
fs::path TempDir(const char* name) {
  fs::path d = fs::temp_directory_path() / (std::string("tt-sdl-") + name + "-" + std::to_string(getpid()));
  fs::create_directories(d);
  return d;
}

// The build's assets linked into dir, plus a solid magenta 16x16 picture and a
// file that is no picture past its header.
std::string ManifestWithSolidSprite(const fs::path& dir) {
  // The manifest is edited in memory and written out last, so the two extra sprites sit beside the
  // linked ones in a single file.
  nlohmann::json m = LinkAssetsInto(dir);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
  IMG_SavePNG(s, (dir / "solid.png").c_str());
  SDL_FreeSurface(s);
  // 16 pixels at 16 pixels per unit make the sprite one unit wide, which is 36 pixels on the
  // 360-pixel-high test windows.
  m["sprites"]["test_solid"] = {{"file", "solid.png"}, {"w", 16}, {"h", 16}, {"ppu", 16}};
  // The explicit length 24 is needed because the header holds zero bytes, at which a plain C
  // string would end. It counts 8 bytes of PNG signature, 4 of chunk length, 4 of chunk name and 4
  // each for a width and height of 16.
  std::ofstream(dir / "broken.png", std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24) << "not a picture";
  m["sprites"]["test_broken"] = {{"file", "broken.png"}, {"w", 16}, {"h", 16}, {"ppu", 16}};
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before its path is returned.
  std::ofstream(dir / "manifest.json") << m.dump();
  return (dir / "manifest.json").string();
}

class SdlBackendTest : public EngineFixture {
 protected:
  // SDL reads these variables when it starts a subsystem, so they must be set before a test opens
  // a window or sound. They stay set for the whole process and are inherited by the programs
  // RunGame starts; setting them again here also undoes a test that changed one.
  void SetUp() override {
    EngineFixture::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // By now the test's local window and audio objects have been destroyed, even when a failed
  // ASSERT left the test early. The pointers to them are therefore dropped first, before the
  // fixture's own teardown could reach them, and SDL is shut down last.
  void TearDown() override {
    InstallBackend(nullptr);
    SetAudioOut(nullptr);
    EngineFixture::TearDown();
    Assets::Clear();
    SDL_Quit();
  }
};

TEST_F(SdlBackendTest, DemoFrameHasItsPicturesWhereTheCameraPutsThem) {
  AllowErrorLine("cannot read picture");  // the broken one is part of the frame
  fs::path dir = TempDir("frame");
  std::string err;
  ASSERT_TRUE(Assets::Load(ManifestWithSolidSprite(dir), &err)) << err;
  RegisterDemoScene();
  SdlBackend window;
  SdlOptions o;
  o.width = 640;
  o.height = 360;
  o.software = true;
  // The pixel checks below read lastFrame(), which is what this option is for; tests that look at
  // no pixels leave it off.
  o.keepFrame = true;
  o.vsync = false;
  ASSERT_TRUE(window.Open(o, &err)) << err;
  EXPECT_EQ(window.rendererName(), "software");
  // Every position below relies on 360 pixels for 10 units, so another drawable height would make
  // the pixel checks meaningless.
  ASSERT_EQ(window.drawableHeight(), 360);
  InstallBackend(&window);
  ASSERT_TRUE(Engine::Get().Boot("demo_still"));
  SceneObject* ui = NewObject("TestCanvas");
  ui->AddComponent<Canvas>()->sortingOrder = 100;
  SceneObject* solid = NewObject("Solid", ui);
  // At 36 pixels per unit this centre lands on pixel (320 - 252, 180 + 144) = (68, 324), so the
  // one-unit square reaches about 18 pixels to each side of it.
  solid->localPosition = {-7, -4, 0};
  auto* img = solid->AddComponent<UIImage>();
  img->sprite = Assets::GetSprite("test_solid");
  img->size = {1, 1};
  SceneObject* broken = NewObject("Broken", ui);
  broken->AddComponent<UIImage>()->sprite = Assets::GetSprite("test_broken");
  // Nothing moves between these steps, so the first one draws and the other two should be skipped;
  // the counters checked further down depend on exactly three.
  for (int i = 0; i < 3; ++i) {
    window.Poll();
    Step();
  }
  // 36 pixels per unit (10 units high), the origin in the middle, y up.
  const auto& f = window.lastFrame();
  ASSERT_EQ(f.size(), 640u * 360u * 4u);
  // Turns a world position into a pixel of the frame. (-4.2, 0.8) gives x = 320 - 151.2 and y =
  // 180 - 28.8, cut to (168, 151). There is no bounds check, so points must stay within about 8.8
  // units sideways and 5 units up or down.
  auto px = [&](float wx, float wy) {
    int x = static_cast<int>(320 + wx * 36), y = static_cast<int>(180 - wy * 36);
    const uint8_t* p = &f[(static_cast<size_t>(y) * 640 + x) * 4];
    return Rgb{p[0], p[1], p[2]};
  };
  // The background picture covers the view exactly at 16:9 (960x540 to 640x360).
  SDL_Surface* bg = IMG_Load(Assets::GetSprite("bg_meadow")->file.c_str());
  ASSERT_NE(bg, nullptr);
  // The conversion gives four bytes per pixel in R, G, B, A order whatever the file's own format,
  // so bgAt can index the pixels directly.
  SDL_Surface* bgRgba = SDL_ConvertSurfaceFormat(bg, SDL_PIXELFORMAT_RGBA32, 0);
  // The picture is 1.5 times the window's size, so a window pixel is scaled by 1.5 to find its
  // source. (0, 4.8) is window (320, 7.2) and picture (480, 10). Rows are stepped by pitch,
  // because a surface may pad them.
  auto bgAt = [&](float wx, float wy) {
    int x = static_cast<int>((320 + wx * 36) * 1.5f), y = static_cast<int>((180 - wy * 36) * 1.5f);
    const uint8_t* p = static_cast<const uint8_t*>(bgRgba->pixels) + y * bgRgba->pitch + x * 4;
    return Rgb{p[0], p[1], p[2]};
  };
  // A difference of 8 levels per channel is let through, since a scaled-down picture need not
  // equal the single source pixel bgAt picks.
  auto near = [](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
  };

  struct Case {
    const char* what;
    float x, y;
    bool (*ok)(Rgb);
  };
  // Only the solid image is compared exactly; the others are ranges that tell the expected colour
  // from its surroundings. The two slider points share one row, so together they pin the end of
  // the fill between x = -1 and x = 1.
  const Case cases[] = {
      {"solid UI image", -7, -4, [](Rgb c) { return c.r == 255 && c.g == 0 && c.b == 255; }},
      {"red apple", -4.2f, 0.8f, [](Rgb c) { return c.r > 170 && c.g < 90 && c.b < 90; }},
      {"slider fill (value 0.6)", -1.0f, -3.3f, [](Rgb c) { return c.r > 200 && c.b < 120; }},
      {"slider track past the fill", 1.0f, -3.3f, [](Rgb c) { return c.b > 150; }},
      {"gold star of the immediate pass", 8.17f, 4.28f,
       [](Rgb c) { return c.r > 200 && c.g > 140 && c.b < 110; }},
  };
  for (const Case& c : cases) {
    Rgb got = px(c.x, c.y);
    EXPECT_TRUE(c.ok(got)) << c.what << ": " << got.r << "," << got.g << "," << got.b;
  }
  // The sky where nothing else is drawn, and the lion outside its tile's mask.
  for (Vec2 p : {Vec2{0, 4.8f}, Vec2{2.1f, 0.2f}}) {
    Rgb got = px(p.x, p.y), want = bgAt(p.x, p.y);
    EXPECT_TRUE(near(got, want)) << p.x << "," << p.y << ": " << got.r << "," << got.g << "," << got.b;
  }
  // Inside the mask the lion is drawn over that sky.
  EXPECT_FALSE(near(px(0.6f, 0.2f), bgAt(0.6f, 0.2f)));
  SDL_FreeSurface(bgRgba);
  SDL_FreeSurface(bg);

  // The title: tinted orange pixels, centred on x = 0 around y = 3.7.
  int count = 0;
  double sumX = 0;
  // Rows 20 to 74 span y from about 4.4 down to 2.9 units, around the title's 3.7, which is row
  // 46.
  for (int y = 20; y < 75; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = &f[(static_cast<size_t>(y) * 640 + x) * 4];
      // The narrow tolerance counts only the fully covered inside of the letters; edge pixels
      // blended with the sky fall outside it.
      if (std::abs(p[0] - 242) <= 2 && std::abs(p[1] - 115) <= 2 && std::abs(p[2] - 51) <= 2) {
        ++count;
        sumX += x;
      }
    }
  }
  // This must stop the test when too few pixels match, because the next line divides by count.
  ASSERT_GT(count, 300);
  EXPECT_NEAR(sumX / count, 320, 8);

  // Unchanged frames are not drawn again; changed ones are, with no text rasterised anew.
  EXPECT_EQ(window.framesDrawn(), 1u);
  EXPECT_EQ(window.framesSkipped(), 2u);
  // After three steps the count is still two, and moving the square below must not raise it, so
  // text is reused even when a frame is drawn anew.
  EXPECT_EQ(window.painter()->textRasterisations(), 2u);
  // One unit to the right is enough to make the frame differ from the last one and force a second
  // drawing.
  solid->localPosition = {-6, -4, 0};
  Step();
  EXPECT_EQ(window.framesDrawn(), 2u);
  EXPECT_EQ(window.painter()->textRasterisations(), 2u);
  // The broken picture: one line naming it, over two drawn frames; drawn as nothing.
  int brokenLines = 0;
  for (const auto& l : logs) brokenLines += l.find("broken.png") != std::string::npos;
  EXPECT_EQ(brokenLines, 1);

  ASSERT_TRUE(window.SaveScreenshot((dir / "shot.png").string(), &err)) << err;
  SDL_Surface* shot = IMG_Load((dir / "shot.png").c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 640);
  SDL_FreeSurface(shot);
  // The backend is taken out before the engine is reset and the window closed, so nothing is left
  // pointing at a closed window.
  InstallBackend(nullptr);
  Engine::Get().Reset();
  window.Close();
  fs::remove_all(dir);
}

// The software renderer draws again only what changed since the last frame; the
// screen must come out as if every frame had been drawn whole. The moving demo has
// every kind of drawing (turned, stretched, pulsing, tinted, clipped, texts,
// particles, the immediate pass); at 4:3 its background is wider than the screen.
TEST_F(SdlBackendTest, FramesDrawnInPartMatchFramesDrawnWhole) {
  fs::path dir = TempDir("parts");
  std::string err;
  ASSERT_TRUE(Assets::Load(ManifestWithSolidSprite(dir), &err)) << err;
  RegisterDemoScene();
  const struct { int w, h; } sizes[] = {{640, 360}, {480, 360}};
  // Every fifth of 150 frames is kept, 30 per run. A 640x360 frame takes 921,600 bytes, so one run
  // holds about 28 MB.
  constexpr int kFrames = 150, kEvery = 5;
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    // The same run twice: drawn in part, then whole.
    std::vector<std::vector<uint8_t>> shots[2];
    int inPart = 0;
    for (int run = 0; run < 2; ++run) {
      // Both generators are seeded inside the run loop, so the second run repeats the first one's
      // random numbers. Seeded once outside, it would carry on the sequence and its particles
      // would differ for reasons unrelated to drawing.
      Random::Seed(5);
      EngineNoise::Seed(5);
      SdlBackend window;
      SdlOptions o;
      o.width = size.w;
      o.height = size.h;
      o.software = true;
      o.keepFrame = true;
      o.vsync = false;
      ASSERT_TRUE(window.Open(o, &err)) << err;
      // Run 0 draws in part and run 1 is the reference. The window is new for each run, so nothing
      // cached by one run reaches the other.
      window.painter()->DrawInPart(run == 0);
      InstallBackend(&window);
      ASSERT_TRUE(Engine::Get().Boot("demo"));
      // Still things that cannot be drawn in part (turned, mirrored, stretched), and
      // a square that crosses them.
      SceneObject* wide = NewObject("Wide");
      auto* words = wide->AddComponent<TextMesh>();
      words->text = "stretched";
      words->fontSize = 0.9f;
      wide->localPosition = {0, -2.6f, 0};
      wide->localScale = {1.3f, 1, 1};
      SceneObject* tilted = NewObject("Tilted");
      tilted->AddComponent<SpriteRenderer>()->sprite = Assets::GetSprite("apple");
      tilted->localPosition = {2, -2, 0};
      tilted->localRotation = 30;
      tilted->localScale = {2, 2, 1};
      SceneObject* mirrored = NewObject("Mirrored");
      auto* mirror = mirrored->AddComponent<SpriteRenderer>();
      mirror->sprite = Assets::GetSprite("lion");
      mirror->flipX = true;
      mirrored->localPosition = {-2, -2, 0};
      SceneObject* square = NewObject("Square");
      auto* solid = square->AddComponent<SpriteRenderer>();
      solid->sprite = Assets::GetSprite("test_solid");
      solid->sortingOrder = 10;
      for (int frame = 1; frame <= kFrames; ++frame) {
        // The place is worked out from the frame number instead of being added up, so it is the
        // same in both runs. The square starts near (-4.94, -2.49), sits on the mirrored lion at
        // (-2, -2) in frame 50 and ends at (4, -1).
        square->localPosition = {-5 + frame * 0.06f, -2.5f + 0.01f * frame, 0};
        window.Poll();
        // A press bursts sparkles.
        if (frame == 40 || frame == 90)
          window.Inject({PointerEvent::Type::MouseDown, 0, {size.w * 0.7f, size.h * 0.6f}});
        if (frame == 42 || frame == 92)
          window.Inject({PointerEvent::Type::MouseUp, 0, {size.w * 0.7f, size.h * 0.6f}});
        Step();
        // Counted for the first run only, as the second is told to draw whole.
        if (run == 0 && !window.painter()->drewWhole()) ++inPart;
        if (frame % kEvery == 0) shots[run].push_back(window.lastFrame());
      }
      InstallBackend(nullptr);
      Engine::Get().Reset();
      window.Close();
    }
    // More than 75 of the 150 frames must really have been drawn in part. Otherwise the comparison
    // below would set whole frames against whole frames and pass without proving anything.
    EXPECT_GT(inPart, kFrames / 2);
    ASSERT_EQ(shots[0].size(), shots[1].size());
    for (size_t k = 0; k < shots[0].size(); ++k) {
      const auto &part = shots[0][k], &whole = shots[1][k];
      ASSERT_EQ(part.size(), whole.size());
      size_t differ = 0, firstAt = 0;
      for (size_t i = 0; i < part.size(); i += 4) {
        // The order of the two conditions matters: differ goes up only for a pixel that does not
        // match, and firstAt is set only at the first of them.
        if (std::memcmp(&part[i], &whole[i], 4) != 0 && differ++ == 0) firstAt = i / 4;
      }
      // The message turns indices back into something to look for: shot k = 0 is frame 5, and at a
      // width of 640 pixel index 1290 is column 10, row 2.
      EXPECT_EQ(differ, 0u) << "frame " << (k + 1) * kEvery << ", first at " << firstAt % size.w << ","
                            << firstAt / size.w;
    }
  }
  fs::remove_all(dir);
}

// One small picture moving over a still background: only around it is drawn
// again and handed to the screen.
TEST_F(SdlBackendTest, AMovingPictureRedrawsOnlyAroundItself) {
  fs::path dir = TempDir("moving");
  std::string err;
  ASSERT_TRUE(Assets::Load(ManifestWithSolidSprite(dir), &err)) << err;
  SceneManager::Register("room", [] {
    SceneObject* cam = NewObject("Camera");
    // The size is half the view's height, so the view is 10 units high and one unit is 36 pixels.
    cam->AddComponent<Camera>()->orthographicSize = 5;
    cam->localPosition = {0, 0, -10};
    SceneObject* bg = NewObject("Background");
    bg->AddComponent<SpriteRenderer>()->sprite = Assets::GetSprite("bg_meadow");
    // The background fills a 16:9 view exactly at scale 1; at 1.2 its edges lie outside the
    // window.
    bg->localScale = {1.2f, 1.2f, 1};
    SceneObject* dot = NewObject("Dot");
    dot->AddComponent<SpriteRenderer>()->sprite = Assets::GetSprite("test_solid");
    // The dot's z of -1 puts it between the camera at -10 and the background at 0, and the moves
    // below keep that z.
    dot->localPosition = {-3, 0, -1};
  });
  SdlBackend window;
  SdlOptions o;
  o.width = 640;
  o.height = 360;
  o.software = true;
  o.vsync = false;
  ASSERT_TRUE(window.Open(o, &err)) << err;
  InstallBackend(&window);
  ASSERT_TRUE(Engine::Get().Boot("room"));
  // Only the first of the three steps has something new to draw; the moves below then start from a
  // settled screen.
  Step(3);
  EXPECT_EQ(window.framesDrawn(), 1u);
  SceneObject* dot = FindObject("Dot");
  ASSERT_NE(dot, nullptr);
  for (int i = 1; i <= 3; ++i) {
    // Each move is 9 pixels to the right and 3.6 up, so the old and new squares overlap.
    dot->localPosition = {-3 + 0.25f * i, 0.1f * i, -1};
    Step();
    ASSERT_FALSE(window.painter()->drewWhole()) << "move " << i;
    long long area = 0;
    // Rectangles are simply added up, so an overlap between them counts twice.
    for (const SDL_Rect& r : window.painter()->changed()) area += static_cast<long long>(r.w) * r.h;
    // The 36-pixel square where it was and where it is, with a margin.
    EXPECT_GT(area, 36 * 36);
    // One box round both squares is about 45 x 40 = 1800 pixels, and two separate boxes of 42 x 42
    // come to 3528. Redrawing the window would be 230,400.
    EXPECT_LT(area, 2 * 42 * 42);
  }
  // One drawing from the first steps plus one for each of the three moves.
  EXPECT_EQ(window.framesDrawn(), 4u);
  InstallBackend(nullptr);
  Engine::Get().Reset();
  window.Close();
  fs::remove_all(dir);
}

// Made-up SDL events go straight into Handle and are read back with TakeEvents, so no scene is
// needed. SDL counts y from the top, the engine from the bottom.
TEST_F(SdlBackendTest, SdlEventsBecomePointerEventsFromTheBottomLeft) {
  SdlBackend window;
  SdlOptions o;
  o.width = 640;
  o.height = 360;
  o.vsync = false;
  std::string err;
  ASSERT_TRUE(window.Open(o, &err)) << err;
  using T = PointerEvent::Type;
  // SDL_Event is a union, so only the member that belongs to the type may be filled in; motion and
  // button events lay out their fields differently.
  auto mouse = [](Uint32 type, Uint8 button, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
      e.button.which = which;
    }
    return e;
  };
  // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
  auto finger = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  struct Case {
    SDL_Event in;
    bool kept;
    T type;
    Vec2 at;
  };
  // A mouse position means the middle of its pixel: (100, 50) becomes 100.5 and 360 - 50.5 =
  // 309.5. A finger's fraction is scaled without that half: 0.25 down gives 0.75 * 360 = 270.
  // Events marked SDL_TOUCH_MOUSEID are the mouse events SDL makes up from touches; keeping them
  // would report a tap twice.
  const Case cases[] = {
      {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, 0), true, T::MouseDown, {100.5f, 309.5f}},
      {mouse(SDL_MOUSEMOTION, 0, 101, 51, 0), true, T::MouseMove, {101.5f, 308.5f}},
      {mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 102, 52, 0), true, T::MouseUp, {102.5f, 307.5f}},
      {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10, 0), false, T::MouseDown, {}},
      {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), false, T::MouseDown, {}},
      {mouse(SDL_MOUSEMOTION, 0, 10, 10, SDL_TOUCH_MOUSEID), false, T::MouseMove, {}},
      {finger(SDL_FINGERDOWN, 0.25f, 0.25f), true, T::TouchDown, {160, 270}},
      {finger(SDL_FINGERMOTION, 0.5f, 0.5f), true, T::TouchMove, {320, 180}},
      {finger(SDL_FINGERUP, 1, 1), true, T::TouchUp, {640, 0}},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so the size check counts only what this one event produced.
    std::vector<PointerEvent> out;
    window.Handle(c.in);
    window.TakeEvents(out);
    ASSERT_EQ(out.size(), c.kept ? 1u : 0u) << "event type " << c.in.type;
    if (!c.kept) continue;
    EXPECT_EQ(out[0].type, c.type);
    EXPECT_FLOAT_EQ(out[0].position.x, c.at.x);
    EXPECT_FLOAT_EQ(out[0].position.y, c.at.y);
  }
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.sym = SDLK_ESCAPE;
  // Clears a request that may be left from earlier, so the one found below can only come from this
  // Escape.
  Application::TakeBackRequest();
  window.Handle(esc);
  EXPECT_FALSE(window.quitRequested()) << "Escape asks the scene, it does not quit";
  EXPECT_TRUE(Application::TakeBackRequest());
  window.Close();
}

TEST_F(SdlBackendTest, KeysBecomeTheHighlightsKeysAHeldSwitchTouchesOnce) {
  SdlBackend window;
  SdlOptions o;
  o.width = 640;
  o.height = 360;
  o.vsync = false;
  std::string err;
  ASSERT_TRUE(window.Open(o, &err)) << err;
  // A repeat other than 0 marks the events the system sends while a key is held down.
  auto key = [](SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  };
  struct Case {
    const char* name;
    SDL_Event in;
    Key out;  // None: no event
  };
  // Holding an arrow keeps moving the highlight, so its repeats pass, while repeats of Space are
  // dropped so that one press does not touch again and again.
  const Case cases[] = {
      {"up", key(SDLK_UP), Key::Up},
      {"down", key(SDLK_DOWN), Key::Down},
      {"left", key(SDLK_LEFT), Key::Left},
      {"right held moves on", key(SDLK_RIGHT, 0, 1), Key::Right},
      {"tab", key(SDLK_TAB), Key::Tab},
      {"shift tab", key(SDLK_TAB, KMOD_LSHIFT), Key::BackTab},
      {"enter", key(SDLK_RETURN), Key::Enter},
      {"the keypad's enter", key(SDLK_KP_ENTER), Key::Enter},
      {"space, a switch", key(SDLK_SPACE), Key::Space},
      {"a held switch touches once", key(SDLK_SPACE, 0, 1), Key::None},
      {"a letter is nothing", key(SDLK_a), Key::None},
  };
  for (const Case& c : cases) {
    std::vector<PointerEvent> out;
    window.Handle(c.in);
    window.TakeEvents(out);
    ASSERT_EQ(out.size(), c.out == Key::None ? 0u : 1u) << c.name;
    if (c.out == Key::None) continue;
    EXPECT_EQ(out[0].type, PointerEvent::Type::KeyDown) << c.name;
    EXPECT_EQ(out[0].key, c.out) << c.name;
  }
  window.Close();
}

// Opening sound must succeed with a driver SDL cannot have, with one log line as the only
// difference; decoding, playing and stopping then go through the same calls as ever.
TEST_F(SdlBackendTest, WithoutASoundDeviceTheGameRunsTheSameSilently) {
  std::string err;
  ASSERT_TRUE(Assets::Load(std::string(TT_ASSET_DIR) + "/manifest.json", &err)) << err;
  // Replaces the dummy driver chosen in SetUp, and must come before Open, where the driver is
  // picked.
  setenv("SDL_AUDIODRIVER", "no_such_sound_driver", 1);
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_TRUE(audio.usingDummyDriver());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("no sound device"), std::string::npos) << logs[0];
  audio.DecodeAll();
  EXPECT_EQ(audio.decodedClips(), Assets::clips().size());
  // Still the one line from Open, so decoding all the clips logged nothing.
  EXPECT_EQ(logs.size(), 1u);

  HeadlessBackend headless;
  InstallBackend(&headless);
  SetAudioOut(&audio);
  const AudioClip* clip = Assets::GetClip("correct_1");
  ASSERT_NE(clip, nullptr);
  // The clip must outlast the single step below, or isPlaying could already be false there.
  ASSERT_GT(clip->length, 0.1f);
  SceneManager::Register("room", [] { NewObject("Speaker")->AddComponent<AudioSource>(); });
  Engine::Get().Boot("room");
  auto* src = FindObject("Speaker")->GetComponent<AudioSource>();
  src->PlayOneShot(clip);
  Step();
  EXPECT_TRUE(src->isPlaying());
  // Runs 0.05 seconds past the clip's length, so the source must have finished by itself, without
  // Stop.
  RunFor(clip->length + 0.05);
  EXPECT_FALSE(src->isPlaying());
  src->PlayOneShot(clip);
  src->Stop();  // stops the SDL_mixer channel too; nothing to see but it must not fail
  EXPECT_FALSE(src->isPlaying());
  Engine::Get().Reset();
  // The engine lets go of the audio object before it is closed.
  SetAudioOut(nullptr);
  audio.Close();
}

// The code is -1 when the program could not be started or did not exit normally, which matches no
// code the tests expect.
struct Outcome {
  int code;
  std::string output;
};

// env: words for env(1) in front of the program ("-u DISPLAY", "A=b").
Outcome RunGame(const std::string& args, const std::string& env = "") {
  // The shell splits args into words, so a caller must quote a value holding spaces itself. Error
  // output is merged in, so one search covers both streams.
  std::string cmd = "env " + env + " '" + TT_TALLYTOTS_BIN + "' " + args + " 2>&1";
  Outcome r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  int status = pclose(p);
  // The value from pclose is a wait status, not an exit code; the code has to be taken out of it,
  // and only a normal exit has one.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs the real program and tests both sides of each size limit: 319 and 320 wide, 239 and 240
// high, 7680 and 7681 wide. Refused options end with 2 and the usage text, a missing screen with
// 1.
TEST(TallytotsCommandLine, WindowSizesAndNoScreen) {
  const std::string offscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
  // SDL_VIDEODRIVER must be removed as well, because the fixture above sets it to offscreen in
  // this process and the child would inherit it.
  const std::string noScreen = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy";
  struct Case {
    std::string env;
    const char* args;
    int code;
    const char* says;  // empty: anything
  };
  const Case cases[] = {
      {"", "--headless --window 319x240", 2, "320x240"},
      {"", "--headless --window 320x239", 2, "320x240"},
      {"", "--headless --window 320x240 --seconds 0.1", 0, ""},
      {"", "--headless --window 7680x4320 --seconds 0.1", 0, ""},
      {"", "--headless --window 7681x4320", 2, "larger than 7680x4320"},
      {offscreen, "--window 16384x16384 --seconds 0.1", 2, "larger than 7680x4320"},
      {offscreen, "--window 640x480 --seconds 0.1", 0, ""},
      // SDL would fall back to drawing offscreen, where nobody sees the game.
      {noScreen, "--seconds 0.1", 1, "no screen to open a window on"},
      {noScreen, "--headless --seconds 0.1", 0, ""},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame(c.args, c.env);
    EXPECT_EQ(r.code, c.code) << c.env << " " << c.args << "\n" << r.output;
    // Searching for an empty string succeeds at position 0, so cases with nothing to say pass
    // here.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    if (c.code == 2) {
      EXPECT_NE(r.output.find("usage: tallytots"), std::string::npos) << c.args;
    }
    // Without a screen the message must name both ways to run anyway.
    if (c.code == 1) {
      EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
    }
  }
}

// A screenshot that cannot be written says so and fails the run, leaving no part
// of a picture behind; one that can is a whole PNG.
TEST(TallytotsCommandLine, AScreenshotIsWrittenWholeOrSaysWhyItWasNot) {
  const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/tt-shot-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  struct Case {
    std::string path;
    int code;
    const char* says;
  };
  // On Linux /dev/full opens normally but fails every write for lack of space, so it reaches the
  // failure after opening, which the missing folder and the folder given as a file do not.
  const Case cases[] = {
      {dir + "/menu.png", 0, ""},
      {"/dev/full", 1, "cannot write the screenshot /dev/full"},
      {dir + "/no/such/folder.png", 1, "no folder"},
      {dir, 1, "it is a folder"},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame("--window 320x240 --seconds 0.2 --screenshot '" + c.path + "'", env);
    EXPECT_EQ(r.code, c.code) << c.path << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.path << "\n" << r.output;
  }
  std::ifstream png(dir + "/menu.png", std::ios::binary);
  // Filled with zeros beforehand, so a missing or shorter file cannot compare equal to the PNG
  // signature.
  std::string head(8, '\0');
  png.read(head.data(), 8);
  EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8));
  // Nothing but the one picture: no temporary left beside it.
  int files = 0;
  // The listing does not go into subfolders, and the failed cases count too: anything they left in
  // this folder would raise the number above one.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  // With an error code the removal reports failure instead of throwing, so cleaning up cannot fail
  // the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(TallytotsCommandLine, BadOptionsGiveUsageAndTwo) {
  struct Case {
    const char* args;
    int code;
    const char* says;
  };
  // The inner quotes are for the shell: they carry the spaces through, so the program receives '
  // 1' as one word with a leading space. The last two cases are accepted and show that good
  // options still end with 0.
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--window 12x", 2, "--window"},
      {"--window 800", 2, "--window"},
      {"--seconds", 2, "--seconds"},
      {"--seconds -1", 2, "--seconds"},
      {"--seed abc", 2, "--seed"},
      // One rule for every number: the whole word, nothing round it.
      {"--seed ' 1'", 2, "--seed"},
      {"--seconds ' 0.5'", 2, "--seconds"},
      {"--seconds '0.5 '", 2, "--seconds"},
      {"--seconds inf", 2, "--seconds"},
      {"--screenshot-every ' 2' --screenshot x.png", 2, "--screenshot-every"},
      {"--bench-frames 0", 2, "--bench-frames"},
      {"--headless --screenshot x.png", 2, "--screenshot"},
      {"--headless --scene no_such_scene", 2, "no scene 'no_such_scene'"},
      {"--export-history", 2, "--export-history needs a file name"},
      {"--headless --export-history x.csv", 2, "--export-history goes alone"},
      {"--help", 0, "--bench-frames N"},
      {"--headless --scene demo --seconds 0.5 --trace", 0, "scene load demo"},
  };
  for (const Case& c : cases) {
    Outcome r = RunGame(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    if (c.code == 2) {
      EXPECT_NE(r.output.find("usage: tallytots"), std::string::npos) << c.args;
    }
  }
}

}  // namespace
}  // namespace tt::test
