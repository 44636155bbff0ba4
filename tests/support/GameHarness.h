#pragma once
// Drives the engine as a child would: the headless backend, taps and drags through
// the real input path (camera, ray-cast, press hooks), the audio log, and a
// preferences folder of its own. See tests/README.md.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Preferences.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "support/EngineFixture.h"

namespace tt::test {

class GameHarness : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    InstallBackend(&backend);
    backend.SetScreenSize(1920, 1080);
    AudioLog::Clear();
    AudioLog::Enable(true);
    Application::Reset();
    Application::SetUrlOpener("");  // record, never open
    // Links as on a desktop without a software centre, whatever this machine has.
    Application::SetOpenableSchemes(std::vector<std::string>{"http", "https"});
    Application::DeclareTouchDevice(false);
    char tmpl[] = "/tmp/tallytots-test-XXXXXX";
    prefsDir = mkdtemp(tmpl);
    Preferences::Open(prefsDir);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Preferences::Close();
    InstallBackend(nullptr);
    AudioLog::Enable(false);
    AudioLog::Clear();
    Application::DeclareTouchDevice(false);
    std::error_code ec;
    std::filesystem::remove_all(prefsDir, ec);
  }

  // Simulates quitting and launching again: everything in memory goes, the
  // preferences file stays.
  void Restart() {
    Engine::Get().Reset();
    Preferences::Close();
    Preferences::Open(prefsDir);
  }

  // ---- pointer ----
  void UseTouch(bool on) { touch = on; }
  Vec2 ToScreen(Vec3 world) const {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void PressScreen(Vec2 px) {
    backend.Inject({touch ? PointerEvent::Type::TouchDown : PointerEvent::Type::MouseDown, 0, px});
    Step();
  }
  void MoveScreen(Vec2 px) {
    backend.Inject({touch ? PointerEvent::Type::TouchMove : PointerEvent::Type::MouseMove, 0, px});
    Step();
  }
  void ReleaseScreen(Vec2 px) {
    backend.Inject({touch ? PointerEvent::Type::TouchUp : PointerEvent::Type::MouseUp, 0, px});
    Step();
  }
  void TapScreen(Vec2 px) {
    PressScreen(px);
    ReleaseScreen(px);
  }
  void Tap(Vec3 world) { TapScreen(ToScreen(world)); }
  // Taps the object's position; fails the test when it is missing or inactive.
  bool TapObject(const std::string& path) {
    SceneObject* o = FindObject(path);
    EXPECT_NE(o, nullptr) << "no active object " << path;
    if (!o) return false;
    Tap(o->position());
    return true;
  }
  // Press at from, move in steps, release at to.
  void Drag(Vec3 from, Vec3 to, int steps = 8) {
    PressScreen(ToScreen(from));
    for (int i = 1; i <= steps; ++i)
      MoveScreen(ToScreen(Vec3::Lerp(from, to, static_cast<float>(i) / steps)));
    ReleaseScreen(ToScreen(to));
  }

  // ---- waiting ----
  // Steps until pred holds; false when seconds of game time pass first.
  bool RunUntil(const std::function<bool()>& pred, double seconds) {
    double end = Engine::Get().unscaledNow + seconds;
    while (!pred()) {
      if (Engine::Get().unscaledNow >= end) return false;
      Step();
    }
    return true;
  }

  // ---- looking ----
  SceneObject* Find(const std::string& path) { return FindObject(path, true); }
  // Names of the clips started since the last ClearAudio, in order.
  std::vector<std::string> ClipsPlayed() const {
    std::vector<std::string> out;
    for (const auto& e : AudioLog::entries()) {
      if (e.kind != AudioLogEntry::Kind::Stop) out.push_back(e.clip);
    }
    return out;
  }
  // The same, speech only.
  std::vector<std::string> WordsSaid() const {
    std::vector<std::string> out;
    for (const auto& e : AudioLog::entries()) {
      if (e.kind != AudioLogEntry::Kind::Stop && e.speech) out.push_back(e.clip);
    }
    return out;
  }
  // The clips started, each known one by its kind ("wrong encourage"): how a wrong
  // answer's feedback reads, whichever of the clips were picked.
  std::string Kinds() const {
    std::string out;
    for (const std::string& c : ClipsPlayed()) {
      const size_t cut = c.find('_');
      const std::string kind = c.substr(0, cut);
      const bool known = kind == "wrong" || kind == "correct" || kind == "encourage" || kind == "appreciate";
      out += (out.empty() ? "" : " ") + (known ? kind : c);
    }
    return out;
  }
  // What was said at once, over the whole log: nothing, when one voice speaks at a time.
  std::string Overlaps() const {
    std::string out;
    for (const auto& [a, b] : AudioLog::SpeechOverlaps(AudioLog::entries()))
      out += a.clip + " (" + a.source + ") under " + b.clip + " (" + b.source + ") at " +
             std::to_string(b.from) + "\n";
    return out;
  }
  void ClearAudio() { AudioLog::Clear(); }
  // The words started since an index of the log (speech only: no sound effect).
  std::vector<AudioLogEntry> StartedSince(size_t from) const {
    std::vector<AudioLogEntry> out;
    const auto& log = AudioLog::entries();
    for (size_t i = from; i < log.size(); ++i) {
      if (log[i].kind != AudioLogEntry::Kind::Stop && log[i].speech) out.push_back(log[i]);
    }
    return out;
  }

  HeadlessBackend backend;
  bool touch = false;
  std::string prefsDir;
};

}  // namespace tt::test
