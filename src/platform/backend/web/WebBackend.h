#pragma once
// The browser backend: a WebGL canvas sized to its CSS box times the device pixel
// ratio (at most 2), touch and mouse from the page, and the frame drawn by WebPainter.
// Sound lives in WebAudio.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Controller.h"

namespace tt {

class WebPainter;

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // The canvas matching selector ("#canvas"); false with one line on failure.
  bool Open(const char* selector, std::string* error);

  // Follows the canvas's CSS size and the pixel ratio (resize, rotation, zoom).
  void UpdateSize();
  void TakeEvents(std::vector<PointerEvent>& out) override;
  bool wantsDrawList() const override { return true; }
  void Present(const DrawList& list) override;
  // The browser test's robot runs many frames to each of the page's: only the page's
  // are drawn.
  void SkipPresents(bool skip) { skipPresents_ = skip; }

  int width() const { return w_; }
  int height() const { return h_; }
  uint64_t framesDrawn() const { return drawn_; }
  const WebPainter* painter() const { return painter_.get(); }
  // Set by touch and mouse handlers: the gesture that may start sound.
  bool gestureSeen() const { return gesture_; }

  // Event handlers (html5.h callbacks).
  void Queue(PointerEvent e);
  Vec2 ToPixels(double cssX, double cssY) const;
  void MarkGesture() { gesture_ = true; }
  bool mouseHeld = false;

 private:
  void ReadPads();
  std::string selector_;
  PadKeys padKeys_;
  std::unique_ptr<WebPainter> painter_;
  std::vector<PointerEvent> queue_;
  intptr_t context_ = 0;
  int w_ = 1, h_ = 1;
  double cssW_ = 1, cssH_ = 1;
  uint64_t lastHash_ = 0, drawn_ = 0;
  bool dirty_ = true, gesture_ = false, skipPresents_ = false;
};

}  // namespace tt
