#include "platform/backend/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/backend/web/WebAudio.h"
#include "platform/backend/web/WebPainter.h"

namespace tt {

namespace {

// A canvas this large is already sharper than any eye at arm's length.
constexpr int kMaxCanvas = 4096;
// The pictures are made for twice the CSS size; a phone's third pixel per CSS pixel
// costs more than twice the filling for nothing to see. The browser scales it up.
constexpr double kMaxDensity = 2;
constexpr float kDesktopCssPpi = 96, kHandheldCssPpi = 155;

WebBackend* Self(void* user) { return static_cast<WebBackend*>(user); }

int FingerOf(long identifier) {
  return 1 + static_cast<int>(static_cast<unsigned long>(identifier) & 0xFFFF);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebBackend* b = Self(user);
  using T = PointerEvent::Type;
  T kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? T::TouchDown
           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? T::TouchMove
                                                : T::TouchUp;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    b->Queue({kind, FingerOf(t.identifier), b->ToPixels(t.targetX, t.targetY)});
  }
  // Sound may start only inside the end of a gesture (touchstart is too early on iOS).
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
    b->MarkGesture();
    WebAudio::Unlock();
  }
  // Handled: the browser then sends no emulated mouse press, and does not scroll or zoom.
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebBackend* b = Self(user);
  using T = PointerEvent::Type;
  Vec2 p = b->ToPixels(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      b->mouseHeld = true;
      b->Queue({T::MouseDown, 0, p});
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || !b->mouseHeld) return EM_FALSE;
      b->mouseHeld = false;
      b->Queue({T::MouseUp, 0, p});
      b->MarkGesture();
      WebAudio::Unlock();
      return EM_TRUE;
    default:
      b->Queue({T::MouseMove, 0, p});
      return EM_FALSE;
  }
}

// Escape does what it does on the desktop: the scene decides (an activity goes home,
// the menu asks before leaving). The arrows, Tab, Enter and Space move and use the
// highlight, and are the game's alone: the page neither scrolls nor moves its focus.
// Every other key is the browser's.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
  if (std::strcmp(e->key, "Escape") == 0) {
    if (!e->repeat) Application::RequestBack();
    return EM_TRUE;
  }
  struct Named {
    const char* name;
    Key key;
  };
  static constexpr Named kKeys[] = {
      {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
      {"Tab", Key::Tab},    {"Enter", Key::Enter},    {" ", Key::Space}};
  for (const Named& n : kKeys) {
    if (std::strcmp(e->key, n.name) != 0) continue;
    Key k = n.key == Key::Tab && e->shiftKey ? Key::BackTab : n.key;
    // A held arrow moves on; a held Enter or switch touches once.
    bool repeats = k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right;
    if (!e->repeat || repeats) Self(user)->Queue({PointerEvent::Type::KeyDown, 0, {}, k});
    // A key is a gesture too: a child who plays by keys hears the game.
    Self(user)->MarkGesture();
    WebAudio::Unlock();
    return EM_TRUE;
  }
  return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
  Self(user)->UpdateSize();
  return EM_FALSE;
}

}  // namespace

WebBackend::WebBackend() : painter_(std::make_unique<WebPainter>()) {}

WebBackend::~WebBackend() {
  SetAlphaSampler(nullptr);
  FreeWebAlphaPictures();
  if (!selector_.empty()) {
    const char* s = selector_.c_str();
    emscripten_set_touchstart_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(s, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  }
  painter_.reset();
  if (context_) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

bool WebBackend::Open(const char* selector, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  selector_ = selector;
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.alpha = EM_FALSE;  // an opaque canvas: the page behind never shows through
  a.depth = EM_FALSE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;
  a.premultipliedAlpha = EM_TRUE;
  a.preserveDrawingBuffer = EM_FALSE;
  a.majorVersion = 1;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector, &a);
  if (ctx <= 0) {
    *error = "this browser cannot draw with WebGL";
    return false;
  }
  context_ = ctx;
  emscripten_webgl_make_context_current(ctx);
  if (!painter_->Init(error)) return false;
  const char* s = selector_.c_str();
  emscripten_set_touchstart_callback(s, this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(s, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(s, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(s, this, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(s, this, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(s, this, EM_FALSE, OnMouse);
  // On the window, so a press dragged off the canvas still ends.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnMouse);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
  SetAlphaSampler(WebAlphaAt);
  UpdateSize();
  return true;
}

void WebBackend::UpdateSize() {
  double cw = 0, ch = 0;
  if (emscripten_get_element_css_size(selector_.c_str(), &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1 ||
      ch < 1) {
    return;
  }
  double dpr = emscripten_get_device_pixel_ratio();
  if (!(dpr > 0) || dpr > 8) dpr = 1;
  dpr = std::min(dpr, kMaxDensity);
  int w = std::clamp(static_cast<int>(std::lround(cw * dpr)), 1, kMaxCanvas);
  int h = std::clamp(static_cast<int>(std::lround(ch * dpr)), 1, kMaxCanvas);
  cssW_ = cw;
  cssH_ = ch;
  // The page knows CSS pixels, not inches: a CSS pixel is about 1/96 inch on a
  // desktop and nearer 1/155 on a phone held in the hand (a coarse pointer).
  const bool handheld = EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
  Screen::SetPixelsPerInch((handheld ? kHandheldCssPpi : kDesktopCssPpi) * static_cast<float>(h) /
                           static_cast<float>(ch));
  if (w == w_ && h == h_) return;
  w_ = w;
  h_ = h;
  emscripten_set_canvas_element_size(selector_.c_str(), w_, h_);
  Screen::SetSize(w_, h_);
  dirty_ = true;
}

Vec2 WebBackend::ToPixels(double x, double y) const {
  // CSS pixels from the top-left to canvas pixels from the bottom-left, by the ratio
  // the canvas is drawn at (capped), not the device's.
  float fx = static_cast<float>(x * w_ / cssW_), fy = static_cast<float>(y * h_ / cssH_);
  return {fx, h_ - fy};
}

void WebBackend::Queue(PointerEvent e) {
  // Only the last of a run of moves matters to a frame.
  bool move = e.type == PointerEvent::Type::MouseMove || e.type == PointerEvent::Type::TouchMove;
  if (move && !queue_.empty() && queue_.back().type == e.type && queue_.back().finger == e.finger) {
    queue_.back() = e;
    return;
  }
  // A page left alone with a mouse over it must not grow without end.
  if (queue_.size() >= 512) return;
  queue_.push_back(e);
}

void WebBackend::ReadPads() {
  // The Gamepad API is polled: navigator.getGamepads() once a frame.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int n = emscripten_get_num_gamepads();
  if (n <= 0) return;
  PadState st;
  for (int i = 0; i < n; ++i) {
    EmscriptenGamepadEvent g;
    if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
    // The standard mapping: 0 A, 1 B, 12 to 15 the d-pad; axes 0 and 1 the left stick (y down).
    auto button = [&](int b) { return b < g.numButtons && g.digitalButton[b]; };
    st.a |= button(0);
    st.b |= button(1);
    st.up |= button(12);
    st.down |= button(13);
    st.left |= button(14);
    st.right |= button(15);
    if (g.numAxes >= 2) {
      float x = static_cast<float>(g.axis[0]), y = -static_cast<float>(g.axis[1]);
      if (std::fabs(x) > std::fabs(st.stickX)) st.stickX = x;
      if (std::fabs(y) > std::fabs(st.stickY)) st.stickY = y;
    }
  }
  std::vector<Key> keys;
  bool back = false;
  padKeys_.Read(st, emscripten_get_now() / 1000.0, keys, &back);
  for (Key k : keys) Queue({PointerEvent::Type::KeyDown, 0, {}, k});
  if (back) Application::RequestBack();
}

void WebBackend::TakeEvents(std::vector<PointerEvent>& out) {
  ReadPads();
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void WebBackend::Present(const DrawList& list) {
  if (!context_ || skipPresents_) return;
  WebView view = CurrentWebView(w_, h_);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  uint64_t hash = HashWebFrame(list, view, bg);
  // An unchanged frame is not drawn again: the page keeps showing the last one.
  if (!dirty_ && hash == lastHash_) return;
  lastHash_ = hash;
  dirty_ = false;
  painter_->Draw(list, view, bg);
  ++drawn_;
}

}  // namespace tt
