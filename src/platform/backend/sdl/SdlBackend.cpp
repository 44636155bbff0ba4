#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Controller.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/backend/sdl/SdlPainter.h"

namespace tt {

namespace {

constexpr std::chrono::nanoseconds kTick(16'666'667);

bool NoScreenDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0);
}

// The user chose the driver (SDL_VIDEODRIVER, read by SDL_GetHint too).
bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked && driver && std::strstr(asked, driver) != nullptr;
}

bool UserAskedSoftware() {
  const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
  return asked && SDL_strcasecmp(asked, "software") == 0;
}

bool HasGpu() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

// A GL renderer drawn by the CPU (Mesa's llvmpipe) costs several times the CPU
// and memory of SDL's own software renderer for our flat 2D pictures.
bool SoftwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
  return name &&
         (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

void SetIcon(SDL_Window* w) {
  const Sprite* icon = Assets::GetSprite("icon");
  if (!icon || icon->file.empty()) return;
  SDL_Surface* s = IMG_Load(icon->file.c_str());
  if (!s) {
    LogError("cannot read picture " + icon->file + ": " + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}

// The alpha of pictures whose alpha decides where they can be pressed, read once:
// a byte a pixel, not a second copy of the picture.
struct AlphaMask {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
};

std::unordered_map<const Sprite*, AlphaMask>& AlphaPictures() {
  static std::unordered_map<const Sprite*, AlphaMask> m;
  return m;
}

float AlphaAt(const Sprite& s, float u, float v) {
  auto& cache = AlphaPictures();
  auto it = cache.find(&s);
  if (it == cache.end()) {
    AlphaMask mask;
    SDL_Surface* loaded = s.file.empty() ? nullptr : IMG_Load(s.file.c_str());
    SDL_Surface* px = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (px) {
      mask.w = px->w;
      mask.h = px->h;
      mask.a.resize(static_cast<size_t>(px->w) * px->h);
      for (int y = 0; y < px->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch);
        for (int x = 0; x < px->w; ++x)
          mask.a[static_cast<size_t>(y) * px->w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_FreeSurface(px);
    }
    it = cache.emplace(&s, std::move(mask)).first;
  }
  const AlphaMask& m = it->second;
  if (m.a.empty()) return 1;  // unreadable: the whole rectangle counts
  int x = std::clamp(static_cast<int>(u * m.w), 0, m.w - 1);
  int y = std::clamp(static_cast<int>(v * m.h), 0, m.h - 1);
  return static_cast<float>(m.a[static_cast<size_t>(y) * m.w + x]) / 255.f;
}

void FreeAlphaPictures() { AlphaPictures().clear(); }

}  // namespace

SdlBackend::SdlBackend() = default;
SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open(const SdlOptions& o, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  Close();
  options_ = o;
  // A touch must not also arrive as an emulated mouse click.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  sdlVideo_ = true;
  // Controllers are a help, not a need: without them the keys and pointer still work.
  padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  sizeRefused_ = false;
  if (NoScreenDriver()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drawing offscreen when DISPLAY is unset or wrong; the game
    // would then run where nobody sees it until killed.
    if (!DriverAskedFor(driver)) {
      *error = std::string("no screen to open a window on (SDL found only its ") + driver +
               " driver: DISPLAY or WAYLAND_DISPLAY is unset or cannot be reached)";
      Close();
      return false;
    }
    if (options_.width > kMaxScreenlessWidth || options_.height > kMaxScreenlessHeight) {
      *error = "--window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
               " is larger than " + std::to_string(kMaxScreenlessWidth) + "x" +
               std::to_string(kMaxScreenlessHeight) + ", the most without a screen";
      sizeRefused_ = true;
      Close();
      return false;
    }
  } else if (!o.fullscreen) {
    // A window bigger than the screen costs memory and time for pixels nobody sees.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (options_.width > usable.w || options_.height > usable.h)) {
      int w = std::min(options_.width, usable.w), h = std::min(options_.height, usable.h);
      Log("window " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
          " is larger than the screen; using " + std::to_string(w) + "x" + std::to_string(h));
      options_.width = w;
      options_.height = h;
    }
  }
  // A renderer the user asked for (SDL_RENDER_DRIVER) is left alone; software asked
  // for by hand gets the same plain framebuffer as software chosen here.
  bool userChoice = SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
  bool software = o.software || NoScreenDriver() || (!userChoice && !HasGpu()) || UserAskedSoftware();
  if (software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own framebuffer: no GL library is loaded just to show a surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options_.width), std::max(1, options_.height), flags);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  // A sliver of a window shows nothing a child can use; the game still copes with
  // less if a window manager gives it.
  SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
  Uint32 rflags = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  if (renderer_ && !software && !userChoice && SoftwareGl(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // Whatever the driver, the software renderer always works.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  }
  if (!renderer_) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "?";
  // The software renderer's present never waits for the screen, whatever it claims.
  vsync_ = o.vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && rendererName_ != "software";
  vsyncBroken_ = false;
  quickPresents_ = 0;
  SDL_DisplayMode mode{};
  int hz = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0
               ? mode.refresh_rate
               : 0;
  refresh_ = std::chrono::nanoseconds(1'000'000'000 / (hz > 0 ? hz : 60));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SetIcon(window_);
  painter_ = std::make_unique<SdlPainter>(renderer_);
  SetAlphaSampler(AlphaAt);
  UpdateSize();
  quit_ = false;
  dirty_ = true;
  return true;
}

void SdlBackend::Close() {
  SetAlphaSampler(nullptr);
  FreeAlphaPictures();
  holding_ = false;
  held_.items.clear();
  heldTexts_.clear();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
  pads_.clear();
  if (padsOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  padsOpen_ = false;
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlVideo_ = false;
  queue_.clear();
}

void SdlBackend::UpdateSize() {
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  // Minimised (or 0 x 0): nothing is drawn and the scene keeps the shape it has;
  // the size that comes back with the window fits it again.
  hidden_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0 || dw <= 0 || dh <= 0;
  dirty_ = true;
  if (hidden_) return;
  winW_ = std::max(1, ww);
  winH_ = std::max(1, wh);
  drawW_ = dw;
  drawH_ = dh;
  Screen::SetSize(drawW_, drawH_);
  float ppi = options_.pixelsPerInch;
  if (!(ppi > 0)) {
    float vdpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, nullptr, &vdpi) != 0 || !(vdpi > 0)) {
      vdpi = SdlOptions::kDesktopPpi;
    }
    ppi = vdpi;
  }
  // The display's density is of screen points; the drawing may have more pixels.
  Screen::SetPixelsPerInch(ppi * static_cast<float>(drawH_) / static_cast<float>(winH_));
}

void SdlBackend::ForceSize(int w, int h) {
  if (!window_) return;
  if (w <= 0 || h <= 0) {
    SDL_MinimizeWindow(window_);
    return;
  }
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_SetWindowMinimumSize(window_, 1, 1);
  SDL_SetWindowSize(window_, w, h);
}

Vec2 SdlBackend::MouseToPixels(int x, int y) const {
  // Mouse events come in window points; the engine wants drawable pixels from the bottom.
  float fx = (x + 0.5f) * drawW_ / winW_, fy = (y + 0.5f) * drawH_ / winH_;
  return {fx, drawH_ - fy};
}

void SdlBackend::Queue(PointerEvent e) {
  // Only the last of a run of moves matters to a frame.
  bool move = e.type == PointerEvent::Type::MouseMove || e.type == PointerEvent::Type::TouchMove;
  if (move && !queue_.empty() && queue_.back().type == e.type && queue_.back().finger == e.finger) {
    queue_.back() = e;
    return;
  }
  queue_.push_back(e);
}

void SdlBackend::Handle(const SDL_Event& e) {
  using T = PointerEvent::Type;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        UpdateSize();
      } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        UpdateSize();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
        dirty_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      // The scene decides: the menu asks before quitting, an activity goes home.
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat) {
        Application::RequestBack();
      }
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
      Key k = Key::None;
      switch (e.key.keysym.sym) {
        case SDLK_UP:
          k = Key::Up;
          break;
        case SDLK_DOWN:
          k = Key::Down;
          break;
        case SDLK_LEFT:
          k = Key::Left;
          break;
        case SDLK_RIGHT:
          k = Key::Right;
          break;
        case SDLK_TAB:
          k = (e.key.keysym.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          k = Key::Enter;
          break;
        case SDLK_SPACE:
          k = Key::Space;
          break;
        default:
          break;
      }
      // A held arrow moves on; a held Enter or switch touches once.
      bool repeats = k == Key::Up || k == Key::Down || k == Key::Left || k == Key::Right;
      if (k != Key::None && (!e.key.repeat || repeats)) Queue({T::KeyDown, 0, {}, k});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which)) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads_.push_back(pad);
          Log(std::string("game controller: ") +
              (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i) {
        auto* pad = static_cast<SDL_GameController*>(pads_[i]);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
          SDL_GameControllerClose(pad);
          pads_.erase(pads_.begin() + static_cast<long>(i));
          break;
        }
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouseHeld_ = down;
      Vec2 p = MouseToPixels(e.button.x, e.button.y);
      if (options_.mouseAsTouch) {
        Queue({down ? T::TouchDown : T::TouchUp, 0, p});
      } else {
        Queue({down ? T::MouseDown : T::MouseUp, 0, p});
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vec2 p = MouseToPixels(e.motion.x, e.motion.y);
      if (options_.mouseAsTouch) {
        if (mouseHeld_) Queue({T::TouchMove, 0, p});
      } else {
        Queue({T::MouseMove, 0, p});
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      T type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
      // Finger ids are 64-bit; the low bits tell fingers apart, offset from the mouse's 0.
      int finger = 1 + static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0xFFFF);
      Queue({type, finger, {e.tfinger.x * drawW_, (1 - e.tfinger.y) * drawH_}});
      break;
    }
    default:
      break;
  }
}

bool SdlBackend::Poll() {
  if (!window_) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  ReadPads();
  return !quit_;
}

void SdlBackend::ReadPads() {
  if (pads_.empty()) return;
  // Every controller together, as one: any d-pad or stick moves, any A touches.
  PadState st;
  for (void* p : pads_) {
    auto* pad = static_cast<SDL_GameController*>(p);
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
    st.up |= button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    st.down |= button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    st.left |= button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    st.right |= button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    st.a |= button(SDL_CONTROLLER_BUTTON_A);
    st.b |= button(SDL_CONTROLLER_BUTTON_B);
    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
    float y = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;  // SDL's y points down
    if (std::fabs(x) > std::fabs(st.stickX)) st.stickX = x;
    if (std::fabs(y) > std::fabs(st.stickY)) st.stickY = y;
  }
  std::vector<Key> keys;
  bool back = false;
  padKeys_.Read(st, SDL_GetTicks64() / 1000.0, keys, &back);
  for (Key k : keys) Queue({PointerEvent::Type::KeyDown, 0, {}, k});
  if (back) Application::RequestBack();
}

void SdlBackend::TakeEvents(std::vector<PointerEvent>& out) {
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void SdlBackend::ToggleFullscreen() {
  if (!window_) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  UpdateSize();
}

void SdlBackend::Present(const DrawList& list) {
  waitedInPresent_ = false;
  if (!renderer_) return;
  // The game went on without waiting: what was read is taken in, the held frame dropped.
  if (holding_) DropHeld();
  // The output size can change without an event (a display change); it is cheap to ask.
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && (w != drawW_ || h != drawH_ || hidden_)) {
    UpdateSize();
  }
  if (hidden_) return;
  painter_->Housekeep();
  SdlView view = CurrentView(drawW_, drawH_);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  uint64_t hash = HashFrame(list, view, bg);
  if (!dirty_ && hash == lastHash_) {
    ++skipped_;
    return;
  }
  const auto unready = options_.prepareAhead ? painter_->Unready(list, view) : std::chrono::microseconds(0);
  if (unready.count() > 0 && unready >= options_.holdFor) {
    HoldFrame(list, view);
    return;
  }
  Show(list, hash);
}

void SdlBackend::HoldFrame(const DrawList& list, const FrameView& view) {
  held_ = list;
  holding_ = true;
  heldTexts_.clear();
  for (const DrawItem& it : list.items) {
    if (it.text) heldTexts_.emplace_back(const_cast<TextBase*>(it.text));
  }
  painter_->Prepare(held_, view);
}

bool SdlBackend::HeldTextsAlive() const {
  return std::all_of(heldTexts_.begin(), heldTexts_.end(), [](const Ref<Component>& t) { return t.get(); });
}

void SdlBackend::DropHeld() {
  painter_->Abandon();
  holding_ = false;
  held_.items.clear();
  heldTexts_.clear();
  dirty_ = true;
}

bool SdlBackend::ContinuePreparing() {
  waitedInPresent_ = false;
  if (!holding_ || !renderer_) return false;
  if (!HeldTextsAlive()) {
    // What it showed is gone (the scene switched as it was drawn): the game goes on
    // and draws what is there now, with what was read so far kept.
    DropHeld();
    return true;
  }
  // A slice of a frame: the rest of it is the screen's.
  bool worked = false;
  if (!painter_->Prepared(std::chrono::milliseconds(6), &worked) || worked) return worked;
  holding_ = false;
  SdlView view = CurrentView(drawW_, drawH_);
  Camera* cam = Camera::main();
  Show(held_, HashFrame(held_, view, cam ? cam->backgroundColor : Color{0, 0, 0, 1}));
  held_.items.clear();
  heldTexts_.clear();
  return true;
}

void SdlBackend::Show(const DrawList& list, uint64_t hash) {
  SdlView view = CurrentView(drawW_, drawH_);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  lastHash_ = hash;
  painter_->Draw(list, view, bg, dirty_);
  dirty_ = false;
  if (options_.keepFrame) {
    frameW_ = drawW_;
    frameH_ = drawH_;
    frame_.resize(static_cast<size_t>(frameW_) * frameH_ * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, frame_.data(), frameW_ * 4) != 0) {
      LogError(std::string("cannot read the frame back: ") + SDL_GetError());
      frame_.clear();
      frameW_ = frameH_ = 0;
    }
  }
  if (painter_->drewWhole()) {
    SDL_RenderPresent(renderer_);
  } else if (!painter_->changed().empty()) {
    // Only the parts drawn again go to the screen (the software renderer's frame is
    // the window's own surface).
    SDL_RenderFlush(renderer_);
    const auto& parts = painter_->changed();
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
  }
  ++drawn_;
  waitedInPresent_ = vsync_ && !vsyncBroken_;
}

void SdlBackend::Pace() {
  auto now = std::chrono::steady_clock::now();
  if (waitedInPresent_) {
    // Frames that come faster than the screen refreshes mean vsync is only a promise
    // (virtual screens, some drivers): from then on we pace ourselves.
    if (now - frameStart_ < refresh_ * 3 / 4) {
      if (++quickPresents_ >= 30) vsyncBroken_ = true;
    } else {
      quickPresents_ = 0;
    }
  }
  if (waitedInPresent_ && !vsyncBroken_) {
    nextTick_ = now + kTick;
  } else {
    // Behind by more than a tick: start afresh rather than rush to catch up.
    if (nextTick_ + kTick < now) nextTick_ = now;
    if (nextTick_ > now) std::this_thread::sleep_until(nextTick_);
    nextTick_ += kTick;
  }
  waitedInPresent_ = false;
  frameStart_ = std::chrono::steady_clock::now();
}

namespace {

// A PNG encoded into memory first: a disk that fills mid-write then leaves no
// half a picture behind, and the failure is seen.
size_t AppendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
  return count;
}
Sint64 AppendSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 AppendSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  // Only ever at the end: where it is asked to stay.
  const Sint64 end = AppendSize(rw);
  const Sint64 to = whence == RW_SEEK_SET ? offset : end + offset;
  return to == end ? end : -1;
}
int AppendClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool SdlBackend::SaveScreenshot(const std::string& path, std::string* error) const {
  std::string dummy;
  if (!error) error = &dummy;
  if (frame_.empty()) {
    *error = "no frame was drawn for the screenshot " + path;
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame_.data()), frameW_, frameH_,
                                                      32, frameW_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    *error = "cannot write the screenshot " + path + ": " + SDL_GetError();
    return false;
  }
  std::string png;
  SDL_RWops* out = SDL_AllocRW();
  int rc = -1;
  if (out) {
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &png;
    out->write = AppendWrite;
    out->size = AppendSize;
    out->seek = AppendSeek;
    out->close = AppendClose;
    rc = IMG_SavePNG_RW(s, out, 1);
  }
  SDL_FreeSurface(s);
  if (rc != 0 || png.empty()) {
    *error = "cannot write the screenshot " + path + ": " + IMG_GetError();
    return false;
  }
  if (const std::string failure = files::WriteWhole(path, png); !failure.empty()) {
    *error = "cannot write the screenshot " + path + ": " + failure;
    return false;
  }
  return true;
}

}  // namespace tt
