// What the desktop backend holds: each picture once, in the form it is drawn from,
// let go once it is no longer drawn; texts in their own colour; sound in the
// mixer's own format whatever the device.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "support/AssetFolder.h"
#include "support/EngineFixture.h"

namespace tt::test {
namespace {

namespace fs = std::filesystem;

// Pixels that differ between two 32-bit surfaces of one size.
int DifferingPixels(const SDL_Surface* a, const SDL_Surface* b) {
  int differ = 0;
  for (int i = 0; i < a->w * a->h; ++i)
    differ += static_cast<const Uint32*>(a->pixels)[i] != static_cast<const Uint32*>(b->pixels)[i];
  return differ;
}

void SavePicture(const fs::path& file, int w, int h, bool stripes, Uint8 alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, alpha));
  if (stripes) {
    SDL_Rect left{0, 0, w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 200, 0, 0, alpha));
  }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

class SdlMemoryTest : public EngineFixture {
 protected:
  void SetUp() override { SetUpWindow(false); }
  void SetUpWindow(bool prepareAhead) {
    EngineFixture::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = fs::temp_directory_path() / ("tt-sdl-memory-" + std::to_string(getpid()));
    fs::remove_all(dir);  // a second window in one test links the assets afresh
    fs::create_directories(dir);
    nlohmann::json m = LinkAssetsInto(dir);
    // Red and green halves, opaque; one green all over; green half see-through.
    SavePicture(dir / "halves.png", 32, 16, true, 255);
    SavePicture(dir / "plain.png", 16, 16, false, 255);
    SavePicture(dir / "glass.png", 32, 16, true, 128);
    std::ofstream(dir / "broken.png") << "not a picture";
    m["sprites"]["t_halves"] = {{"file", "halves.png"}, {"w", 32}, {"h", 16}, {"ppu", 16}};
    m["sprites"]["t_plain"] = {{"file", "plain.png"}, {"w", 16}, {"h", 16}, {"ppu", 16}};
    m["sprites"]["t_glass"] = {{"file", "glass.png"}, {"w", 32}, {"h", 16}, {"ppu", 16}};
    m["sprites"]["t_broken"] = {{"file", "broken.png"}, {"w", 16}, {"h", 16}, {"ppu", 16}};
    std::ofstream(dir / "manifest.json") << m.dump();
    std::string err;
    // The broken picture is told as the manifest is read, and drawn as nothing.
    AllowErrorLine("broken.png is not a PNG picture");
    ASSERT_TRUE(Assets::Load((dir / "manifest.json").string(), &err)) << err;
    SceneManager::Register("room", [] {
      SceneObject* cam = NewObject("Camera");
      cam->AddComponent<Camera>()->orthographicSize = 5;
      cam->localPosition = {0, 0, -10};
      NewObject("UI")->AddComponent<Canvas>();
    });
    SdlOptions o;
    o.width = 640;
    o.height = 360;  // 36 pixels a world unit
    o.software = true;
    o.keepFrame = true;
    o.vsync = false;
    o.prepareAhead = prepareAhead;
    o.holdFor = std::chrono::microseconds(0);  // whatever there is to read
    ASSERT_TRUE(window.Open(o, &err)) << err;
    InstallBackend(&window);
    ASSERT_TRUE(Engine::Get().Boot("room"));
  }
  void CloseWindow() {
    InstallBackend(nullptr);
    Engine::Get().Reset();
    window.Close();
    EngineFixture::TearDown();
    Assets::Clear();
    SDL_Quit();
  }
  void TearDown() override {
    CloseWindow();
    fs::remove_all(dir);
  }
  UIImage* Image(const char* sprite, Vec2 size, Vec2 at = {0, 0}) {
    SceneObject* o = NewObject(sprite, FindObject("UI"));
    o->localPosition = {at.x, at.y, 0};
    auto* img = o->AddComponent<UIImage>();
    img->sprite = Assets::GetSprite(sprite);
    img->size = size;
    return img;
  }
  const uint8_t* Pixel(int x, int y) const {
    return &window.lastFrame()[(static_cast<size_t>(y) * 640 + x) * 4];
  }
  const SdlPainter& painter() const { return *window.painter(); }

  fs::path dir;
  SdlBackend window;
};

TEST_F(SdlMemoryTest, APictureDrawnScaledIsHeldOnlyAtItsDrawnSize) {
  // 4x2 world units: 144x72 pixels from a 32x16 picture.
  UIImage* img = Image("t_halves", {4, 2});
  Step();
  // The painter hangs the picture on the sprite.
  const auto* pic = static_cast<const SdlPainter::Picture*>(Assets::GetSprite("t_halves")->backendData);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->opaque);
  EXPECT_EQ(pic->texture, nullptr) << "the file's pixels are let go once the copy replaces them";
  EXPECT_EQ(painter().heldPictureTextures(), 1u);
  EXPECT_EQ(painter().heldPictureBytes(), 144u * 72u * 4u);
  // The copy is in the screen's own format: copied without conversion.
  EXPECT_EQ(painter().opaqueFormat(), SDL_GetWindowSurface(window.window())->format->format);
  const uint8_t* left = Pixel(320 - 50, 180);
  const uint8_t* right = Pixel(320 + 50, 180);
  EXPECT_EQ(left[0], 200);
  EXPECT_EQ(left[1], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[1], 200);

  // Drawn at its own size the file is read again, and drawn from.
  img->size = {32.f / 36, 16.f / 36};
  Step();
  EXPECT_NE(pic->texture, nullptr);
  EXPECT_EQ(Pixel(320 - 8, 180)[0], 200);
  EXPECT_EQ(Pixel(320 + 8, 180)[1], 200);
}

TEST_F(SdlMemoryTest, PicturesNoLongerDrawnAreLetGoAndReadAgainWhenDrawn) {
  UIImage* halves = Image("t_halves", {4, 2}, {-4, 0});
  Image("t_glass", {4, 2}, {4, 0});
  Step();
  EXPECT_EQ(painter().heldPictureTextures(), 2u);
  halves->gameObject()->SetActive(false);
  RunFor(SdlPainter::kSweepSeconds * 2 + 0.1);
  EXPECT_EQ(painter().heldPictureTextures(), 1u) << "only the picture still on screen";
  EXPECT_EQ(painter().heldPictureBytes(), 144u * 72u * 4u);
  // A screen that does not change is not drawn again, but what it shows is kept.
  RunFor(SdlPainter::kSweepSeconds * 2 + 0.1);
  EXPECT_EQ(painter().heldPictureTextures(), 1u);
  halves->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(painter().heldPictureTextures(), 2u);
  EXPECT_EQ(Pixel(320 - 4 * 36 - 50, 180)[0], 200);
}

// Panels of one picture at sizes of their own are each drawn from a copy at their
// size, frame after frame; one of them changing size every frame is not copied anew
// each time.
TEST_F(SdlMemoryTest, OnePictureAtSeveralSteadySizesHasACopyOfEach) {
  Image("t_halves", {4, 2}, {-4, 2});
  Image("t_halves", {3, 1.5f}, {4, 2});
  Image("t_halves", {2, 1}, {-4, -2});
  const size_t steady = (144u * 72u + 108u * 54u + 72u * 36u) * 4u;
  for (int i = 0; i < 3; ++i) Step();
  const auto* pic = static_cast<const SdlPainter::Picture*>(Assets::GetSprite("t_halves")->backendData);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(painter().heldPictureTextures(), 3u);
  EXPECT_EQ(painter().heldPictureBytes(), steady);
  EXPECT_EQ(pic->texture, nullptr) << "no longer stretched from the file's pixels";

  UIImage* pulse = Image("t_halves", {1, 0.5f}, {4, -2});
  for (int i = 0; i < 8; ++i) {
    pulse->size = {1 + 0.1f * i, 0.5f + 0.05f * i};
    Step();
  }
  // The steady three and the file's pixels the pulse is stretched from.
  EXPECT_EQ(painter().heldPictureTextures(), 4u);
  EXPECT_NE(pic->texture, nullptr);
}

TEST_F(SdlMemoryTest, OneColourPicturesAreFillsWithNoScaledCopy) {
  UIImage* veil = Image("t_plain", {40, 20});  // the whole screen and more
  veil->color = {0.5f, 1, 1, 1};
  Step();
  EXPECT_LE(painter().heldPictureBytes(), 16u * 16u * 4u);
  // Tinted as a picture is: (0, 200, 0) times (0.5, 1, 1).
  EXPECT_EQ(Pixel(10, 10)[0], 0);
  EXPECT_EQ(Pixel(10, 10)[1], 200);
  veil->color = {1, 1, 1, 0.5f};
  Step();
  EXPECT_LE(painter().heldPictureBytes(), 16u * 16u * 4u);
  EXPECT_NEAR(Pixel(10, 10)[1], 200, 2) << "green over green";
}

TEST_F(SdlMemoryTest, TextIsRasterisedInItsOwnColour) {
  SceneObject* o = NewObject("Label", FindObject("UI"));
  auto* label = o->AddComponent<UIText>();
  label->text = "HHHH";
  label->fontSize = 2;
  label->color = {0, 0, 1, 1};
  Step();
  EXPECT_EQ(painter().textRasterisations(), 1u);
  auto count = [&](int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < 360; ++y) {
      for (int x = 0; x < 640; ++x) {
        const uint8_t* p = Pixel(x, y);
        n += p[0] == r && p[1] == g && p[2] == b;
      }
    }
    return n;
  };
  EXPECT_GT(count(0, 0, 255), 200);
  label->color = {1, 0, 0, 1};
  Step();
  EXPECT_EQ(painter().textRasterisations(), 2u) << "a colour of its own";
  EXPECT_GT(count(255, 0, 0), 200);
  EXPECT_EQ(count(0, 0, 255), 0);
  // A colour that keeps changing: a handful of rasterisations, then it is recoloured.
  for (int i = 0; i < 30; ++i) {
    label->color = {i / 30.f, 0, 0, 1};
    Step();
  }
  EXPECT_LE(painter().textRasterisations(), 8u);
  EXPECT_GT(count(29 * 255 / 30 + 1, 0, 0) + count(29 * 255 / 30, 0, 0), 200);
}

TEST_F(SdlMemoryTest, SoundIsKeptInTheMixersFormatWhateverTheDevice) {
  SdlAudio audio;
  ASSERT_TRUE(audio.Open());
  int hz = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&hz, &format, &channels), 1);
  EXPECT_EQ(hz, SdlAudio::kRate);
  EXPECT_EQ(channels, SdlAudio::kSpeakers);
  audio.DecodeAll();
  double seconds = 0;
  for (const auto& c : Assets::clips()) seconds += c->length;
  // 2 bytes a sample, 22,050 samples a second, one channel.
  EXPECT_NEAR(static_cast<double>(audio.decodedBytes()), seconds * SdlAudio::kRate * 2,
              seconds * SdlAudio::kRate * 0.1);
  audio.Close();
}

}  // namespace
}  // namespace tt::test

namespace tt::test {
namespace {

// The software renderer's blended fill is done by the painter: to SDL's own
// pixels, for every alpha and both kinds of 32-bit screen.
TEST(SdlBlendFill, GivesSdlsOwnPixels) {
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};
  const Uint8 alphas[] = {1, 77, 128, 200, 254};
  for (Uint32 format : formats) {
    // 37 wide: rows that do not end on four pixels.
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 37, 64, 32, format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 37, 64, 32, format);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (Uint8 a : alphas) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " alpha " + std::to_string(a));
      uint32_t seed = 7;
      for (int i = 0; i < 37 * 64; ++i) {
        seed = seed * 1664525u + 1013904223u;
        static_cast<Uint32*>(theirs->pixels)[i] = static_cast<Uint32*>(ours->pixels)[i] = seed;
      }
      SDL_SetRenderDrawColor(r, 250, 13, 128, a);
      SDL_RenderFillRect(r, nullptr);
      SDL_RenderFlush(r);
      SdlPainter::BlendFillRows(static_cast<uint8_t*>(ours->pixels), ours->pitch, 37, 64, 250, 13, 128, a,
                                format == SDL_PIXELFORMAT_ARGB8888);
      EXPECT_EQ(DifferingPixels(theirs, ours), 0);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

// A copy blended by its runs of opaque, clear and other pixels gives SDL_BlitSurface's
// own pixels: every alpha, runs long and short, both kinds of 32-bit screen, the
// copy cut by the clip and by the screen's edges; and so does an opaque copy in the
// screen's own format copied row by row.
TEST(SdlBlendBlit, GivesSdlsOwnPixels) {
  const Uint32 formats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};
  // Where the copy goes and the clip, on a 64 x 48 screen.
  const SDL_Rect places[][2] = {{{3, 2, 0, 0}, {0, 0, 64, 48}},     {{-7, -5, 0, 0}, {0, 0, 64, 48}},
                                {{20, 9, 0, 0}, {0, 0, 64, 48}},    {{1, 1, 0, 0}, {13, 7, 29, 17}},
                                {{-2, 3, 0, 0}, {-4, 10, 200, 99}}, {{70, 3, 0, 0}, {0, 0, 64, 48}}};
  // 61 x 40 pixels: rows of every alpha one by one, then runs of opaque and clear
  // pixels of several lengths (short ones blended with the rest).
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, 61, 40, 32, SDL_PIXELFORMAT_ARGB8888);
  uint32_t seed = 11;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < copy->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
    const int len = 1 + y % 13;
    for (int x = 0; x < copy->w; ++x) {
      Uint32 a = y < 5                ? (y * 61 + x) & 255
                 : (x / len) % 3 == 0 ? 255
                 : (x / len) % 3 == 1 ? 0
                                      : next() >> 24;
      row[x] = a << 24 | (next() & 0xFFFFFF);
    }
  }
  const SdlPainter::AlphaRuns runs = SdlPainter::RunsOf(copy);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
  for (Uint32 format : formats) {
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, format);
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(copy, format, 0);
    SDL_SetSurfaceBlendMode(opaque, SDL_BLENDMODE_NONE);
    for (const auto& [at, clip] : places) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + " at " + std::to_string(at.x) + "," +
                   std::to_string(at.y) + " clip " + std::to_string(clip.x) + "," + std::to_string(clip.y));
      for (int i = 0; i < 64 * 48; ++i) static_cast<Uint32*>(theirs->pixels)[i] = next();
      std::memcpy(ours->pixels, theirs->pixels, static_cast<size_t>(ours->pitch) * ours->h);
      SDL_SetClipRect(theirs, &clip);
      SDL_Rect d = at;
      SDL_BlitSurface(copy, nullptr, theirs, &d);
      SdlPainter::BlitRuns(copy, runs, ours, at, clip);
      d = at;
      SDL_BlitSurface(opaque, nullptr, theirs, &d);
      SdlPainter::CopyRows(opaque, ours, at, clip);
      EXPECT_EQ(DifferingPixels(theirs, ours), 0);
    }
    SDL_FreeSurface(opaque);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
  SDL_FreeSurface(copy);
}

// Every alpha over every value of the screen's byte, against SDL's blended blit.
TEST(SdlBlendBlit, BlendsEveryAlphaAsSdl) {
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  uint32_t seed = 5;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const Uint32 v = static_cast<Uint32>(x);
      static_cast<Uint32*>(copy->pixels)[y * 256 + x] = Uint32(y) << 24 | (seed & 0xFFFFFF);
      static_cast<Uint32*>(theirs->pixels)[y * 256 + x] = v << 24 | v << 16 | (seed >> 8 & 0xFF00) | v;
    }
  }
  std::memcpy(ours->pixels, theirs->pixels, static_cast<size_t>(ours->pitch) * ours->h);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(copy, nullptr, theirs, nullptr);
  for (int y = 0; y < 256; ++y) {
    SdlPainter::BlendRow(static_cast<const Uint8*>(copy->pixels) + y * copy->pitch,
                         static_cast<Uint8*>(ours->pixels) + y * ours->pitch, 256);
  }
  EXPECT_EQ(DifferingPixels(theirs, ours), 0);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(theirs);
  SDL_FreeSurface(copy);
}

class SdlPrepareTest : public SdlMemoryTest {
 protected:
  void SetUp() override { SetUpWindow(true); }
  // A frame of every kind of picture: stretched, at its own size, turned, see-through,
  // one colour, two at one size, one whose file is broken.
  void Dress() {
    Image("t_halves", {4, 2}, {-5, 2});
    Image("t_halves", {32.f / 36, 16.f / 36}, {-5, -2});
    Image("t_glass", {3, 1.5f}, {0, 2})->gameObject()->localRotation = 30;
    Image("t_glass", {6, 3}, {3, -2});
    Image("t_glass", {6, 3}, {-2, -2});
    Image("t_plain", {2, 2}, {6, 3})->color = {1, 1, 1, 0.5f};
    Image("t_broken", {2, 2}, {6, -3});
  }
};

// A frame held back while its pictures are read on the painter's threads shows, once
// they are in, the pixels the same frame drawn at once shows; the broken picture is
// told in one line and drawn as nothing.
TEST_F(SdlPrepareTest, AFrameHeldBackForItsPicturesLooksAsIfDrawnAtOnce) {
  Dress();
  Step();
  ASSERT_TRUE(window.preparing()) << "the pictures are read off the frame";
  EXPECT_EQ(window.framesDrawn(), 0u);
  for (int i = 0; i < 1000 && window.preparing(); ++i) {
    window.ContinuePreparing();
    SDL_Delay(1);
  }
  ASSERT_FALSE(window.preparing());
  ASSERT_EQ(window.framesDrawn(), 1u);
  const std::vector<uint8_t> held = window.lastFrame();
  const size_t copies = painter().heldPictureTextures(), bytes = painter().heldPictureBytes();
  size_t broken = 0;
  for (const auto& e : errors) broken += e.find("broken.png") != std::string::npos;
  EXPECT_EQ(broken, 1u) << ::testing::PrintToString(errors);

  // The same frame in a window that draws it at once.
  CloseWindow();
  SetUpWindow(false);
  const uint64_t drawn = window.framesDrawn();
  Dress();
  Step();
  ASSERT_EQ(window.framesDrawn(), drawn + 1) << "drawn at once";
  const std::vector<uint8_t>& direct = window.lastFrame();
  ASSERT_EQ(held.size(), direct.size());
  size_t differ = 0;
  for (size_t i = 0; i < held.size(); ++i) differ += held[i] != direct[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(painter().heldPictureTextures(), copies);
  EXPECT_EQ(painter().heldPictureBytes(), bytes);
}

// What waits at no alpha (a title about to fade in) is read and rasterised with the
// frame held back, so the frame it first shows in has nothing left to make.
TEST_F(SdlPrepareTest, WhatWaitsAtNoAlphaIsPreparedWithTheHeldFrame) {
  Dress();
  UIImage* card = Image("t_halves", {5, 2.5f}, {0, 0});
  card->color = {1, 1, 1, 0};
  SceneObject* o = NewObject("Title", FindObject("UI"));
  auto* title = o->AddComponent<UIText>();
  title->text = "Soon";
  title->fontSize = 2;
  title->color = {0, 0, 0, 0};
  Step();
  ASSERT_TRUE(window.preparing());
  for (int i = 0; i < 1000 && window.preparing(); ++i) {
    window.ContinuePreparing();
    SDL_Delay(1);
  }
  ASSERT_FALSE(window.preparing());
  const uint64_t texts = painter().textRasterisations(), drawn = window.framesDrawn();
  const size_t copies = painter().heldPictureTextures();
  card->color = {1, 1, 1, 0.1f};
  title->color = {0, 0, 0, 0.1f};
  Step();
  EXPECT_FALSE(window.preparing()) << "nothing left to read";
  EXPECT_EQ(window.framesDrawn(), drawn + 1);
  EXPECT_EQ(painter().textRasterisations(), texts) << "the title was rasterised ahead";
  EXPECT_EQ(painter().heldPictureTextures(), copies) << "the card was copied ahead";
}

// Destroys its object in the frame's update: drawn once more, gone right after.
class GoesAfterThisFrame : public Component {
 public:
  void Update() override { Destroy(gameObject()); }
};

// The frame that is held back may destroy what it drew once drawn (a scene's switch
// does, and whatever was destroyed in it): the held frame is dropped, not drawn from
// texts that are gone, and the game goes on.
TEST_F(SdlPrepareTest, AHeldFrameWhoseTextsAreGoneIsDroppedAndTheGameGoesOn) {
  Dress();
  SceneObject* o = NewObject("Label", FindObject("UI"));
  auto* label = o->AddComponent<UIText>();
  label->text = "Gone";
  label->fontSize = 2;
  o->AddComponent<GoesAfterThisFrame>();
  Step();
  ASSERT_TRUE(window.preparing());
  ASSERT_EQ(FindObject("UI/Label"), nullptr);
  for (int i = 0; i < 1000 && window.preparing(); ++i) {
    window.ContinuePreparing();
    SDL_Delay(1);
  }
  EXPECT_FALSE(window.preparing());
  Step();
  for (int i = 0; i < 1000 && window.preparing(); ++i) {
    window.ContinuePreparing();
    SDL_Delay(1);
  }
  EXPECT_GE(window.framesDrawn(), 1u) << "the frame after it is drawn";
}

}  // namespace
}  // namespace tt::test
