// Pointer presses, press and release hooks, camera conversions and the audio-source contract.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "support/GameHarness.h"

namespace tt::test {
namespace {

struct PressLog : Component {
  std::vector<std::string>* log = nullptr;
  void OnMouseDown() override { log->push_back(gameObject()->name + ".down"); }
  void OnMouseUp() override { log->push_back(gameObject()->name + ".up"); }
};

// Reads the game's pointer press every frame, as the activities do.
struct PressReader : Component {
  int presses = 0;
  void Update() override {
    if (Input::PointerPress(nullptr)) ++presses;
  }
};

class PointerTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    SceneManager::Register("t", [this] {
      NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
      for (auto [name, x] : {std::pair{"left", -3.f}, std::pair{"right", 3.f}}) {
        SceneObject* o = NewObject(name);
        o->localPosition = {x, 0, 0};
        o->AddComponent<BoxCollider2D>()->size = {2, 2};
        o->AddComponent<PressLog>()->log = &hooks;
      }
      reader = NewObject("reader")->AddComponent<PressReader>();
    });
    Engine::Get().Boot(0);
    Step();
  }
  std::vector<std::string> hooks;
  PressReader* reader = nullptr;
};

TEST_F(PointerTest, AMousePressCountsOnlyInTheFrameItBegins) {
  PressScreen(ToScreen({-3, 0, 0}));
  EXPECT_EQ(reader->presses, 1);
  Step(3);  // still held
  EXPECT_EQ(reader->presses, 1);
  ReleaseScreen(ToScreen({-3, 0, 0}));
  EXPECT_EQ(reader->presses, 1);
}

TEST_F(PointerTest, AFingerOrTheMouseIsAPressWhateverTheDevice) {
  // A desktop may have a touch screen and a tablet a mouse: both count on both.
  for (bool device : {false, true}) {
    for (bool finger : {false, true}) {
      Application::DeclareTouchDevice(device);
      reader->presses = 0;
      UseTouch(finger);
      TapScreen({10, 10});
      EXPECT_EQ(reader->presses, 1) << (device ? "touch device, " : "desktop, ")
                                    << (finger ? "finger" : "mouse");
    }
  }
}

TEST_F(PointerTest, AQuickSecondTapOfTheSameFingerCounts) {
  UseTouch(true);
  Vec2 p = ToScreen({3, 0, 0});
  PressScreen(p);
  // The release and the next press of the same finger arrive in one frame.
  backend.Inject({PointerEvent::Type::TouchUp, 0, p});
  backend.Inject({PointerEvent::Type::TouchDown, 0, p});
  Step();
  Step();
  ReleaseScreen(p);
  // Even a whole second tap inside one frame.
  backend.Inject({PointerEvent::Type::TouchDown, 0, p});
  backend.Inject({PointerEvent::Type::TouchUp, 0, p});
  backend.Inject({PointerEvent::Type::TouchDown, 0, p});
  backend.Inject({PointerEvent::Type::TouchUp, 0, p});
  Step(4);
  EXPECT_EQ(reader->presses, 4);
  EXPECT_EQ(hooks, (std::vector<std::string>{"right.down", "right.up", "right.down", "right.up", "right.down",
                                             "right.up", "right.down", "right.up"}));
}

TEST_F(PointerTest, AFingerDragsLikeTheMouse) {
  for (bool finger : {false, true}) {
    UseTouch(finger);
    Vec2 from = ToScreen({-3, 0, 0}), to = ToScreen({3, 1, 0});
    PressScreen(from);
    EXPECT_TRUE(Input::PointerHeld());
    MoveScreen(to);
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, to.x);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, to.y);
    ReleaseScreen(to);
    Step();
    EXPECT_FALSE(Input::PointerHeld()) << (finger ? "finger" : "mouse");
  }
}

TEST_F(PointerTest, TheReleaseReachesThePressedColliderWhereverThePointerIs) {
  for (bool t : {false, true}) {
    hooks.clear();
    UseTouch(t);
    Drag({-3, 0, 0}, {3, 0, 0});
    EXPECT_EQ(hooks, (std::vector<std::string>{"left.down", "left.up"})) << (t ? "touch" : "mouse");
  }
  hooks.clear();
  Tap({0, 4, 0});  // empty space
  EXPECT_TRUE(hooks.empty());
}

TEST_F(PointerTest, APressAndReleaseInOneFrameIsStillAPress) {
  Vec2 p = ToScreen({3, 0, 0});
  backend.Inject({PointerEvent::Type::MouseDown, 0, p});
  backend.Inject({PointerEvent::Type::MouseUp, 0, p});
  Step();
  EXPECT_EQ(reader->presses, 1);
  Step();
  EXPECT_EQ(hooks, (std::vector<std::string>{"right.down", "right.up"}));
}

// A drag that starts quickly: the finger or mouse goes down on the left box and is
// already far away before the frame runs. The press is where it went down.
TEST_F(PointerTest, APressIsTestedWhereItWentDownNotWhereTheFrameEndsIt) {
  for (bool finger : {false, true}) {
    hooks.clear();
    UseTouch(finger);
    Vec2 down = ToScreen({-3, 0, 0}), away = ToScreen({0, 3, 0});
    const auto kind = [&](bool press) {
      if (finger) return press ? PointerEvent::Type::TouchDown : PointerEvent::Type::TouchMove;
      return press ? PointerEvent::Type::MouseDown : PointerEvent::Type::MouseMove;
    };
    backend.Inject({kind(true), 0, down});
    backend.Inject({kind(false), 0, away});
    Step();
    Vec3 pressed;
    ASSERT_TRUE(Input::PointerPress(&pressed)) << (finger ? "finger" : "mouse");
    EXPECT_FLOAT_EQ(pressed.x, down.x);
    EXPECT_EQ(hooks, (std::vector<std::string>{"left.down"})) << (finger ? "finger" : "mouse");
    Step();  // the move follows in the next frame
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, away.x);
    ReleaseScreen(away);
    Step();
    EXPECT_EQ(hooks, (std::vector<std::string>{"left.down", "left.up"})) << (finger ? "finger" : "mouse");
  }
}

class CameraTest : public GameHarness, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CameraTest, RoundTripsAtEveryAspect) {
  auto [w, h] = GetParam();
  backend.SetScreenSize(w, h);
  SceneManager::Register("t", [] {
    NewObject("Main Camera")->AddComponent<Camera>()->gameObject()->localPosition = {0, 0, -10};
  });
  Engine::Get().Boot(0);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(w) / h);
  // Ten world units of height at every size; the width follows the aspect.
  EXPECT_FLOAT_EQ(cam->ViewportToWorldPoint({0, 1, 10}).y, 5);
  EXPECT_FLOAT_EQ(cam->ViewportToWorldPoint({1, 0, 10}).x, 5.f * w / h);
  Vec3 screenCentre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_FLOAT_EQ(screenCentre.x, w / 2.f);
  EXPECT_FLOAT_EQ(screenCentre.z, 10);  // depth in front of the camera
  for (Vec3 p : {Vec3{1.5f, -2.25f, 0}, Vec3{-6, 4.5f, -0.5f}}) {
    Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    EXPECT_NEAR(back.z, p.z, 1e-4);
    Vec3 v = cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p));
    EXPECT_NEAR(v.x, p.x, 1e-4);
  }
}
INSTANTIATE_TEST_SUITE_P(Screens, CameraTest,
                         ::testing::Values(std::tuple{1920, 1080}, std::tuple{1024, 768},
                                           std::tuple{2340, 1080}));

class AudioSourceTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    SceneManager::Register("t", [this] { src = NewObject("narrator")->AddComponent<AudioSource>(); });
    Engine::Get().Boot(0);
    a = Assets::AddClip("a", 1.0f);
    b = Assets::AddClip("b", 0.5f);
    c = Assets::AddClip("c", 2.0f);
  }

 public:
  AudioSource* src = nullptr;
  const AudioClip *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(AudioSourceTest, TheContract) {
  struct Case {
    const char* name;
    std::function<void(AudioSourceTest&)> act;
    double after;
    bool playing;
  };
  const std::vector<Case> cases = {
      {"current clip plays its length",
       [](auto& t) {
         t.src->clip = t.a;
         t.src->Play();
       },
       0.9, true},
      {"and then is silent",
       [](auto& t) {
         t.src->clip = t.a;
         t.src->Play();
       },
       1.05, false},
      {"a one-shot overlaps the current clip, which keeps sounding",
       [](auto& t) {
         t.src->clip = t.a;
         t.src->Play();
         t.src->PlayOneShot(t.b);
       },
       0.75, true},
      {"playing until the longest clip ends",
       [](auto& t) {
         t.src->clip = t.b;
         t.src->Play();
         t.src->PlayOneShot(t.c);
       },
       1.9, true},
      {"play cuts off the previous current clip",
       [](auto& t) {
         t.src->clip = t.c;
         t.src->Play();
         t.src->clip = t.b;
         t.src->Play();
       },
       0.6, false},
      {"play leaves one-shots alone",
       [](auto& t) {
         t.src->PlayOneShot(t.c);
         t.src->clip = t.b;
         t.src->Play();
       },
       1.5, true},
      {"stop silences both",
       [](auto& t) {
         t.src->clip = t.c;
         t.src->Play();
         t.src->PlayOneShot(t.c);
         t.src->Stop();
       },
       0.02, false},
  };
  for (const Case& k : cases) {
    src->Stop();
    k.act(*this);
    RunFor(k.after);
    EXPECT_EQ(src->isPlaying(), k.playing) << k.name;
  }
  src->clip = c;
  EXPECT_FLOAT_EQ(src->clip->length, 2.0f);
}

TEST_F(AudioSourceTest, TheAudioLogRecordsWhatPlayed) {
  ClearAudio();
  src->clip = a;
  src->Play();
  RunFor(0.25);
  src->PlayOneShot(b);
  src->Stop();
  const auto& log = AudioLog::entries();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, AudioLogEntry::Kind::Current);
  EXPECT_EQ(log[0].clip, "a");
  EXPECT_EQ(log[0].source, "narrator");
  EXPECT_EQ(log[1].kind, AudioLogEntry::Kind::OneShot);
  EXPECT_NEAR(log[1].time - log[0].time, 0.25, 0.02);
  EXPECT_EQ(log[2].kind, AudioLogEntry::Kind::Stop);
}

// Speech across sources: the newest is the one heard, and the rest drops under it
// until it ends.
TEST_F(AudioSourceTest, SpeechIsHeardOneClipAtATimeWithTheRestUnderIt) {
  struct Out : AudioOut {
    std::map<uint64_t, float> volume;
    std::vector<uint64_t> stopped;
    void Start(uint32_t, uint64_t v, const AudioClip&, float vol) override { volume[v] = vol; }
    void StopVoice(uint64_t v) override { stopped.push_back(v); }
    void SetVolume(uint64_t v, float vol) override { volume[v] = vol; }
  } out;
  SetAudioOut(&out);
  ClearAudio();
  AudioSource* other = NewObject("quiz")->AddComponent<AudioSource>();
  const AudioClip* words = Assets::AddClip("words", 1.0f);
  const AudioClip* more = Assets::AddClip("more", 0.5f);
  words->speech = more->speech = true;
  other->PlayOneShot(c);  // music, 2 s
  const uint64_t music = AudioLog::entries().back().voice;
  EXPECT_FLOAT_EQ(out.volume[music], 1);
  src->PlayOneShot(words);
  EXPECT_FLOAT_EQ(out.volume[music], AudioSource::kDuck) << "music drops as speech starts";
  RunFor(0.5);
  other->PlayOneShot(more);  // speech on another source ends the first
  EXPECT_EQ(out.stopped.size(), 1u);
  other->PlayOneShot(b);  // an effect started under speech starts low
  EXPECT_FLOAT_EQ(out.volume[AudioLog::entries().back().voice], AudioSource::kDuck);
  RunFor(0.6);
  EXPECT_FALSE(AudioSource::SpeechSounding());
  EXPECT_FLOAT_EQ(out.volume[music], 1) << "and comes back when it ends";
  EXPECT_EQ(AudioLog::SpeechOverlaps(AudioLog::entries()).size(), 0u);
  EXPECT_EQ(AudioLog::SpeechHeard(AudioLog::entries()).size(), 2u);
  SetAudioOut(nullptr);
}

// The mix: a clip sounds at its source's volume times its kind's level, 0 when the
// kind is muted, under the ducking; a change reaches the clips already sounding.
struct VolumeOut : AudioOut {
  std::map<uint64_t, float> volume;
  void Start(uint32_t, uint64_t v, const AudioClip&, float vol) override { volume[v] = vol; }
  void StopVoice(uint64_t) override {}
  void SetVolume(uint64_t v, float vol) override { volume[v] = vol; }
};

TEST_F(AudioSourceTest, EachKindPlaysAtItsLevelTimesItsMuteTimesTheClipsVolume) {
  VolumeOut out;
  SetAudioOut(&out);
  const AudioClip* voice = Assets::AddClip("voice", 1.0f);
  const AudioClip* tune = Assets::AddClip("tune", 1.0f);
  voice->speech = true;
  tune->music = true;
  EXPECT_EQ(KindOf(*voice), ClipKind::Voice);
  EXPECT_EQ(KindOf(*tune), ClipKind::Music);
  EXPECT_EQ(KindOf(*a), ClipKind::Sound);
  struct Case {
    const char* name;
    const AudioClip* clip;
    float level;
    bool muted;
    float sourceVolume;
    float heard;
  };
  const Case cases[] = {
      {"voice at full", voice, 1, false, 1, 1},
      {"voice at half", voice, 0.5f, false, 1, 0.5f},
      {"voice muted", voice, 1, true, 1, 0},
      {"a sound at 40 of 100 on a source at half", a, 0.4f, false, 0.5f, 0.2f},
      {"a sound muted at 80", a, 0.8f, true, 1, 0},
      {"music at 60", tune, 0.6f, false, 1, 0.6f},
      {"music at nothing, not muted", tune, 0, false, 1, 0},
  };
  for (const Case& c : cases) {
    AudioMix::Reset();
    AudioMix::Set(KindOf(*c.clip), c.level, c.muted);
    src->Stop();
    src->volume = c.sourceVolume;
    src->PlayOneShot(c.clip);
    const AudioLogEntry& e = AudioLog::entries().back();
    EXPECT_FLOAT_EQ(out.volume[e.voice], c.heard) << c.name;
    EXPECT_FLOAT_EQ(e.gain * c.sourceVolume, c.heard) << c.name << ": the log says the same";
    // The other kinds are left alone.
    for (ClipKind k : {ClipKind::Voice, ClipKind::Sound, ClipKind::Music}) {
      if (k != KindOf(*c.clip)) {
        EXPECT_FLOAT_EQ(AudioMix::Gain(k), 1) << c.name;
      }
    }
  }
  src->volume = 1;
  AudioMix::Reset();
  SetAudioOut(nullptr);
}

TEST_F(AudioSourceTest, ALevelChangedReachesTheClipsAlreadySoundingAndUnderSpeech) {
  VolumeOut out;
  SetAudioOut(&out);
  AudioSource* other = NewObject("quiz")->AddComponent<AudioSource>();
  const AudioClip* voice = Assets::AddClip("voice", 1.0f);
  voice->speech = true;
  other->PlayOneShot(c);  // a sound, 2 s
  const uint64_t sound = AudioLog::entries().back().voice;
  AudioMix::Set(ClipKind::Sound, 0.5f, false);
  EXPECT_FLOAT_EQ(out.volume[sound], 0.5f) << "at once, while it plays";
  src->PlayOneShot(voice);
  const uint64_t said = AudioLog::entries().back().voice;
  EXPECT_FLOAT_EQ(out.volume[sound], 0.5f * AudioSource::kDuck) << "its level, and under the speech";
  AudioMix::Set(ClipKind::Voice, 1, true);
  EXPECT_FLOAT_EQ(out.volume[said], 0);
  EXPECT_FLOAT_EQ(out.volume[sound], 0.5f * AudioSource::kDuck)
      << "a muted voice still holds the rest under it";
  AudioMix::Set(ClipKind::Sound, 1, true);
  EXPECT_FLOAT_EQ(out.volume[sound], 0);
  AudioMix::Set(ClipKind::Sound, 1, false);
  EXPECT_FLOAT_EQ(out.volume[sound], AudioSource::kDuck);
  AudioMix::Reset();
  SetAudioOut(nullptr);
}

// A muted voice is silent, not skipped: the line still takes its time, so whatever
// waits for the narrator waits the same.
TEST_F(AudioSourceTest, AMutedVoiceStillTakesItsTime) {
  const AudioClip* voice = Assets::AddClip("voice", 1.0f);
  voice->speech = true;
  AudioMix::Set(ClipKind::Voice, 1, true);
  src->PlayOneShot(voice);
  RunFor(0.9);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_TRUE(AudioSource::SpeechSounding());
  RunFor(0.2);
  EXPECT_FALSE(src->isPlaying());
  AudioMix::Reset();
}

// The log tells overlaps apart from a clip cut in time.
TEST_F(AudioSourceTest, SpeechOverlapsAreReadFromTheLog) {
  using K = AudioLogEntry::Kind;
  const std::vector<AudioLogEntry> log = {
      {K::OneShot, 0.0, "n", "one", 1, 1.0, true},    {K::Stop, 0.5, "n", "", 1},
      {K::OneShot, 0.5, "n", "two", 2, 1.0, true},    {K::OneShot, 0.9, "q", "three", 3, 1.0, true},
      {K::OneShot, 2.0, "n", "music", 4, 3.0, false}, {K::Current, 3.0, "n", "four", 5, 1.0, true},
      {K::Current, 3.5, "n", "five", 6, 1.0, true},
  };
  const auto both = AudioLog::SpeechOverlaps(log);
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].first.clip, "two");
  EXPECT_EQ(both[0].second.clip, "three");
  EXPECT_DOUBLE_EQ(AudioLog::SpeechHeard(log)[3].to, 3.5) << "a current clip ends the one before it";
}

}  // namespace
}  // namespace tt::test

namespace tt::test {
namespace {

TEST_F(PointerTest, APressOnAScreenControlIsNotAlsoAPressOnTheWorld) {
  int clicks = 0;
  SceneObject* canvas = NewObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* button = NewObject("Home", canvas);
  button->localPosition = {-3, 0, 0};
  button->AddComponent<UIImage>()->size = {1.2f, 1.2f};
  button->AddComponent<Button>()->onClick = [&] { ++clicks; };
  TapObject("Canvas/Home");  // the "left" collider lies under the button
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(reader->presses, 0);
  EXPECT_TRUE(hooks.empty());
  Tap({3, 0, 0});
  EXPECT_EQ(reader->presses, 1);
}

}  // namespace
}  // namespace tt::test

namespace tt::test {
namespace {

// Left half of every picture transparent, right half opaque.
float HalfOpaque(const Sprite&, float u, float) { return u < 0.5f ? 0.f : 1.f; }

TEST_F(PointerTest, AnImageWithAnAlphaThresholdTakesPressesOnlyOnItsOpaquePixels) {
  SetAlphaSampler(HalfOpaque);
  int clicks = 0;
  SceneObject* canvas = NewObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* star = NewObject("Star", canvas);
  star->localPosition = {-3, 0, 0};
  auto* img = star->AddComponent<UIImage>();
  img->sprite = Assets::AddSprite("half", 216, 216);
  img->alphaHitTestMinimumThreshold = 1;
  star->AddComponent<Button>()->onClick = [&] { ++clicks; };
  Tap({-3.5f, 0, 0});  // transparent: the press goes through to the collider behind
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(hooks, (std::vector<std::string>{"left.down", "left.up"}));
  Tap({-2.5f, 0, 0});
  EXPECT_EQ(clicks, 1);
  SetAlphaSampler(nullptr);
}

}  // namespace
}  // namespace tt::test

namespace tt::test {
namespace {

// A screen growing in under a finger that stays where it went down: on a slow
// device a whole frame of the growth (a tenth of a second) passes between press
// and release, and the tapped control has moved from under the finger. It is still
// the control tapped; one the finger slid off, or one a dialog now covers, is not.
TEST_F(PointerTest, AControlThatMovesUnderAStillFingerIsStillTapped) {
  struct Case {
    const char* name;
    Vec3 release;        // where the finger comes up, the press being at (1.8, 0.6)
    bool dialogBetween;  // a dialog opens over it while the finger is down
    int clicks;
  };
  for (const Case& c : {Case{"a still finger", {1.8f, 0.6f, 0}, false, 1},
                        Case{"a finger that followed it", {2.4f, 0.9f, 0}, false, 1},
                        Case{"a finger slid off onto the panel", {0.4f, -1.2f, 0}, false, 0},
                        Case{"a dialog in front", {1.8f, 0.6f, 0}, true, 0}}) {
    int clicks = 0;
    SceneObject* canvas = NewObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* panel = NewObject("Panel", canvas);
    panel->AddComponent<UIImage>()->size = {8, 4};
    SceneObject* button = NewObject("Table", panel);
    button->localPosition = {3, 1, 0};
    button->AddComponent<UIImage>()->size = {1.5f, 1.5f};
    button->AddComponent<Button>()->onClick = [&] { ++clicks; };
    SceneObject* dialog = NewObject("Dialog", canvas);
    dialog->AddComponent<UIImage>()->size = {10, 6};
    dialog->SetActive(false);
    panel->localScale = {0.6f, 0.6f, 1};  // growing in: the button is at (1.8, 0.6)
    Step();
    PressScreen(ToScreen({1.8f, 0.6f, 0}));
    panel->localScale = {0.9f, 0.9f, 1};  // a frame later: at (2.7, 0.9), the press point off its edge
    if (c.dialogBetween) dialog->SetActive(true);
    Step();
    ReleaseScreen(ToScreen(c.release));
    EXPECT_EQ(clicks, c.clicks) << c.name;
    Destroy(canvas);
    Step();
  }
}

}  // namespace
}  // namespace tt::test
