#include "app/Launcher.h"

#include <algorithm>

#include "app/Game.h"
#include "core/History.h"
#include "core/KeyAccess.h"
#include "narration/Data.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "scenes/DemoScene.h"

namespace tt {

const AppIdentity& GameIdentity() {
  static const AppIdentity id{"Tally Tots", "tallytots", TT_PACKAGE_ID, TT_HOMEPAGE_URL};
  return id;
}

bool StartGame(const std::string& manifest, const std::string& prefsFolder, std::string* error) {
  Application::SetIdentity(GameIdentity());
  if (!Assets::Load(manifest, error) || !Data::Main().LoadFromAssets(error) || !RegisterGameScenes(error))
    return false;
  RegisterDemoScene();
  InstallKeyAccess();
  Preferences::Open(prefsFolder);
  History::Open(prefsFolder);
  return true;
}

void StopGame() {
  History::Close();
  Preferences::Close();
}

FramePolicy::FramePolicy(Sound sound, bool loadAsked, Clock::time_point launched)
    : sound_(std::move(sound)), loadAsked_(loadAsked), launched_(launched) {
  // The loading scene's frames decode 8 ms each. The splash waits before it loads,
  // so decoding waits for the load too: done in that wait, it left the loading bar
  // nothing to show. A device that never opened leaves nothing to wait for.
  SetLoadingWork([this] {
    loadAsked_ = true;
    if (!open_) return tried_ ? 1.f : 0.f;
    return sound_.decode(std::chrono::milliseconds(8));
  });
}

FramePolicy::~FramePolicy() { SetLoadingWork({}); }

void FramePolicy::OpenSound() {
  if (tried_) return;
  tried_ = true;
  open_ = sound_.open();
}

double FramePolicy::Step(double now) {
  double dt = drawn_ ? std::clamp(now - last_, 0.0, kMaxStep) : kStep;
  last_ = now;
  return dt;
}

bool FramePolicy::AfterFrame(uint64_t framesDrawn) {
  bool first = !drawn_ && framesDrawn > 0;
  if (first) {
    drawn_ = true;
    OpenSound();
  }
  // Then 2 ms after every frame until all are decoded.
  if (open_ && !decoded_ && loadAsked_ && sound_.decode(std::chrono::milliseconds(2)) >= 1) {
    decoded_ = true;
    Trace("sounds decoded: " + std::to_string(sound_.clips()) + " clips, " + std::to_string(MsSinceLaunch()) +
          " ms after start");
  }
  return first;
}

int FramePolicy::MsSinceLaunch() const {
  return static_cast<int>(std::chrono::duration<double, std::milli>(Clock::now() - launched_).count());
}

}  // namespace tt
