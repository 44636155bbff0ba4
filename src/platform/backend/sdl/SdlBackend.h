#pragma once
// The desktop backend: an SDL window, its renderer, mouse and touch input,
// frame pacing and screenshots. Sound lives in SdlAudio.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Controller.h"
#include "platform/FrameView.h"
#include "platform/Handle.h"
#include "platform/Object.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tt {

class SdlPainter;

struct SdlOptions {
  std::string title;               // the program's name
  int width = 1280, height = 720;  // window size in screen points
  bool fullscreen = false;
  bool vsync = true;
  // The software renderer: its pixels are the same on every machine. Taken
  // anyway when the video driver has no screen (offscreen, dummy).
  bool software = false;
  // Reads every drawn frame back, for SaveScreenshot and lastFrame.
  bool keepFrame = false;
  // Sends the left mouse button as finger 0 (a declared touch device reads touches only).
  bool mouseAsTouch = false;
  // A frame that would read or scale pictures for holdFor or longer (a scene's
  // first, a dialog opening) is held back while the painter's threads do it: the
  // screen shows the last frame and the caller steps ContinuePreparing instead of
  // the game until it is shown (software renderer only).
  bool prepareAhead = false;
  std::chrono::microseconds holdFor{3000};
  // Screen points to the inch; 0 asks the display (SDL_GetDisplayDPI), and a
  // display that does not say is taken as a desktop monitor's kDesktopPpi.
  float pixelsPerInch = 0;
  static constexpr float kDesktopPpi = 96;
};

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // With no screen to fit a window to (the offscreen driver), this is the largest.
  static constexpr int kMaxScreenlessWidth = 7680, kMaxScreenlessHeight = 4320;
  // The smallest window the window manager is asked to allow (as --window).
  static constexpr int kMinWidth = 320, kMinHeight = 240;

  // Opens the window and renderer; on failure sets error to one line. A window
  // larger than the screen's usable area is made to fit it (one log line). Fails
  // when SDL found no screen but the offscreen or dummy driver and that driver was
  // not asked for (SDL_VIDEODRIVER): a game nobody can see must not run on.
  bool Open(const SdlOptions& options, std::string* error);
  // After a failed Open: the size asked for is beyond kMaxScreenless* with no screen.
  bool sizeRefused() const { return sizeRefused_; }
  // The window size Open settled on, in screen points.
  int windowWidth() const { return options_.width; }
  int windowHeight() const { return options_.height; }
  void Close();

  // Handles every waiting SDL event; false once the window is closed.
  bool Poll();
  // Lets a caller that reads SDL events itself (tests) hand them over.
  void Handle(const SDL_Event& e);

  // Queues a pointer event as if the window had sent it (the robot players).
  void Inject(PointerEvent e) { Queue(e); }
  void TakeEvents(std::vector<PointerEvent>& out) override;
  bool wantsDrawList() const override { return true; }
  void Present(const DrawList& list) override;
  // The next Present draws even a list that has not changed.
  void Invalidate() { dirty_ = true; }
  // A frame is held back (prepareAhead) until its pictures are ready.
  bool preparing() const { return holding_; }
  // Takes in a slice of what was prepared; shows the held frame once all is.
  // False when there was nothing to take in yet (the painter's threads are busy).
  bool ContinuePreparing();

  // Sleeps until the next 1/60 s tick unless vsync already waited in Present.
  void Pace();
  void ToggleFullscreen();
  // Tests: sets the window's size past its minimum, as a window manager that
  // ignores it would; 0 x 0 minimises it (restored by the next size). Handled as
  // any resize, by the next Poll.
  void ForceSize(int w, int h);

  bool SaveScreenshot(const std::string& path, std::string* error) const;
  // The last drawn frame, RGBA, top row first (empty unless keepFrame).
  const std::vector<uint8_t>& lastFrame() const { return frame_; }
  int frameWidth() const { return frameW_; }
  int frameHeight() const { return frameH_; }

  int drawableWidth() const { return drawW_; }
  int drawableHeight() const { return drawH_; }
  const std::string& rendererName() const { return rendererName_; }
  bool vsyncWorks() const { return vsync_ && !vsyncBroken_; }
  uint64_t framesDrawn() const { return drawn_; }
  uint64_t framesSkipped() const { return skipped_; }
  bool quitRequested() const { return quit_; }
  const SdlPainter* painter() const { return painter_.get(); }
  SdlPainter* painter() { return painter_.get(); }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  void UpdateSize();
  void Show(const DrawList& list, uint64_t hash);
  Vec2 MouseToPixels(int x, int y) const;
  void Queue(PointerEvent e);
  void ReadPads();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  SdlOptions options_;
  std::string rendererName_;
  std::vector<PointerEvent> queue_;
  std::vector<uint8_t> frame_;
  int frameW_ = 0, frameH_ = 0;
  int winW_ = 1, winH_ = 1, drawW_ = 1, drawH_ = 1;
  uint64_t lastHash_ = 0;
  bool dirty_ = true;  // the next frame is drawn even if its list did not change
  bool holding_ = false;
  DrawList held_;
  // The held frame's texts are the scene's: the frame that drew it may destroy them
  // after drawing (a scene's switch, objects destroyed at its end).
  std::vector<Ref<Component>> heldTexts_;
  void HoldFrame(const DrawList& list, const FrameView& view);
  bool HeldTextsAlive() const;
  void DropHeld();
  bool vsync_ = false, vsyncBroken_ = false;
  bool waitedInPresent_ = false;
  int quickPresents_ = 0;
  bool mouseHeld_ = false;
  bool quit_ = false;
  uint64_t drawn_ = 0, skipped_ = 0;
  std::chrono::steady_clock::time_point frameStart_{}, nextTick_{};
  std::chrono::nanoseconds refresh_{16'666'667};
  bool sdlVideo_ = false;
  bool padsOpen_ = false;
  std::vector<void*> pads_;  // SDL_GameController, opened as they come
  PadKeys padKeys_;
  bool sizeRefused_ = false;
  bool hidden_ = false;  // minimised, or no pixels to draw: nothing is drawn
};

}  // namespace tt
