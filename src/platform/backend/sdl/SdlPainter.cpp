#include "platform/backend/sdl/SdlPainter.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <tuple>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace tt {

namespace {

// Marks a sprite whose picture could not be read, so it is tried (and logged) once.
char failedMark;

// Bounds of the text cache: enough for every label of a scene at several sizes.
constexpr size_t kMaxTexts = 384;
constexpr size_t kMaxTextBytes = 24u << 20;
constexpr size_t kMaxFonts = 24;
constexpr int kMaxColoursPerText = 4;
// Copies at the drawn size: a bounded cache, and each copy at most this big. A
// copy beyond that (a background on a large screen) is kept apart, only the part
// the screen shows, only while the picture keeps being drawn again.
constexpr size_t kMaxScaledBytes = 32u << 20;
constexpr size_t kMaxScaledPicture = 16u << 20;
// A copy this big is let go as soon as it is not drawn again, like those.
constexpr size_t kLargeCopy = 4u << 20;

uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }

// Past this many pixels across a picture is not drawn at all: its place would not
// even fit the screen's integers (no fitted scene comes near it).
constexpr float kFarPx = float(1 << 22);
bool Far(float x, float y, float w, float h) {
  return !(std::fabs(x) < kFarPx && std::fabs(y) < kFarPx && w < kFarPx && h < kFarPx);
}

// A draw larger than the screen is cut to what the screen shows, in whole source
// pixels, before SDL scales anything: its software renderer scales a draw that
// goes past the screen's edges into a surface of the draw's whole size first.
// A draw no larger than the screen is left as it is (the same pixels as ever).
// False when none of it shows.
bool CutToScreen(int screenW, int screenH, bool flipH, bool flipV, SDL_Rect& src, SDL_FRect& dst) {
  if (dst.w <= static_cast<float>(screenW) && dst.h <= static_cast<float>(screenH)) return true;
  auto axis = [](float& d0, float& dw, int& s0, int& sw, int screen, bool flip) {
    const double v0 = std::max<double>(d0, 0), v1 = std::min<double>(double(d0) + dw, screen);
    if (v1 <= v0 || sw <= 0) return false;
    const double k = static_cast<double>(dw) / sw;  // screen pixels a source pixel
    // The shown part in source pixels from the draw's first edge (its last when flipped).
    double a = (v0 - d0) / k, b = (v1 - d0) / k;
    if (flip) {
      const double first = a;
      a = sw - b;
      b = sw - first;
    }
    const int i0 = std::clamp(static_cast<int>(std::floor(a)), 0, sw);
    const int i1 = std::clamp(static_cast<int>(std::ceil(b)), i0, sw);
    if (i1 <= i0) return false;
    d0 = static_cast<float>(d0 + (flip ? sw - i1 : i0) * k);
    dw = static_cast<float>((i1 - i0) * k);
    s0 += i0;
    sw = i1 - i0;
    return true;
  };
  return axis(dst.x, dst.w, src.x, src.w, screenW, flipH) && axis(dst.y, dst.h, src.y, src.h, screenH, flipV);
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* r) : r_(r) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  // Opaque pictures in the screen's own format are copied row by row, not converted pixel by pixel.
  if (software_) {
    SDL_Window* w = SDL_RenderGetWindow(r);
    SDL_Surface* screen = w ? SDL_GetWindowSurface(w) : nullptr;
    if (screen && screen->format->BytesPerPixel == 4) opaqueFormat_ = screen->format->format;
  }
  if (!TTF_WasInit()) {
    if (TTF_Init() == 0) {
      ttfOpen_ = true;
    } else {
      LogError(std::string("cannot start the font renderer: ") + TTF_GetError());
    }
  }
}

SdlPainter::~SdlPainter() {
  {
    std::lock_guard<std::mutex> hold(warmLock_);
    stopWorkers_ = true;
  }
  warmWake_.notify_all();
  for (SDL_Thread* t : workers_) SDL_WaitThread(t, nullptr);
  for (auto& job : jobs_) FreeJob(*job);
  // Destroyed from our own list: the sprites may already be gone.
  for (auto& p : pictures_) {
    if (p->texture) SDL_DestroyTexture(p->texture);
  }
  for (auto& e : scaled_) DropCopy(e);
  for (const auto& s : Assets::sprites()) {
    if (std::find(loaded_.begin(), loaded_.end(), s.get()) != loaded_.end()) s->backendData = nullptr;
  }
  for (auto& t : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (ttfOpen_) TTF_Quit();
}

size_t SdlPainter::heldPictureTextures() const {
  size_t n = scaled_.size();
  for (const auto& p : pictures_) n += p->texture != nullptr;
  return n;
}

size_t SdlPainter::heldPictureBytes() const {
  size_t bytes = scaledBytes_ + bigBytes_;
  for (const auto& p : pictures_) {
    if (p->texture) bytes += static_cast<size_t>(p->w) * p->h * 4;
  }
  return bytes;
}

// Software textures are streaming so their pixels can be read for scaled copies
// at no cost; a GL driver would keep a second copy of a streaming one.
SDL_Texture* SdlPainter::MakeTexture(SDL_Surface* s, uint32_t format) {
  SDL_Texture* t = SDL_CreateTexture(
      r_, format, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, s->w, s->h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

SdlPainter::Picture* SdlPainter::Find(const Sprite* s) {
  if (!s || s->file.empty() || s->backendData == &failedMark) return nullptr;
  if (s->backendData) return static_cast<Picture*>(s->backendData);
  auto p = std::make_unique<Picture>();
  p->sprite = s;
  loaded_.push_back(s);
  if (!LoadOriginal(*p)) {
    s->backendData = &failedMark;
    return nullptr;
  }
  s->backendData = p.get();
  pictures_.push_back(std::move(p));
  return pictures_.back().get();
}

const SdlPainter::Picture* SdlPainter::PictureOf(const Sprite* s) { return Find(s); }

// Reads a picture's file into the form its texture holds: ARGB, or the screen's
// own format when every pixel is opaque. Touches nothing but its arguments, so the
// pictures a scene is about to draw can be read on the painter's workers.
SdlPainter::Decoded SdlPainter::Decode(const std::string& file, uint32_t opaqueFormat) {
  Decoded d;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  SDL_Surface* px = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!px) {
    d.error = "cannot read picture " + file + ": " + IMG_GetError();
    return d;
  }
  d.opaque = true;
  for (int y = 0; y < px->h && d.opaque; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch);
    for (int x = 0; x < px->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        d.opaque = false;
        break;
      }
    }
  }
  d.pixel = px->w > 0 && px->h > 0 ? *static_cast<const uint32_t*>(px->pixels) : 0;
  d.uniform = px->w > 0 && px->h > 0;
  for (int y = 0; y < px->h && d.uniform; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch);
    for (int x = 0; x < px->w; ++x) {
      if (row[x] != d.pixel) {
        d.uniform = false;
        break;
      }
    }
  }
  d.format = SDL_PIXELFORMAT_ARGB8888;
  if (d.opaque && opaqueFormat && opaqueFormat != d.format) {
    if (SDL_Surface* screenLike = SDL_ConvertSurfaceFormat(px, opaqueFormat, 0)) {
      SDL_FreeSurface(px);
      px = screenLike;
      d.format = opaqueFormat;
    }
  }
  d.px = px;
  return d;
}

// Hangs what Decode read on the picture as its texture.
bool SdlPainter::TakeDecoded(Picture& p, Decoded& d, bool texture) {
  if (!d.px) {
    LogError(d.error);
    p.broken = true;
    return false;
  }
  p.w = d.px->w;
  p.h = d.px->h;
  p.opaque = d.opaque;
  p.uniform = d.uniform;
  p.pixel = d.pixel;
  if (!texture) {
    SDL_FreeSurface(d.px);
    d.px = nullptr;
    return true;
  }
  p.texture = MakeTexture(d.px, d.format);
  SDL_FreeSurface(d.px);
  d.px = nullptr;
  if (!p.texture) {
    LogError("cannot read picture " + p.sprite->file + ": " + SDL_GetError());
    p.broken = true;
    return false;
  }
  return true;
}

// Reads the file again after a release: the picture is wanted in a form it is not held in.
bool SdlPainter::LoadOriginal(Picture& p) {
  if (p.texture) return true;
  if (p.broken) return false;
  Decoded d = Decode(p.sprite->file, opaqueFormat_);
  return TakeDecoded(p, d);
}

void SdlPainter::ReleasePicture(Picture& p) {
  if (p.texture) SDL_DestroyTexture(p.texture);
  p.texture = nullptr;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->from != &p) {
      ++it;
      continue;
    }
    (it->big ? bigBytes_ : scaledBytes_) -= it->bytes;
    if (!it->big) --ordinary_;
    DropCopy(*it);
    it = scaled_.erase(it);
  }
  p.keepOriginal = false;
  p.lastW = p.lastH = 0;
  p.lastSizes.clear();
  p.sizesNow.clear();
}

// Every couple of seconds, what the drawn frames of the last two did not show is
// let go (and read again if it is drawn after all): a scene's pictures once no
// scene uses them, a dialog's once it is closed.
void SdlPainter::Housekeep() {
  double now = Engine::Get().unscaledNow;
  if (now < lastSweep_) lastSweep_ = now;  // the clock was reset
  if (now_ > now) now_ = now;
  if (now - lastSweep_ < kSweepSeconds) return;
  lastSweep_ = now;
  // What the last drawn frame showed stays: an unchanged screen is not drawn again.
  auto gone = [&](double drawnAt) { return drawnAt < now_ && drawnAt < now - kSweepSeconds; };
  bool released = false;
  for (auto& p : pictures_) {
    if (!gone(p->drawnAt)) continue;
    released = released || p->texture;
    ReleasePicture(*p);
  }
  // A copy of the screen's size, or a good part of it (a dialog's panel at 4K,
  // 11 MB), is worth its memory only while it is drawn again (something moves
  // over it); the screen keeps showing its pixels without it.
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if ((!it->big && it->bytes < kLargeCopy) || it->from->paintedAt >= now - kSweepSeconds) {
      ++it;
      continue;
    }
    if (it->big) {
      bigBytes_ -= it->bytes;
    } else {
      scaledBytes_ -= it->bytes;
      --ordinary_;
    }
    DropCopy(*it);
    it = scaled_.erase(it);
    released = true;
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    auto next = std::next(it);
    if (gone(it->drawnAt)) DropText(it);
    it = next;
  }
  textColours_.clear();
#ifdef __GLIBC__
  // Pictures are large blocks the allocator would otherwise keep for itself.
  if (released) malloc_trim(0);
#endif
}

// The part of a copy at the size whole that is kept: all of it, but of a copy too
// big for the cache only what the screen shows.
SDL_Rect SdlPainter::OnScreen(const SDL_Rect& whole, const SdlView& v, bool turned) {
  if (turned || static_cast<size_t>(whole.w) * whole.h * 4 <= kMaxScaledPicture)
    return {0, 0, whole.w, whole.h};
  int x0 = std::max(0, -whole.x), y0 = std::max(0, -whole.y);
  int x1 = std::min(whole.w, v.width - whole.x), y1 = std::min(whole.h, v.height - whole.y);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};  // none of it shows: no copy
  return {x0, y0, x1 - x0, y1 - y0};
}

const SdlPainter::ScaledEntry* SdlPainter::FindScaled(const Picture& p, int srcW, int w, int h,
                                                      const SDL_Rect& crop, bool turned) {
  for (auto it = scaled_.begin(); it != scaled_.end(); ++it) {
    if (it->from == &p && it->srcW == srcW && it->w == w && it->h == h && it->crop.x == crop.x &&
        it->crop.y == crop.y && it->crop.w == crop.w && it->crop.h == crop.h && (!turned || it->texture)) {
      it->frame = frame_;
      scaled_.splice(scaled_.begin(), scaled_, it);
      return &*it;
    }
  }
  return nullptr;
}

// The picture's first srcW columns stretched to w x h, as a draw would stretch
// them, for the part crop of it: the whole, or (a copy cropped to the screen) only
// the source pixels under the part, one more round it for the filter; keep is where
// the part lies in what is returned. Stretched whole, a picture drawn far past the
// screen's edges (a background laid out for another shape of window) would take
// gigabytes first. Touches nothing but its arguments (the painter's workers call it too).
SDL_Surface* SdlPainter::Stretch(SDL_Surface* from, int srcW, int w, int h, const SDL_Rect& crop,
                                 SDL_Rect* keep) {
  SDL_Rect src{0, 0, srcW, from->h};
  *keep = crop;
  int stretchW = w, stretchH = h;
  if (crop.w != w || crop.h != h) {
    const double kx = static_cast<double>(w) / srcW, ky = static_cast<double>(h) / from->h;
    const int x0 = std::max(0, static_cast<int>(std::floor(crop.x / kx)) - 1);
    const int x1 = std::min(srcW, static_cast<int>(std::ceil((crop.x + crop.w) / kx)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(crop.y / ky)) - 1);
    const int y1 = std::min(from->h, static_cast<int>(std::ceil((crop.y + crop.h) / ky)) + 1);
    src = {x0, y0, x1 - x0, y1 - y0};
    stretchW = std::max(crop.w, static_cast<int>(std::lround(src.w * kx)));
    stretchH = std::max(crop.h, static_cast<int>(std::lround(src.h * ky)));
    keep->x = std::clamp(crop.x - static_cast<int>(std::lround(x0 * kx)), 0, stretchW - crop.w);
    keep->y = std::clamp(crop.y - static_cast<int>(std::lround(y0 * ky)), 0, stretchH - crop.h);
  }
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, stretchW, stretchH, 32, from->format->format);
  if (dst && SDL_SoftStretchLinear(from, &src, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    dst = nullptr;
  }
  return dst;
}

// Room for a copy too big for the cache: about one, the others not drawn this
// frame make way. False when there is none.
bool SdlPainter::RoomForBig(size_t bytes) {
  for (auto it = scaled_.begin(); it != scaled_.end() && bigBytes_ + bytes > maxBigBytes_;) {
    if (!it->big || it->frame >= frame_) {
      ++it;
      continue;
    }
    bigBytes_ -= it->bytes;
    DropCopy(*it);
    it = scaled_.erase(it);
  }
  return bigBytes_ + bytes <= maxBigBytes_;
}

// Every copy drawn unturned is a surface; a turned one is drawn as two triangles,
// which take a texture.
bool SdlPainter::Surfaced(bool turned) { return !turned; }

// The part crop of a whole stretch, in a surface of its own (thread-safe).
SDL_Surface* SdlPainter::Crop(SDL_Surface* whole, const SDL_Rect& crop) {
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, crop.w, crop.h, 32, whole->format->format);
  if (!part) return nullptr;
  for (int y = 0; y < crop.h; ++y) {
    std::memcpy(static_cast<uint8_t*>(part->pixels) + y * part->pitch,
                static_cast<const uint8_t*>(whole->pixels) + (crop.y + y) * whole->pitch + crop.x * 4,
                static_cast<size_t>(crop.w) * 4);
  }
  return part;
}

void SdlPainter::DropCopy(const ScaledEntry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.surface) SDL_FreeSurface(e.surface);
}

const SdlPainter::ScaledEntry* SdlPainter::KeepScaled(Picture& p, int srcW, int w, int h,
                                                      const SDL_Rect& crop, SDL_Surface* whole,
                                                      const SDL_Rect& keep, SDL_Surface* part, AlphaRuns runs,
                                                      bool turned, uint64_t frame) {
  const size_t bytes = static_cast<size_t>(crop.w) * crop.h * 4;
  const bool big = static_cast<size_t>(w) * h * 4 > kMaxScaledPicture;
  SDL_Texture* t = nullptr;
  if (!part && !whole) return nullptr;
  if (part) {
    // Taken over as it is.
  } else if (Surfaced(turned)) {
    part = Crop(whole, keep);
    if (!part) return nullptr;
    runs = RunsOf(part);
  } else {
    // Stretched whole, as a draw would, then only what the screen shows is kept
    // (a background drawn past the edges of a wide screen).
    t = SDL_CreateTexture(r_, whole->format->format, SDL_TEXTUREACCESS_STREAMING, crop.w, crop.h);
    const uint8_t* from = static_cast<const uint8_t*>(whole->pixels) + keep.y * whole->pitch + keep.x * 4;
    if (t && SDL_UpdateTexture(t, nullptr, from, whole->pitch) != 0) {
      SDL_DestroyTexture(t);
      t = nullptr;
    }
    if (!t) return nullptr;
  }
  scaled_.push_front({&p, srcW, w, h, crop, t, part, frame, bytes, big, std::move(runs)});
  if (big) {
    bigBytes_ += bytes;
  } else {
    scaledBytes_ += bytes;
    ordinary_++;
  }
  // The least recently used go; a copy this frame already placed (or the next
  // frame will draw) stays till it is drawn.
  for (auto it = scaled_.end(); it != scaled_.begin() && ordinary_ > 1 && scaledBytes_ > kMaxScaledBytes;) {
    --it;
    if (it->big) continue;
    if (it->frame >= frame_) break;
    scaledBytes_ -= it->bytes;
    --ordinary_;
    DropCopy(*it);
    it = scaled_.erase(it);
  }
  return &scaled_.front();
}

// The software renderer filters while scaling slowly; a copy at the drawn size,
// made once, is then a plain copy every frame, and replaces the file's pixels
// unless those are drawn too.
const SdlPainter::ScaledEntry* SdlPainter::MakeScaled(Picture& p, int srcW, int w, int h,
                                                      const SDL_Rect& crop, bool turned) {
  const bool big = static_cast<size_t>(w) * h * 4 > kMaxScaledPicture;
  if (big && !RoomForBig(static_cast<size_t>(crop.w) * crop.h * 4)) return nullptr;
  if (!LoadOriginal(p)) return nullptr;
  uint32_t format = 0;
  SDL_QueryTexture(p.texture, &format, nullptr, nullptr, nullptr);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(p.texture, nullptr, &pixels, &pitch) != 0) return nullptr;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels, p.w, p.h, 32, pitch, format);
  SDL_Rect keep{};
  SDL_Surface* whole = from ? Stretch(from, srcW, w, h, crop, &keep) : nullptr;
  const ScaledEntry* t =
      whole ? KeepScaled(p, srcW, w, h, crop, whole, keep, nullptr, {}, turned, frame_) : nullptr;
  SDL_UnlockTexture(p.texture);
  if (whole) SDL_FreeSurface(whole);
  if (from) SDL_FreeSurface(from);
#ifdef __GLIBC__
  // The stretch of a big one was larger still.
  if (big) malloc_trim(0);
#endif
  if (!t) return nullptr;
  if (!p.keepOriginal) {
    SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
  }
  return t;
}

// ---- reading ahead: a scene's pictures scaled before its first frame is shown ----

namespace {
// Guessed costs, measured on the software renderer: reading a PNG and looking at
// its pixels about 12 ns a pixel, a linear stretch about 3 ns a pixel made.
constexpr double kReadNsPerPixel = 12, kStretchNsPerPixel = 3;
constexpr int kWorkers = 2;
}  // namespace

// What Place will do with each picture of the list: read it, copy it at a size.
// Decided item by item in order, as Place decides, from what is held now.
std::vector<std::unique_ptr<SdlPainter::WarmJob>> SdlPainter::Plan(const DrawList& list, const SdlView& v,
                                                                   bool waitingToo) {
  std::vector<std::unique_ptr<WarmJob>> jobs;
  if (!software_) return jobs;
  std::unordered_map<const Sprite*, WarmJob*> bySprite;
  // The last size drawn so far in the list, by picture (or sprite not read yet).
  std::unordered_map<const void*, std::pair<int, int>> last;
  auto jobFor = [&](const Sprite* s, Picture* pic) -> WarmJob* {
    if (auto it = bySprite.find(s); it != bySprite.end()) return it->second;
    auto job = std::make_unique<WarmJob>();
    job->sprite = s;
    job->pic = pic;
    job->file = s->file;
    job->opaqueFormat = opaqueFormat_;
    bySprite[s] = job.get();
    jobs.push_back(std::move(job));
    return jobs.back().get();
  };
  const uint64_t next = frame_ + 1;  // the frame that will draw the list
  // What is under a background already read is not drawn; one not read yet is read.
  const int first = CoveringItem(list, v);
  // The list's items from the first drawn, then (waitingToo) those at no alpha.
  const size_t from = static_cast<size_t>(std::max(0, first)), drawn = list.items.size() - from;
  const size_t count = drawn + (waitingToo ? list.waiting.size() : 0);
  for (size_t k = 0; k < count; ++k) {
    const DrawItem& it = k < drawn ? list.items[from + k] : list.waiting[k - drawn];
    if (it.kind == DrawItem::Kind::Text || (!waitingToo && Invisible(it)) || !it.sprite ||
        it.sprite->file.empty())
      continue;
    if (it.clip && (it.clipRect.w <= 0 || it.clipRect.h <= 0)) continue;
    const Sprite* s = it.sprite;
    if (s->backendData == &failedMark) continue;
    Picture* pic = static_cast<Picture*>(s->backendData);
    if (pic && pic->broken) continue;
    if (it.kind == DrawItem::Kind::Overlay) {
      if (!pic || !pic->texture) jobFor(s, pic)->original = true;
      continue;
    }
    float w = std::fabs(it.size.x) * v.ppu, h = std::fabs(it.size.y) * v.ppu;
    float fill = Clamp01(it.fillAmount);
    if (w * fill < 0.01f || h < 0.01f) continue;
    bool flipH = it.flipX != (it.size.x < 0), flipV = it.size.y < 0;
    bool turned = std::fmod(it.rotation, 360.f) != 0;
    if (flipH || flipV) {
      if (!pic || !pic->texture) jobFor(s, pic)->original = true;
      continue;
    }
    if (pic && pic->uniform && !turned) continue;  // a fill
    Vec2 pivot = it.ui ? Vec2{0.5f, 0.5f} : s->pivot;
    float sx = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f;
    float sy = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu;
    float dx = sx - pivot.x * w, dy = sy - (1 - pivot.y) * h;
    SDL_Rect whole{static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)),
                   static_cast<int>(std::lround(w * fill)), static_cast<int>(std::lround(h))};
    if (whole.w <= 0 || whole.h <= 0) continue;
    SDL_Rect crop = OnScreen(whole, v, turned);
    // As Place will decide it in that frame; a picture not read yet was never drawn.
    // A particle's last size is the last item's of its picture, so far in this list.
    const void* key = pic ? static_cast<const void*>(pic) : s;
    bool settled = !pic || pic->Settled(whole.w, whole.h, next, it.particle);
    if (auto here = last.find(key); it.particle && here != last.end())
      settled = here->second == std::pair<int, int>{whole.w, whole.h};
    last[key] = {whole.w, whole.h};
    if (!pic) {
      // Not read yet: the worker decides from the file's size whether it is a copy.
      if (settled) {
        jobFor(s, nullptr)->wants.push_back({fill, whole.w, whole.h, crop, turned});
      } else {
        jobFor(s, nullptr)->original = true;
      }
      continue;
    }
    int srcW = std::max(1, static_cast<int>(std::lround(pic->w * fill)));
    if (whole.w == srcW && whole.h == pic->h) {
      if (!pic->texture) jobFor(s, pic)->original = true;
      continue;
    }
    bool cached = false;
    for (const ScaledEntry& e : scaled_) {
      cached =
          cached || (e.from == pic && e.srcW == srcW && e.w == whole.w && e.h == whole.h &&
                     e.crop.x == crop.x && e.crop.y == crop.y && e.crop.w == crop.w && e.crop.h == crop.h);
    }
    if (cached) continue;
    bool big = static_cast<size_t>(whole.w) * whole.h * 4 > kMaxScaledPicture;
    bool wanted = !big || pic->paintedFrame == 0 || pic->paintedFrame + 1 == next;
    if (settled && wanted) {
      jobFor(s, pic)->wants.push_back({fill, whole.w, whole.h, crop, turned});
    } else if (!pic->texture) {
      jobFor(s, pic)->original = true;  // stretched from the file's pixels as it is drawn
    }
  }
  for (auto& job : jobs) {
    const bool read = !job->pic || !job->pic->texture;
    const size_t filePx = job->pic ? static_cast<size_t>(job->pic->w) * job->pic->h
                                   : static_cast<size_t>(job->sprite->width) * job->sprite->height;
    // Items of one size share a copy (a row of counters growing in together).
    std::sort(job->wants.begin(), job->wants.end(), [](const WarmJob::Want& x, const WarmJob::Want& y) {
      return std::tie(x.w, x.h, x.fill, x.crop.x, x.crop.y, x.crop.w, x.crop.h, x.turned) <
             std::tie(y.w, y.h, y.fill, y.crop.x, y.crop.y, y.crop.w, y.crop.h, y.turned);
    });
    auto same = [](const WarmJob::Want& x, const WarmJob::Want& y) {
      return x.w == y.w && x.h == y.h && x.fill == y.fill && x.crop.x == y.crop.x && x.crop.y == y.crop.y &&
             x.crop.w == y.crop.w && x.crop.h == y.crop.h && x.turned == y.turned;
    };
    job->wants.erase(std::unique(job->wants.begin(), job->wants.end(), same), job->wants.end());
    size_t made = 0;
    for (const auto& want : job->wants) made += static_cast<size_t>(want.w) * want.h;
    job->cost = static_cast<size_t>((read ? filePx * kReadNsPerPixel : 0) + made * kStretchNsPerPixel);
  }
  return jobs;
}

std::chrono::microseconds SdlPainter::Unready(const DrawList& list, const SdlView& v) {
  if (!software_ || preparing()) return std::chrono::microseconds(0);
  size_t ns = 0;
  for (const auto& job : Plan(list, v)) ns += job->cost;
  return std::chrono::microseconds(ns / 1000);
}

// On a worker: reads the file (or takes the pixels given) and stretches every
// copy wanted, as Place's MakeScaled would, to the same pixels.
void SdlPainter::Work(WarmJob& job) {
  SDL_Surface* from = job.given;
  if (!from) {
    job.decoded = Decode(job.file, job.opaqueFormat);
    from = job.decoded.px;
    if (!from) return;
  }
  const bool uniform = job.given ? false : job.decoded.uniform;
  for (const auto& want : job.wants) {
    if (uniform && !want.turned) continue;  // drawn as a fill
    const int srcW = std::max(1, static_cast<int>(std::lround(from->w * want.fill)));
    if (want.w == srcW && want.h == from->h) {
      job.original = true;  // drawn from the file's pixels
      continue;
    }
    bool twice = false;
    for (const auto& m : job.made) {
      twice = twice || (m.srcW == srcW && m.w == want.w && m.h == want.h && m.crop.x == want.crop.x &&
                        m.crop.y == want.crop.y && m.crop.w == want.crop.w && m.crop.h == want.crop.h);
    }
    if (twice) continue;
    SDL_Rect keep{};
    SDL_Surface* whole = Stretch(from, srcW, want.w, want.h, want.crop, &keep);
    if (!whole) continue;
    if (Surfaced(want.turned)) {
      // Kept as a surface: cut here, so the frame's thread touches none of it.
      SDL_Surface* part = Crop(whole, keep);
      SDL_FreeSurface(whole);
      if (part)
        job.made.push_back({srcW, want.w, want.h, want.crop, want.turned, nullptr, keep, part, RunsOf(part)});
    } else {
      job.made.push_back({srcW, want.w, want.h, want.crop, want.turned, whole, keep, nullptr, {}});
    }
  }
}

void SdlPainter::FreeJob(WarmJob& job) {
  if (job.given) SDL_FreeSurface(job.given);
  if (job.decoded.px) SDL_FreeSurface(job.decoded.px);
  for (auto& m : job.made) {
    if (m.whole) SDL_FreeSurface(m.whole);
    if (m.part) SDL_FreeSurface(m.part);
  }
  job.given = job.decoded.px = nullptr;
  job.made.clear();
}

void SdlPainter::Workers() {
  for (;;) {
    WarmJob* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(warmLock_);
      warmWake_.wait(hold, [this] { return stopWorkers_ || !todo_.empty(); });
      if (stopWorkers_) return;
      job = todo_.front();
      todo_.pop_front();
    }
    Work(*job);
    std::lock_guard<std::mutex> hold(warmLock_);
    done_.push_back(job);
  }
}

// On the main thread: the picture and its copies go where Find, LoadOriginal and
// MakeScaled would have put them.
void SdlPainter::Install(WarmJob& job) {
  Picture* pic = job.pic;
  // The file's pixels are not made a texture only to be replaced by the copies.
  const bool texture = job.original || job.made.empty();
  if (!pic) {
    pic = static_cast<Picture*>(job.sprite->backendData);
    if (!pic && job.sprite->backendData != &failedMark) {
      auto p = std::make_unique<Picture>();
      p->sprite = job.sprite;
      loaded_.push_back(job.sprite);
      if (!TakeDecoded(*p, job.decoded, texture)) {
        job.sprite->backendData = &failedMark;
        FreeJob(job);
        return;
      }
      job.sprite->backendData = p.get();
      pictures_.push_back(std::move(p));
      pic = pictures_.back().get();
    }
  } else if (!pic->texture && job.decoded.px) {
    TakeDecoded(*pic, job.decoded, texture);
  } else if (!pic->texture && !job.given && !job.decoded.px && !job.decoded.error.empty()) {
    LogError(job.decoded.error);
    pic->broken = true;
  }
  if (!pic || pic->broken) {
    FreeJob(job);
    return;
  }
  pic->drawnAt = std::max(pic->drawnAt, Engine::Get().unscaledNow);
  if (job.original) pic->keepOriginal = true;
  bool bigMade = false;
  for (auto& m : job.made) {
    const bool big = static_cast<size_t>(m.w) * m.h * 4 > kMaxScaledPicture;
    bigMade = bigMade || big;
    if (FindScaled(*pic, m.srcW, m.w, m.h, m.crop, m.turned)) continue;
    if (big && !RoomForBig(static_cast<size_t>(m.crop.w) * m.crop.h * 4)) continue;
    if (KeepScaled(*pic, m.srcW, m.w, m.h, m.crop, m.whole, m.keep, m.part, std::move(m.runs), m.turned,
                   frame_ + 1))
      m.part = nullptr;
  }
  // As MakeScaled: a copy replaces the file's pixels unless those are drawn too.
  if (!job.made.empty() && !pic->keepOriginal && pic->texture) {
    SDL_DestroyTexture(pic->texture);
    pic->texture = nullptr;
  }
  FreeJob(job);
#ifdef __GLIBC__
  if (bigMade) malloc_trim(0);
#endif
}

void SdlPainter::Prepare(const DrawList& list, const SdlView& v) {
  if (preparing()) return;
  jobs_ = Plan(list, v, true);
  warmView_ = v;
  for (const auto* items : {&list.items, &list.waiting}) {
    for (const DrawItem& it : *items) {
      if (it.kind == DrawItem::Kind::Text) warmTexts_.push_back(it);
    }
  }
  if (!workersStarted_) {
    workersStarted_ = true;
    IMG_Init(IMG_INIT_PNG);  // once, here: SDL_image's start-up is not thread-safe
#ifdef __GLIBC__
    // The workers' pictures in the one arena malloc_trim gives back whole: an arena
    // of their own kept its freed top (60 MB resident at 4K after a scene's load).
    mallopt(M_ARENA_MAX, 1);
#endif
    auto work = [](void* painter) {
      static_cast<SdlPainter*>(painter)->Workers();
      return 0;
    };
    for (int i = 0; i < kWorkers; ++i) {
      if (SDL_Thread* t = SDL_CreateThread(work, "painter", this)) workers_.push_back(t);
    }
  }
  std::lock_guard<std::mutex> hold(warmLock_);
  for (auto& job : jobs_) {
    // A held original is copied for the worker: the texture stays the painter's.
    if (job->pic && job->pic->texture && !job->wants.empty()) {
      void* pixels = nullptr;
      int pitch = 0;
      uint32_t format = 0;
      SDL_QueryTexture(job->pic->texture, &format, nullptr, nullptr, nullptr);
      if (SDL_LockTexture(job->pic->texture, nullptr, &pixels, &pitch) == 0) {
        if (SDL_Surface* held =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, job->pic->w, job->pic->h, 32, pitch, format)) {
          job->given = SDL_DuplicateSurface(held);
          SDL_FreeSurface(held);
        }
        SDL_UnlockTexture(job->pic->texture);
      }
      if (!job->given) continue;  // made as it is drawn
    } else if (job->pic && job->pic->texture) {
      continue;  // nothing to read or make
    }
    warming_.push_back(job.get());
    todo_.push_back(job.get());
  }
  warmWake_.notify_all();
}

void SdlPainter::Abandon() {
  warmTexts_.clear();
  while (!Prepared(std::chrono::seconds(1))) std::this_thread::yield();
}

bool SdlPainter::Prepared(std::chrono::microseconds budget, bool* worked) {
  const auto until = std::chrono::steady_clock::now() + budget;
  bool dummy = false;
  if (!worked) worked = &dummy;
  *worked = false;
  while (!warming_.empty()) {
    WarmJob* job = nullptr;
    {
      std::lock_guard<std::mutex> hold(warmLock_);
      if (workers_.empty() && !todo_.empty()) {
        // No thread could be started: done here, one picture a slice.
        done_.push_back(todo_.front());
        todo_.pop_front();
        Work(*done_.back());
      }
      if (done_.empty()) return false;
      job = done_.front();
      done_.pop_front();
    }
    Install(*job);
    *worked = true;
    warming_.erase(std::find(warming_.begin(), warming_.end(), job));
    if (std::chrono::steady_clock::now() >= until) return false;
  }
  if (!jobs_.empty()) {
    jobs_.clear();
#ifdef __GLIBC__
    // The workers' stretches were larger than what is kept: their blocks go back.
    malloc_trim(0);
#endif
  }
  // Texts last, each rasterised (and cached) as the draw will want it.
  while (!warmTexts_.empty()) {
    TextPlacement t;
    PlaceText(warmTexts_.back(), warmView_, &t);
    warmTexts_.pop_back();
    *worked = true;
    if (std::chrono::steady_clock::now() >= until) return warmTexts_.empty();
  }
  return true;
}

// An item's own clip in screen pixels (y down), as SetClip gives it to SDL.
bool SdlPainter::ItemClip(const DrawItem& it, const SdlView& v, int* x0, int* y0, int* x1, int* y1) const {
  if (!it.clip) return false;
  float fx0, fx1, fy0, fy1;
  if (it.kind == DrawItem::Kind::Overlay) {
    fx0 = it.clipRect.x;
    fx1 = it.clipRect.x + it.clipRect.w;
    fy0 = v.height - (it.clipRect.y + it.clipRect.h);
    fy1 = v.height - it.clipRect.y;
  } else {
    fx0 = (it.clipRect.x - v.centre.x) * v.ppu + v.width * 0.5f;
    fx1 = (it.clipRect.x + it.clipRect.w - v.centre.x) * v.ppu + v.width * 0.5f;
    fy0 = v.height * 0.5f - (it.clipRect.y + it.clipRect.h - v.centre.y) * v.ppu;
    fy1 = v.height * 0.5f - (it.clipRect.y - v.centre.y) * v.ppu;
  }
  *x0 = static_cast<int>(std::lround(fx0));
  *y0 = static_cast<int>(std::lround(fy0));
  *x1 = static_cast<int>(std::lround(fx1));
  *y1 = static_cast<int>(std::lround(fy1));
  return true;
}

void SdlPainter::SetClip(const DrawItem& it, const SdlView& v) {
  int x0, y0, x1, y1;
  bool own = ItemClip(it, v, &x0, &y0, &x1, &y1);
  if (!own && !damageOn_) {
    if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
    clipOn_ = false;
    return;
  }
  if (damageOn_) {
    if (own) {
      x0 = std::max(x0, damage_[0]);
      y0 = std::max(y0, damage_[1]);
      x1 = std::max(x0, std::min(x1, damage_[2]));
      y1 = std::max(y0, std::min(y1, damage_[3]));
    } else {
      x0 = damage_[0];
      y0 = damage_[1];
      x1 = damage_[2];
      y1 = damage_[3];
    }
  }
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(r_, &r);
  clipOn_ = true;
  clipPx_ = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
             static_cast<float>(r.h)};
}

// The last item that is an opaque picture over the whole screen (a background):
// nothing under it is seen, so it is neither cleared nor drawn. -1 when none.
int SdlPainter::CoveringItem(const DrawList& list, const SdlView& v) {
  for (int i = static_cast<int>(list.items.size()) - 1; i >= 0; --i) {
    const DrawItem& it = list.items[i];
    if (it.kind != DrawItem::Kind::Sprite || it.clip || it.rotation != 0 || it.fillAmount < 1 ||
        it.color.a < 1) {
      continue;
    }
    const Picture* pic = it.sprite && it.sprite->backendData ? PictureOf(it.sprite) : nullptr;
    if (!pic || !pic->opaque) continue;
    Vec2 pivot = it.ui ? Vec2{0.5f, 0.5f} : it.sprite->pivot;
    float w = std::fabs(it.size.x) * v.ppu, h = std::fabs(it.size.y) * v.ppu;
    float left = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f - pivot.x * w;
    float top = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu - (1 - pivot.y) * h;
    if (left <= 0 && top <= 0 && left + w >= v.width && top + h >= v.height) return i;
  }
  return -1;
}

namespace {

// Rectangles as corners: x0, y0 (in), x1, y1 (out).
bool Overlap(const int* a, const int* b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }
bool Inside(const int* in, const int* out) {
  return in[0] >= out[0] && in[1] >= out[1] && in[2] <= out[2] && in[3] <= out[3];
}
void Grow(int* a, const int* b) {
  a[0] = std::min(a[0], b[0]);
  a[1] = std::min(a[1], b[1]);
  a[2] = std::max(a[2], b[2]);
  a[3] = std::max(a[3], b[3]);
}
long long Area(const int* a) { return static_cast<long long>(a[2] - a[0]) * (a[3] - a[1]); }

// More rectangles than this, or more of the screen than this part, and the whole is drawn.
constexpr size_t kMaxChanged = 24;
constexpr double kMostChanged = 0.6;

}  // namespace

SdlPainter::Placed SdlPainter::Place(const DrawItem& it, const SdlView& v) {
  Placed out;
  out.hash = HashItem(it);
  if (it.clip && (it.clipRect.w <= 0 || it.clipRect.h <= 0)) return out;  // not drawn at all
  if (Invisible(it)) return out;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (it.kind == DrawItem::Kind::Sprite) {
    Picture* pic = Find(it.sprite);
    if (!pic) return out;
    float w = std::fabs(it.size.x) * v.ppu, h = std::fabs(it.size.y) * v.ppu;
    float fill = Clamp01(it.fillAmount);
    if (w * fill < 0.01f || h < 0.01f) return out;
    if (Far((it.position.x - v.centre.x) * v.ppu, (it.position.y - v.centre.y) * v.ppu, w, h)) return out;
    // Held while the screen shows it, drawn again or not.
    pic->drawnAt = now_;
    bool flipH = it.flipX != (it.size.x < 0), flipV = it.size.y < 0;
    Vec2 pivot = it.ui ? Vec2{0.5f, 0.5f} : it.sprite->pivot;
    float px = (flipH ? 1 - pivot.x : pivot.x) * w, py = (flipV ? pivot.y : 1 - pivot.y) * h;
    float sx = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f;
    float sy = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu;
    float dx = sx - px, dy = sy - py, dw = w * fill;
    bool turned = std::fmod(it.rotation, 360.f) != 0;
    if (turned) {
      float a = it.rotation * kPi / 180.f, c = std::cos(a), sn = std::sin(a);
      x0 = y0 = 1e30f;
      x1 = y1 = -1e30f;
      for (float cx : {dx, dx + dw}) {
        for (float cy : {dy, dy + h}) {
          float ox = cx - sx, oy = cy - sy;
          float rx = sx + ox * c + oy * sn, ry = sy - ox * sn + oy * c;
          x0 = std::min(x0, rx);
          x1 = std::max(x1, rx);
          y0 = std::min(y0, ry);
          y1 = std::max(y1, ry);
        }
      }
    } else {
      x0 = dx;
      y0 = dy;
      x1 = dx + dw;
      y1 = dy + h;
    }
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    if (software_ && pic->uniform && !turned) {
      out.exact = true;  // a fill
    } else if (software_ && flip == 0) {
      // Whether it is drawn from a copy at its size is decided here, for every item
      // of every drawn list in order, whatever is drawn again: the pixels do not
      // depend on which parts changed.
      SDL_Rect whole{static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)),
                     static_cast<int>(std::lround(dw)), static_cast<int>(std::lround(h))};
      if (whole.w <= 0 || whole.h <= 0) return out;
      int srcW = std::max(1, static_cast<int>(std::lround(pic->w * fill)));
      SDL_Rect crop = OnScreen(whole, v, turned);
      const ScaledEntry* tex = nullptr;
      if (crop.w <= 0 || crop.h <= 0) {
        pic->keepOriginal = true;  // off the screen: drawn (to nothing) from the file's pixels
      } else if (whole.w != srcW || whole.h != pic->h) {
        tex = FindScaled(*pic, srcW, whole.w, whole.h, crop, turned);
        // A size that changes every frame (a pulse, a fill) is scaled as it is drawn:
        // a copy per size would be made once and never used again.
        // Several items of one picture at their own steady sizes (panels) are settled.
        bool settled = pic->Settled(whole.w, whole.h, frame_, it.particle);
        // One too big for the cache is copied when it is drawn again: first
        // shown, or drawn in the last frame too.
        bool big = static_cast<size_t>(whole.w) * whole.h * 4 > kMaxScaledPicture;
        bool wanted = !big || pic->paintedFrame == 0 || pic->paintedFrame + 1 == frame_;
        if (!tex && settled && wanted) tex = MakeScaled(*pic, srcW, whole.w, whole.h, crop, turned);
        if (!tex) pic->keepOriginal = true;
        out.exact = tex != nullptr && !turned;
      } else {
        pic->keepOriginal = true;
        out.exact = !turned;
      }
      pic->DrawnAt(whole.w, whole.h, frame_);
      out.scaled = tex ? tex->texture : nullptr;
      out.surface = tex ? tex->surface : nullptr;
      out.runs = tex && !tex->runs.empty() ? &tex->runs : nullptr;
    }
  } else if (it.kind == DrawItem::Kind::Text) {
    TextPlacement t;
    if (!PlaceText(it, v, &t)) return out;
    x0 = t.dst.x;
    y0 = t.dst.y;
    x1 = t.dst.x + t.dst.w;
    y1 = t.dst.y + t.dst.h;
    if (!t.straight) {
      // Turned about its position: a square around it holds it at every angle.
      float r = std::max({std::hypot(x0 - t.sx, y0 - t.sy), std::hypot(x1 - t.sx, y0 - t.sy),
                          std::hypot(x0 - t.sx, y1 - t.sy), std::hypot(x1 - t.sx, y1 - t.sy)});
      x0 = t.sx - r;
      x1 = t.sx + r;
      y0 = t.sy - r;
      y1 = t.sy + r;
    }
    out.exact = software_ && t.straight && t.dst.w == static_cast<float>(t.entry->w) &&
                t.dst.h == static_cast<float>(t.entry->h) && t.dst.x == std::round(t.dst.x) &&
                t.dst.y == std::round(t.dst.y);
  } else {
    const Rect& r = it.screenRect;
    x0 = r.x;
    x1 = r.x + r.w;
    y0 = v.height - (r.y + r.h);
    y1 = v.height - r.y;
    const Picture* pic = it.sprite && it.sprite->backendData ? PictureOf(it.sprite) : nullptr;
    out.exact = software_ && pic && pic->uniform && x0 == std::round(x0) && x1 == std::round(x1) &&
                y0 == std::round(y0) && y1 == std::round(y1);
  }
  // A pixel of margin for SDL's rounding of every edge.
  out.x0 = std::max(0, static_cast<int>(std::floor(x0)) - 2);
  out.y0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
  out.x1 = std::min(v.width, static_cast<int>(std::ceil(x1)) + 2);
  out.y1 = std::min(v.height, static_cast<int>(std::ceil(y1)) + 2);
  int c[4];
  if (ItemClip(it, v, &c[0], &c[1], &c[2], &c[3])) {
    out.x0 = std::max(out.x0, c[0]);
    out.y0 = std::max(out.y0, c[1]);
    out.x1 = std::min(out.x1, c[2]);
    out.y1 = std::min(out.y1, c[3]);
  }
  if (out.empty()) out.x0 = out.y0 = out.x1 = out.y1 = 0;
  return out;
}

// What differs from the screen: the places of the items that came, went, changed
// or moved in the drawing order, each grown until it holds whole every item that
// is not drawn pixel for pixel (a stretched or turned one cannot be drawn in part).
void SdlPainter::FindChanges(const SdlView& v) {
  std::vector<std::array<int, 4>> rects;
  auto add = [&](const Placed& p) {
    if (!p.empty()) rects.push_back({p.x0, p.y0, p.x1, p.y1});
  };
  // Walk both lists in order; an item found a little further on the other side
  // means the ones skipped came or went.
  constexpr size_t kLook = 8;
  size_t i = 0, j = 0;
  const size_t n = shown_.size(), m = placed_.size();
  while (i < n && j < m) {
    if (shown_[i].hash == placed_[j].hash) {
      ++i;
      ++j;
      continue;
    }
    size_t gone = 0, came = 0;
    for (size_t d = 1; d <= kLook && !gone && !came; ++d) {
      if (i + d < n && shown_[i + d].hash == placed_[j].hash) gone = d;
      if (j + d < m && shown_[i].hash == placed_[j + d].hash) came = d;
    }
    if (gone) {
      for (size_t k = 0; k < gone; ++k) add(shown_[i + k]);
      i += gone;
    } else if (came) {
      for (size_t k = 0; k < came; ++k) add(placed_[j + k]);
      j += came;
    } else {
      add(shown_[i++]);
      add(placed_[j++]);
    }
  }
  for (; i < n; ++i) add(shown_[i]);
  for (; j < m; ++j) add(placed_[j]);

  long long area = 0, screen = static_cast<long long>(v.width) * v.height;
  for (bool again = true; again;) {
    again = false;
    for (auto& r : rects) {
      for (const Placed& p : placed_) {
        int b[4] = {p.x0, p.y0, p.x1, p.y1};
        if (!p.exact && !p.empty() && Overlap(r.data(), b) && !Inside(b, r.data())) {
          Grow(r.data(), b);
          again = true;
        }
      }
    }
    for (size_t a = 0; a < rects.size(); ++a) {
      for (size_t b = a + 1; b < rects.size();) {
        if (Overlap(rects[a].data(), rects[b].data())) {
          Grow(rects[a].data(), rects[b].data());
          rects.erase(rects.begin() + static_cast<long>(b));
          again = true;
        } else {
          ++b;
        }
      }
    }
  }
  for (const auto& r : rects) area += Area(r.data());
  changed_.clear();
  if (rects.size() > kMaxChanged || static_cast<double>(area) > kMostChanged * static_cast<double>(screen)) {
    drewWhole_ = true;
    return;
  }
  for (const auto& r : rects) changed_.push_back({r[0], r[1], r[2] - r[0], r[3] - r[1]});
}

void SdlPainter::Draw(const DrawList& list, const SdlView& v, Color bg, bool whole) {
  Housekeep();
  now_ = Engine::Get().unscaledNow;
  ++frame_;
  drawnTexts_.clear();
  SDL_RenderSetClipRect(r_, nullptr);
  clipOn_ = false;
  damageOn_ = false;
  // One picture of the screen's size (more at 4:3, where a background overhangs).
  maxBigBytes_ = static_cast<size_t>(v.width) * v.height * 4 * 3 / 2;
  // A picture not yet loaded cannot say it is opaque: loaded first.
  if (!list.items.empty() && list.items.front().kind == DrawItem::Kind::Sprite)
    PictureOf(list.items.front().sprite);
  int first = CoveringItem(list, v);
  // What is not drawn again is still what the screen shows: placed all the same.
  // A GPU draws every frame whole: nothing to place.
  placed_.resize(list.items.size());
  for (size_t i = 0; i < list.items.size(); ++i) {
    placed_[i] = !software_ || static_cast<int>(i) < first ? Placed{} : Place(list.items[i], v);
  }
  // Texts are listed as they are drawn: all of them then.
  drewWhole_ = whole || !software_ || !inPart_ || recordTexts_ || v.width != shownW_ || v.height != shownH_ ||
               v.centre.x != shownCentre_.x || v.centre.y != shownCentre_.y || !(bg == shownBg_);
  if (!drewWhole_) FindChanges(v);
  shown_.swap(placed_);
  shownW_ = v.width;
  shownH_ = v.height;
  shownCentre_ = v.centre;
  shownBg_ = bg;
  if (drewWhole_) changed_.clear();

  auto drawItems = [&](const int* area) {
    for (size_t i = static_cast<size_t>(std::max(0, first)); i < list.items.size(); ++i) {
      const DrawItem& it = list.items[i];
      if (it.clip && (it.clipRect.w <= 0 || it.clipRect.h <= 0)) continue;
      if (Invisible(it)) continue;
      if (area) {
        const Placed& p = shown_[i];
        int b[4] = {p.x0, p.y0, p.x1, p.y1};
        if (p.empty() || !Overlap(b, area)) continue;
      }
      SetClip(it, v);
      switch (it.kind) {
        case DrawItem::Kind::Sprite:
          DrawSprite(it, v, shown_[i]);
          break;
        case DrawItem::Kind::Text:
          DrawText(it, v);
          break;
        case DrawItem::Kind::Overlay:
          DrawOverlay(it, v);
          break;
      }
    }
  };
  if (drewWhole_) {
    if (first < 0) {
      SDL_SetRenderDrawColor(r_, To8(bg.r), To8(bg.g), To8(bg.b), 255);
      SDL_RenderClear(r_);
    }
    drawItems(nullptr);
  } else {
    for (const SDL_Rect& r : changed_) {
      damage_[0] = r.x;
      damage_[1] = r.y;
      damage_[2] = r.x + r.w;
      damage_[3] = r.y + r.h;
      damageOn_ = true;
      SDL_RenderSetClipRect(r_, &r);
      clipOn_ = true;
      if (first < 0) {
        // The clear, as SDL_RenderClear makes it, on this part alone.
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, To8(bg.r), To8(bg.g), To8(bg.b), 255);
        SDL_RenderFillRect(r_, &r);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      }
      drawItems(damage_);
    }
    damageOn_ = false;
  }
  if (clipOn_) SDL_RenderSetClipRect(r_, nullptr);
  clipOn_ = false;
}

// A picture or veil drawn at no alpha changes no pixel (the menu's fade once it is
// over): it is not drawn, and does not make the whole screen be drawn again.
bool SdlPainter::Invisible(const DrawItem& it) {
  return it.kind != DrawItem::Kind::Text && To8(it.color.a) == 0;
}

// The software renderer's fill with the draw colour and blend mode already set;
// a blended one over the window's surface is done here, to the same pixels.
void SdlPainter::Fill(const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
  SDL_Window* window = SDL_RenderGetWindow(r_);
  SDL_Surface* screen = window && !SDL_GetRenderTarget(r_) ? SDL_GetWindowSurface(window) : nullptr;
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(r_, &scaleX, &scaleY);
  SDL_Rect port{};
  SDL_RenderGetViewport(r_, &port);
  const uint32_t format = screen ? screen->format->format : 0;
  if (alpha == 255 || !screen || scaleX != 1 || scaleY != 1 || port.x != 0 || port.y != 0 ||
      (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888)) {
    SDL_RenderFillRect(r_, &r);
    return;
  }
  SDL_Rect area{0, 0, screen->w, screen->h};
  if (!SDL_IntersectRect(&area, &r, &area)) return;
  if (SDL_RenderIsClipEnabled(r_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return;
  }
  // What was drawn before lands first.
  SDL_RenderFlush(r_);
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
    SDL_RenderFillRect(r_, &r);
    return;
  }
  BlendFillRows(static_cast<uint8_t*>(screen->pixels) + area.y * screen->pitch + area.x * 4, screen->pitch,
                area.w, area.h, red, green, blue, alpha, format == SDL_PIXELFORMAT_ARGB8888);
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

// SDL's blended fill (SDL_blendfillrect.c), byte by byte: the colour times alpha
// over the pixel times the rest, each divided by 255 as SDL divides; an XRGB
// pixel's fourth byte is left 0 as SDL leaves it. SDL goes pixel by pixel (15 ms
// over a 4K screen); four pixels at a time this is 4 ms, against 2.3 for a copy.
void SdlPainter::BlendFillRows(uint8_t* first, int pitch, int w, int h, uint8_t red, uint8_t green,
                               uint8_t blue, uint8_t alpha, bool withAlpha) {
  typedef uint8_t Bytes __attribute__((vector_size(16)));
  typedef uint16_t Wide __attribute__((vector_size(32)));
  const uint16_t inva = static_cast<uint16_t>(255 - alpha);
  // Bytes in memory of a 32-bit pixel: blue, green, red, alpha.
  const uint8_t add[4] = {static_cast<uint8_t>(blue * alpha / 255), static_cast<uint8_t>(green * alpha / 255),
                          static_cast<uint8_t>(red * alpha / 255),
                          static_cast<uint8_t>(withAlpha ? alpha : 0)};
  const uint8_t keep[4] = {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(withAlpha ? 0xFF : 0)};
  Bytes addV, keepV;
  for (int i = 0; i < 16; ++i) {
    addV[i] = add[i & 3];
    keepV[i] = keep[i & 3];
  }
  // v / 255 for v up to 255 * 255, without a division; no carry out of 16 bits.
  for (int y = 0; y < h; ++y) {
    uint8_t* q = first + static_cast<ptrdiff_t>(y) * pitch;
    int x = 0;
    for (; x + 4 <= w; x += 4, q += 16) {
      Bytes in;
      std::memcpy(&in, q, 16);
      Wide v = __builtin_convertvector(in, Wide) * inva;
      v = (v + 1 + (v >> 8)) >> 8;
      Bytes out = (__builtin_convertvector(v, Bytes) + addV) & keepV;
      std::memcpy(q, &out, 16);
    }
    for (; x < w; ++x, q += 4) {
      for (int c = 0; c < 4; ++c) {
        unsigned v = inva * q[c];
        q[c] = static_cast<uint8_t>((((v + 1 + (v >> 8)) >> 8) + add[c]) & keep[c]);
      }
    }
  }
}

namespace {
// An opaque or clear run shorter than this is blended with its neighbours: a few
// pixels blended cost less than a copy or a skip of their own.
constexpr int kShortRun = 8;
enum : uint32_t { kSkipRun = 0, kCopyRun = 1, kBlendRun = 2 };
}  // namespace

// Made with the copy (on the painter's threads too): one look at every pixel, so
// that each blit after copies or skips most of a card or a panel.
SdlPainter::AlphaRuns SdlPainter::RunsOf(const SDL_Surface* s) {
  AlphaRuns runs;
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 || s->h <= 0) return runs;
  runs.resize(static_cast<size_t>(s->h) + 1);
  std::vector<std::pair<uint32_t, int>> raw;  // kind, end
  for (int y = 0; y < s->h; ++y) {
    runs[y] = static_cast<uint32_t>(runs.size());
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    raw.clear();
    for (int x = 0; x < s->w; ++x) {
      const uint32_t a = row[x] >> 24;
      const uint32_t kind = a == 0 ? kSkipRun : a == 255 ? kCopyRun : kBlendRun;
      if (!raw.empty() && raw.back().first == kind) {
        raw.back().second = x + 1;
      } else {
        raw.push_back({kind, x + 1});
      }
    }
    int start = 0;
    for (auto [kind, end] : raw) {
      if (kind != kBlendRun && end - start < kShortRun) kind = kBlendRun;
      if (runs.size() > runs[y] && (runs.back() & 3) == kind) {
        runs.back() = static_cast<uint32_t>(end) << 2 | kind;
      } else {
        runs.push_back(static_cast<uint32_t>(end) << 2 | kind);
      }
      start = end;
    }
  }
  runs[s->h] = static_cast<uint32_t>(runs.size());
  return runs;
}

// SDL's blend of a pixel with some alpha (SDL_blit_A.c, as this SDL blits ARGB
// over 32-bit pixels): each colour byte source times alpha plus screen times the
// rest, each shifted down by 8; the fourth byte source alpha times 255 plus screen
// times the rest, so; alpha 0 leaves the screen's pixel, 255 puts the source's.
// Eight pixels at a time; where the processor has AVX2 the same code is built for
// it too (translucent panels over a 4K screen are most of such a frame).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void SdlPainter::BlendRow(const uint8_t* src, uint8_t* dst, int n) {
  typedef uint8_t Bytes __attribute__((vector_size(32)));
  typedef uint16_t Wide __attribute__((vector_size(64)));
  typedef uint32_t Quads __attribute__((vector_size(32)));
  Bytes alphaByte{};
  for (int i = 3; i < 32; i += 4) alphaByte[i] = 0xFF;
  int x = 0;
  for (; x + 8 <= n; x += 8, src += 32, dst += 32) {
    Quads q;
    std::memcpy(&q, src, 32);
    Quads a4 = q >> 24;
    a4 |= a4 << 8;
    a4 |= a4 << 16;
    Bytes s, d, a;
    std::memcpy(&s, src, 32);
    std::memcpy(&d, dst, 32);
    std::memcpy(&a, &a4, 32);
    const Wide mixed =
        ((__builtin_convertvector(s, Wide) * __builtin_convertvector(a | alphaByte, Wide)) >> 8) +
        ((__builtin_convertvector(d, Wide) * __builtin_convertvector(Bytes(~a), Wide)) >> 8);
    const Bytes full = reinterpret_cast<Bytes>(a == 0xFF), clear = reinterpret_cast<Bytes>(a == 0);
    const Bytes out = (__builtin_convertvector(mixed, Bytes) & ~(full | clear)) | (s & full) | (d & clear);
    std::memcpy(dst, &out, 32);
  }
  for (; x < n; ++x, src += 4, dst += 4) {
    const unsigned a = src[3];
    if (a == 0) continue;
    if (a == 255) {
      std::memcpy(dst, src, 4);
      continue;
    }
    for (int c = 0; c < 4; ++c) {
      dst[c] = static_cast<uint8_t>((src[c] * (c == 3 ? 255 : a) >> 8) + (dst[c] * (255 - a) >> 8));
    }
  }
}

namespace {
// The screen's part a blit of the whole copy with its corner at `at` reaches,
// inside clip and the screen; at takes the copy's size. False: none.
bool BlitArea(const SDL_Surface* copy, const SDL_Surface* screen, SDL_Rect& at, SDL_Rect clip,
              SDL_Rect* area) {
  at.w = copy->w;
  at.h = copy->h;
  const SDL_Rect bounds{0, 0, screen->w, screen->h};
  return SDL_IntersectRect(&clip, &bounds, &clip) && SDL_IntersectRect(&at, &clip, area);
}
}  // namespace

// As SDL_BlitSurface blits the whole copy with its corner at at, inside clip and
// the screen.
void SdlPainter::BlitRuns(const SDL_Surface* copy, const AlphaRuns& runs, SDL_Surface* screen, SDL_Rect at,
                          SDL_Rect clip) {
  if (runs.size() < static_cast<size_t>(copy->h) + 1) return;
  SDL_Rect area{};
  if (!BlitArea(copy, screen, at, clip, &area)) return;
  const int sx0 = area.x - at.x, sx1 = sx0 + area.w, sy0 = area.y - at.y;
  for (int y = 0; y < area.h; ++y) {
    const int row = sy0 + y;
    const uint8_t* from =
        static_cast<const uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(row) * copy->pitch;
    uint8_t* to = static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(area.y + y) * screen->pitch;
    int start = 0;
    for (uint32_t i = runs[row]; i < runs[row + 1] && start < sx1; ++i) {
      const int end = static_cast<int>(runs[i] >> 2);
      const int a = std::max(start, sx0), b = std::min(end, sx1);
      start = end;
      if (a >= b) continue;
      const uint8_t* s = from + static_cast<ptrdiff_t>(a) * 4;
      uint8_t* d = to + (static_cast<ptrdiff_t>(at.x) + a) * 4;
      switch (runs[i] & 3) {
        case kCopyRun:
          std::memcpy(d, s, static_cast<size_t>(b - a) * 4);
          break;
        case kBlendRun:
          BlendRow(s, d, b - a);
          break;
        default:
          break;
      }
    }
  }
}

// As SDL_BlitSurface copies a surface of the screen's format with its corner at
// at, inside clip and the screen.
void SdlPainter::CopyRows(const SDL_Surface* copy, SDL_Surface* screen, SDL_Rect at, SDL_Rect clip) {
  SDL_Rect area{};
  if (!BlitArea(copy, screen, at, clip, &area)) return;
  const int bpp = copy->format->BytesPerPixel;
  for (int y = 0; y < area.h; ++y) {
    const uint8_t* from = static_cast<const uint8_t*>(copy->pixels) +
                          static_cast<ptrdiff_t>(area.y - at.y + y) * copy->pitch +
                          static_cast<ptrdiff_t>(area.x - at.x) * bpp;
    uint8_t* to = static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(area.y + y) * screen->pitch +
                  static_cast<ptrdiff_t>(area.x) * bpp;
    std::memcpy(to, from, static_cast<size_t>(area.w) * bpp);
  }
}

// A copy kept as a surface, onto the window's surface as the software renderer
// blits a texture's at its own size, inside the renderer's clip.
void SdlPainter::Blit(SDL_Surface* copy, const AlphaRuns* runs, const SDL_Rect& at) {
  SDL_Window* window = SDL_RenderGetWindow(r_);
  SDL_Surface* screen = window && !SDL_GetRenderTarget(r_) ? SDL_GetWindowSurface(window) : nullptr;
  if (!screen) return;
  SDL_RenderFlush(r_);
  SDL_Rect clip{0, 0, screen->w, screen->h};
  if (SDL_RenderIsClipEnabled(r_)) SDL_RenderGetClipRect(r_, &clip);
  // Blended at no modulation (most copies: a card, a panel), by its runs.
  Uint8 red = 0, green = 0, blue = 0, alpha = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceColorMod(copy, &red, &green, &blue);
  SDL_GetSurfaceAlphaMod(copy, &alpha);
  SDL_GetSurfaceBlendMode(copy, &mode);
  const uint32_t format = screen->format->format;
  if (runs && mode == SDL_BLENDMODE_BLEND && (red & green & blue & alpha) == 255 &&
      copy->format->format == SDL_PIXELFORMAT_ARGB8888 &&
      (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
      (!SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0)) {
    BlitRuns(copy, *runs, screen, at, clip);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return;
  }
  // An opaque copy in the screen's format (a background): row by row. SDL's copy
  // moves 8 bytes at a time, or streams past the cache what is blended over next.
  if (mode == SDL_BLENDMODE_NONE && (red & green & blue & alpha) == 255 && copy->format->format == format &&
      (!SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0)) {
    CopyRows(copy, screen, at, clip);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return;
  }
  SDL_SetClipRect(screen, &clip);
  SDL_Rect d = at;
  SDL_BlitSurface(copy, nullptr, screen, &d);
  // The renderer sets the clip again before it next draws.
  SDL_SetClipRect(screen, nullptr);
}

void SdlPainter::DrawSprite(const DrawItem& it, const SdlView& v, const Placed& placed) {
  Picture* pic = Find(it.sprite);
  if (!pic) return;
  pic->paintedAt = now_;
  pic->paintedFrame = frame_;
  float w = std::fabs(it.size.x) * v.ppu, h = std::fabs(it.size.y) * v.ppu;
  float fill = Clamp01(it.fillAmount);
  if (w * fill < 0.01f || h < 0.01f) return;
  if (Far((it.position.x - v.centre.x) * v.ppu, (it.position.y - v.centre.y) * v.ppu, w, h)) return;
  pic->drawnAt = now_;
  bool flipH = it.flipX != (it.size.x < 0), flipV = it.size.y < 0;
  Vec2 pivot = it.ui ? Vec2{0.5f, 0.5f} : it.sprite->pivot;
  float px = (flipH ? 1 - pivot.x : pivot.x) * w, py = (flipV ? pivot.y : 1 - pivot.y) * h;
  float sx = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f;
  float sy = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu;
  SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(pic->w * fill))), pic->h};
  SDL_FRect dst{sx - px, sy - py, w * fill, h};
  SDL_Texture* tex = nullptr;
  int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
  bool turned = std::fmod(it.rotation, 360.f) != 0;
  // One colour all over (a tinted backdrop, a veil): a fill, with no copy at the
  // drawn size and no per-pixel recolouring. The colour is worked out as SDL
  // modulates a picture's.
  if (pic->uniform && !turned) {
    // Cut to a little past the screen: the same pixels, in integers that fit.
    const float right = std::min(dst.x + dst.w, v.width + 2.f),
                bottom = std::min(dst.y + dst.h, v.height + 2.f);
    dst.x = std::max(dst.x, -2.f);
    dst.y = std::max(dst.y, -2.f);
    dst.w = right - dst.x;
    dst.h = bottom - dst.y;
    FillUniform(*pic, it.color, dst);
    return;
  }
  if (software_ && flip == 0) {
    SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                   static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
    if (whole.w <= 0 || whole.h <= 0) return;
    SDL_Rect crop = OnScreen(whole, v, turned);
    if (placed.surface && !turned) {
      // Set up as the renderer sets up a texture's surface for a copy.
      SDL_SetSurfaceColorMod(placed.surface, To8(it.color.r), To8(it.color.g), To8(it.color.b));
      SDL_SetSurfaceAlphaMod(placed.surface, To8(it.color.a));
      SDL_SetSurfaceBlendMode(placed.surface,
                              pic->opaque && it.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      Blit(placed.surface, placed.runs, {whole.x + crop.x, whole.y + crop.y, crop.w, crop.h});
      return;
    }
    tex = placed.scaled;
    if (tex) src = {0, 0, crop.w, crop.h};
    // Turned pictures keep their fractional place; the rotation resamples anyway.
    if (!turned && tex) {
      dst = {static_cast<float>(whole.x + crop.x), static_cast<float>(whole.y + crop.y),
             static_cast<float>(crop.w), static_cast<float>(crop.h)};
    } else if (!turned) {
      dst = {static_cast<float>(whole.x), static_cast<float>(whole.y), static_cast<float>(whole.w),
             static_cast<float>(whole.h)};
    }
  } else {
    pic->keepOriginal = true;
  }
  bool scaledCopy = tex != nullptr;
  if (!tex) {
    if (!LoadOriginal(*pic)) return;
    tex = pic->texture;
  }
  if (!turned && !CutToScreen(v.width, v.height, flipH, flipV, src, dst)) return;
  SDL_SetTextureColorMod(tex, To8(it.color.r), To8(it.color.g), To8(it.color.b));
  SDL_SetTextureAlphaMod(tex, To8(it.color.a));
  // Opaque pictures at full alpha need no blending (the background: a plain copy).
  SDL_SetTextureBlendMode(tex, pic->opaque && it.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!turned && flip == 0) {
    SDL_RenderCopyF(r_, tex, &src, &dst);
  } else if (software_ && flip == 0) {
    // Two textured triangles: the software renderer draws them without the
    // rotated copy of the whole picture that a turned blit makes every frame.
    float a = it.rotation * kPi / 180.f, c = std::cos(a), sn = std::sin(a);
    float cx = dst.x + px, cy = dst.y + py;
    auto corner = [&](float x, float y, float u, float vv) {
      float dx = x - cx, dy = y - cy;
      return SDL_Vertex{{cx + dx * c + dy * sn, cy - dx * sn + dy * c},
                        {To8(it.color.r), To8(it.color.g), To8(it.color.b), To8(it.color.a)},
                        {u, vv}};
    };
    float tw = static_cast<float>(pic->w), th = static_cast<float>(pic->h);
    float u1 = src.w / tw, v1 = src.h / th;
    if (scaledCopy) u1 = v1 = 1;  // the scaled copy is exactly the drawn part
    SDL_Vertex quad[4] = {corner(dst.x, dst.y, 0, 0), corner(dst.x + dst.w, dst.y, u1, 0),
                          corner(dst.x + dst.w, dst.y + dst.h, u1, v1), corner(dst.x, dst.y + dst.h, 0, v1)};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, tex, quad, 4, order, 6);
  } else {
    // World angles turn counter-clockwise; SDL's y points down, so it turns clockwise.
    SDL_FPoint centre{px, py};
    SDL_RenderCopyExF(r_, tex, &src, &dst, -it.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
  }
}

// A picture of one colour drawn as a fill of it, modulated as SDL modulates a
// picture's colour.
void SdlPainter::FillUniform(const Picture& pic, Color color, const SDL_FRect& dst) {
  auto mod = [&](int shift, float m) {
    return static_cast<Uint8>(((pic.pixel >> shift) & 0xFF) * To8(m) / 255);
  };
  const Uint8 red = mod(16, color.r), green = mod(8, color.g), blue = mod(0, color.b),
              alpha = mod(24, color.a);
  SDL_SetRenderDrawBlendMode(r_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, red, green, blue, alpha);
  if (software_) {
    SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                   static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
    Fill(whole, red, green, blue, alpha);
  } else {
    SDL_RenderFillRectF(r_, &dst);
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::DrawOverlay(const DrawItem& it, const SdlView& v) {
  Picture* pic = Find(it.sprite);
  if (!pic) return;
  pic->drawnAt = now_;
  const Rect& r = it.screenRect;
  // A veil of one colour (the menu's fade from white) is a fill: stretching its
  // picture over a 4K screen every frame of the fade cost 49 ms.
  if (pic->uniform) {
    FillUniform(*pic, it.color, {r.x, v.height - (r.y + r.h), r.w, r.h});
    return;
  }
  pic->keepOriginal = true;
  if (!LoadOriginal(*pic)) return;
  SDL_Texture* tex = pic->texture;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_FRect dst{r.x, v.height - (r.y + r.h), r.w, r.h};
  SDL_SetTextureColorMod(tex, To8(it.color.r), To8(it.color.g), To8(it.color.b));
  SDL_SetTextureAlphaMod(tex, To8(it.color.a));
  SDL_RenderCopyF(r_, tex, nullptr, &dst);
}

TTF_Font* SdlPainter::FontFor(const std::string& file, int px) {
  FontKey key{file, px};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!ttfOpen_ && !TTF_WasInit()) return nullptr;
  if (badFonts_.count(file)) return nullptr;
  // Fonts are cheap to reopen and the text textures outlive them.
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (!f) {
    LogError("cannot read font " + file + ": " + TTF_GetError());
    badFonts_.insert(file);
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_.emplace(key, f);
  return f;
}

float SdlPainter::CapRatio(const std::string& file) {
  if (auto it = capRatio_.find(file); it != capRatio_.end()) return it->second;
  float ratio = 0.7f;
  constexpr int kProbe = 200;
  if (TTF_Font* f = FontFor(file, kProbe)) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0 && maxy > 0) {
      ratio = static_cast<float>(maxy) / kProbe;
    }
  }
  capRatio_[file] = ratio;
  return ratio;
}

const SdlPainter::TextEntry* SdlPainter::TextFor(const TextBase& t, const std::string& file, int px,
                                                 int wrapPx, uint32_t rgb) {
  bool fakeBold =
      t.bold && t.font.find("bold") == std::string::npos && file.find("Bold") == std::string::npos;
  std::string key = file;
  key += '\x1f';
  key += std::to_string(px);
  key += '\x1f';
  key += std::to_string(wrapPx);
  key += static_cast<char>('0' + static_cast<int>(t.alignment));
  key += fakeBold ? 'b' : 'r';
  key += '\x1f';
  key += t.text;
  // Rasterised in its own colour, the text is blended without SDL's slow per-pixel
  // recolouring; one whose colour keeps changing is kept white and recoloured.
  auto colourKey = [&key](uint32_t c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(c & 0xFFFFFF));
    return key + '\x1f' + hex;
  };
  std::string full = colourKey(rgb);
  if (const TextEntry* e = CachedText(full)) return e;
  if (rgb != 0xFFFFFF) {
    if (textColours_.size() > kMaxTexts * 4) textColours_.clear();
    if (++textColours_[key] > kMaxColoursPerText) {
      rgb = 0xFFFFFF;
      full = colourKey(rgb);
      if (const TextEntry* e = CachedText(full)) return e;
    }
  }
  key = std::move(full);
  TTF_Font* f = FontFor(file, px);
  if (!f) return nullptr;
  TTF_SetFontStyle(f, fakeBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
  bool wrapped = wrapPx > 0 || t.text.find('\n') != std::string::npos;
  SDL_Surface* s = nullptr;
  if (wrapped) {
    int align = t.alignment == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                : t.alignment == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(f, align);
    s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), ink, static_cast<Uint32>(std::max(0, wrapPx)));
  } else {
    s = TTF_RenderUTF8_Blended(f, t.text.c_str(), ink);
  }
  TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
  if (!s) return nullptr;
  TextEntry e;
  e.key = key;
  e.rgb = rgb;
  e.drawnAt = now_;
  e.w = s->w;
  e.h = s->h;
  e.ascent = static_cast<float>(TTF_FontAscent(f));
  e.lineSkip = static_cast<float>(TTF_FontLineSkip(f));
  e.capHeight = CapRatio(file) * px;
  int fh = TTF_FontHeight(f);
  e.lines = wrapped && e.lineSkip > 0
                ? 1 + std::max(0, static_cast<int>(std::lround((s->h - fh) / e.lineSkip)))
                : 1;
  if (recordTexts_ && s->format->BytesPerPixel == 4 && SDL_LockSurface(s) == 0) {
    auto mask = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(s->w) * s->h);
    const SDL_PixelFormat& pf = *s->format;
    for (int y = 0; y < s->h; ++y) {
      const uint32_t* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        (*mask)[static_cast<size_t>(y) * s->w + x] = static_cast<uint8_t>((row[x] & pf.Amask) >> pf.Ashift);
      }
    }
    SDL_UnlockSurface(s);
    e.mask = std::move(mask);
  }
  e.texture = SDL_CreateTextureFromSurface(r_, s);
  SDL_FreeSurface(s);
  if (!e.texture) return nullptr;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  e.bytes = static_cast<size_t>(e.w) * e.h * 4;
  ++rasterised_;
  textBytes_ += e.bytes;
  texts_.push_front(std::move(e));
  textIndex_[texts_.front().key] = texts_.begin();
  while (texts_.size() > 1 && (texts_.size() > kMaxTexts || textBytes_ > kMaxTextBytes)) {
    DropText(std::prev(texts_.end()));
  }
  return &texts_.front();
}

const SdlPainter::TextEntry* SdlPainter::CachedText(const std::string& key) {
  auto found = textIndex_.find(key);
  if (found == textIndex_.end()) return nullptr;
  auto it = found->second;
  // Rasterised before texts were recorded: made again, with its glyph mask.
  if (recordTexts_ && !it->mask) {
    DropText(it);
    return nullptr;
  }
  texts_.splice(texts_.begin(), texts_, it);
  it->drawnAt = now_;
  return &*it;
}

void SdlPainter::DropText(std::list<TextEntry>::iterator it) {
  textBytes_ -= it->bytes;
  SDL_DestroyTexture(it->texture);
  textIndex_.erase(it->key);
  texts_.erase(it);
}

Color SdlPainter::ProbeColour(Color c) {
  auto far = [](float v) { return To8(v) < 128 ? 1.f : 0.f; };
  return {far(c.r), far(c.g), far(c.b), c.a};
}

void SdlPainter::RecordTexts(bool on) {
  recordTexts_ = on;
  drawnTexts_.clear();
  if (!on) {
    for (auto& t : texts_) t.mask.reset();
  }
}

bool SdlPainter::PlaceText(const DrawItem& it, const SdlView& v, TextPlacement* out) {
  const TextBase& t = *it.text;
  const Font* font = FaceFor(t);
  if (!font) {
    if (badFonts_.insert("?" + t.font).second) LogError("no font '" + t.font + "' in the assets");
    return false;
  }
  float scaleX = std::fabs(it.size.x), scaleY = std::fabs(it.size.y);
  TextRaster raster;
  if (!TextRasterFor(it, v, &raster)) return false;
  int q = raster.px;
  float k = raster.k;
  int wrapPx = it.wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(it.wrapWidth * v.ppu / k))) : 0;
  const Color ink = probeTexts_ ? ProbeColour(it.color) : it.color;
  uint32_t rgb = uint32_t(To8(ink.r)) << 16 | uint32_t(To8(ink.g)) << 8 | To8(ink.b);
  const TextEntry* e = TextFor(t, font->file, q, wrapPx, rgb);
  if (!e) return false;
  float dw = e->w * k * (scaleY > 0 ? scaleX / scaleY : 1), dh = e->h * k;
  float sx = (it.position.x - v.centre.x) * v.ppu + v.width * 0.5f;
  float sy = v.height * 0.5f - (it.position.y - v.centre.y) * v.ppu;
  float left = t.alignment == TextAlign::Left    ? sx
               : t.alignment == TextAlign::Right ? sx - dw
                                                 : sx - dw * 0.5f;
  // The middle of the capitals sits on the position (the middle line for several lines).
  float top = sy - (e->ascent - e->capHeight * 0.5f + (e->lines - 1) * e->lineSkip * 0.5f) * k;
  SDL_FRect dst{left, top, dw, dh};
  bool flipH = it.size.x < 0, flipV = it.size.y < 0;
  bool straight = it.rotation == 0 && !flipH && !flipV;
  // Whole pixels keep unscaled text crisp.
  if (straight && k == 1) {
    dst.x = std::round(dst.x);
    dst.y = std::round(dst.y);
  }
  *out = {e, rgb, ink, sx, sy, left, top, raster.emPx, dst, straight, flipH, flipV};
  return true;
}

void SdlPainter::DrawText(const DrawItem& it, const SdlView& v) {
  TextPlacement place;
  if (!PlaceText(it, v, &place)) return;
  const TextBase& t = *it.text;
  const TextEntry* e = place.entry;
  const Color ink = place.ink;
  const uint32_t rgb = place.rgb;
  float sx = place.sx, sy = place.sy, left = place.left, top = place.top;
  SDL_FRect dst = place.dst;
  bool flipH = place.flipH, flipV = place.flipV, straight = place.straight;
  if (e->rgb == rgb) {
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
  } else {
    SDL_SetTextureColorMod(e->texture, To8(ink.r), To8(ink.g), To8(ink.b));
  }
  SDL_SetTextureAlphaMod(e->texture, To8(it.color.a));
  if (recordTexts_ && e->mask) {
    DrawnText d;
    d.text = t.text;
    d.color = it.color;
    d.box = {dst.x, dst.y, dst.w, dst.h};
    d.angle = straight ? 0 : -it.rotation;
    d.pivot = {sx, sy};
    d.flipH = flipH;
    d.flipV = flipV;
    d.clipped = clipOn_;
    d.clip = clipPx_;
    d.emPx = place.emPx;
    d.maskW = e->w;
    d.maskH = e->h;
    d.mask = e->mask;
    drawnTexts_.push_back(std::move(d));
  }
  if (straight) {
    SDL_RenderCopyF(r_, e->texture, nullptr, &dst);
  } else {
    SDL_FPoint centre{sx - left, sy - top};
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(r_, e->texture, nullptr, &dst, -it.rotation, &centre,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

}  // namespace tt
