#pragma once
// Draws a draw list with an SDL renderer: sprite textures loaded on first use and
// hung on the sprite, texts rasterised once and kept in a bounded cache.
#include <SDL_rect.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FrameView.h"
#include "platform/Render.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Thread;
typedef struct _TTF_Font TTF_Font;

namespace tt {

using SdlView = FrameView;
inline SdlView CurrentView(int drawableW, int drawableH) { return CurrentFrameView(drawableW, drawableH); }

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* r);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // With the software renderer only what changed since the last drawn list is drawn
  // again (the screen keeps the rest), unless whole asks for all of it.
  void Draw(const DrawList& list, const SdlView& view, Color background, bool whole = true);
  // What the last Draw put on the screen: every pixel, or these rectangles (none:
  // no pixel changed).
  bool drewWhole() const { return drewWhole_; }
  const std::vector<SDL_Rect>& changed() const { return changed_; }
  // Off, every drawn frame is drawn whole (to compare with).
  void DrawInPart(bool on) { inPart_ = on; }
  // Once a frame, drawn or not: lets go of what is no longer drawn.
  void Housekeep();

  // Drawing the list now would read or scale pictures (a scene's first frame, a
  // dialog opening) for about this long. Software renderer only; 0 otherwise.
  std::chrono::microseconds Unready(const DrawList& list, const SdlView& view);
  // Reads and scales, on the painter's own threads, every picture the list draws
  // at the size it draws it, as drawing it would; Prepared then hangs them in the
  // cache a slice at a time and rasterises the list's texts. The list (and what
  // its items point to) must stay as it is until Prepared says it is done.
  void Prepare(const DrawList& list, const SdlView& view);
  // Takes in what is ready, for about budget; true once the list can be drawn
  // with nothing left to read or scale. *worked: something was taken in.
  bool Prepared(std::chrono::microseconds budget, bool* worked = nullptr);
  bool preparing() const { return !warming_.empty() || !warmTexts_.empty(); }
  // Waits for what the workers are doing and takes it in; the list's texts are
  // forgotten (the list may be gone).
  void Abandon();

  // A sprite's picture, loaded on first use and hung on Sprite::backendData. One
  // texture holds it in the form it is drawn from: the file's pixels, or (software
  // renderer) only copies at the drawn sizes once those have replaced them.
  struct Picture {
    const Sprite* sprite = nullptr;
    SDL_Texture* texture = nullptr;  // the file's pixels; null while released
    int w = 0, h = 0;
    bool opaque = false;  // every pixel opaque: drawn without blending, in the screen's format
    bool keepOriginal = false;
    bool broken = false;       // the file could not be read again
    bool uniform = false;      // every pixel this colour (ARGB): drawn as a filled rectangle
    uint32_t pixel = 0;        // drawn at its own size, turned, flipped or at changing sizes
    double drawnAt = 0;        // game time of the last frame that drew it
    int lastW = 0, lastH = 0;  // the last drawn size (software renderer)
    // Sizes of the last frame that drew it, and of the frame drawing it now
    // (software renderer): a size drawn in the last one is settled.
    std::vector<std::pair<int, int>> lastSizes, sizesNow;
    uint64_t sizesFrame = 0;
    // Whether it is drawn at w x h from a settled size, as the next frame drawing it
    // decides it: never drawn yet, or drawn at this size in its last drawn frame. A
    // particle's is settled only at the size last drawn, whatever drew it: a swarm of
    // them shrinking would otherwise make a copy per size, each used once.
    bool Settled(int w, int h, uint64_t frame, bool particle) const {
      if (particle) return lastW == 0 || (w == lastW && h == lastH);
      const auto& last = sizesFrame == frame || sizesNow.empty() ? lastSizes : sizesNow;
      return last.empty() || std::find(last.begin(), last.end(), std::pair<int, int>{w, h}) != last.end();
    }
    void DrawnAt(int w, int h, uint64_t frame) {
      lastW = w;
      lastH = h;
      if (sizesFrame != frame) {
        if (!sizesNow.empty()) lastSizes.swap(sizesNow);
        sizesNow.clear();
        sizesFrame = frame;
      }
      if (std::find(sizesNow.begin(), sizesNow.end(), std::pair<int, int>{w, h}) == sizesNow.end())
        sizesNow.emplace_back(w, h);
    }
    double paintedAt = 0;  // game time it was last drawn again, not only shown
    uint64_t paintedFrame = 0;
  };
  // nullptr when the file cannot be read (one log line, once).
  const Picture* PictureOf(const Sprite* s);

  // Pictures and texts the drawn frames of this many seconds of game time did not
  // show are let go, looked at as often.
  static constexpr double kSweepSeconds = 2;
  // What is held: pictures' originals and scaled copies (textures or surfaces), and their bytes.
  size_t heldPictureTextures() const;
  size_t heldPictureBytes() const;
  // The pixel format opaque pictures are kept in (the screen's, software renderer).
  uint32_t opaqueFormat() const { return opaqueFormat_; }

  size_t cachedTexts() const { return texts_.size(); }
  uint64_t textRasterisations() const { return rasterised_; }

  // A text as the last drawn frame put it on the screen, for measuring it against
  // its ground (the gallery's contrast check). Screen pixels, y down.
  struct DrawnText {
    std::string text;
    Color color;      // as drawn, alpha included
    Rect box;         // the drawn rectangle before turning
    float angle = 0;  // degrees clockwise on the screen, about pivot
    Vec2 pivot;
    bool flipH = false, flipV = false;
    bool clipped = false;
    Rect clip;
    float emPx = 0;  // the font's em in screen pixels
    // The glyphs' coverage (0..255), one byte per pixel of the rasterised text.
    int maskW = 0, maskH = 0;
    std::shared_ptr<const std::vector<uint8_t>> mask;
  };
  // While on, every drawn frame lists its texts with their glyph masks (a copy of
  // each text's coverage is kept with it); off, nothing is listed or kept.
  void RecordTexts(bool on);
  const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }
  // While on, each text is drawn with every channel of its colour at the other end
  // (dark for light, light for dark): a frame drawn so and as it is tells where a
  // text's glyphs show and where something drawn later covers them.
  void ProbeTexts(bool on) { probeTexts_ = on; }
  static Color ProbeColour(Color c);
  // SDL's blended fill of 32-bit pixels (ARGB, or XRGB with withAlpha false), as
  // the software renderer makes it.
  static void BlendFillRows(uint8_t* first, int pitch, int w, int h, uint8_t red, uint8_t green, uint8_t blue,
                            uint8_t alpha, bool withAlpha);
  // Where an ARGB copy is opaque, clear or neither, row by row: the first h + 1
  // entries are where each row's runs start, each run (its end << 2 | kind).
  using AlphaRuns = std::vector<uint32_t>;
  static AlphaRuns RunsOf(const SDL_Surface* argb);
  // SDL_BlitSurface's blended blit of the ARGB copy at at (no colour or alpha
  // modulation) onto a 32-bit ARGB or XRGB screen inside clip, to SDL's pixels:
  // the opaque runs copied, the clear ones skipped, the rest blended.
  static void BlitRuns(const SDL_Surface* copy, const AlphaRuns& runs, SDL_Surface* screen, SDL_Rect at,
                       SDL_Rect clip);
  // SDL_BlitSurface's copy of a surface in the screen's own format, unblended.
  static void CopyRows(const SDL_Surface* copy, SDL_Surface* screen, SDL_Rect at, SDL_Rect clip);
  // SDL's blend of n ARGB pixels over 32-bit ones.
  static void BlendRow(const uint8_t* src, uint8_t* dst, int n);

 private:
  struct TextEntry {
    std::string key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // texture pixels
    int lines = 1;
    float ascent = 0, capHeight = 0, lineSkip = 0;  // raster pixels
    size_t bytes = 0;
    double drawnAt = 0;
    uint32_t rgb = 0xFFFFFF;  // the colour it was rasterised in
    // The glyphs' coverage, kept while texts are recorded.
    std::shared_ptr<const std::vector<uint8_t>> mask;
  };
  struct FontKey {
    std::string file;
    int px;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const { return std::hash<std::string>()(k.file) * 31 + k.px; }
  };

  Picture* Find(const Sprite* s);
  // A picture's file as its texture holds it (thread-safe).
  struct Decoded {
    SDL_Surface* px = nullptr;  // null: unreadable, error says why
    uint32_t format = 0;
    bool opaque = false, uniform = false;
    uint32_t pixel = 0;
    std::string error;
  };
  static Decoded Decode(const std::string& file, uint32_t opaqueFormat);
  // Without texture only the picture's facts are taken (its copies replace it).
  bool TakeDecoded(Picture& p, Decoded& d, bool texture = true);
  bool LoadOriginal(Picture& p);
  void ReleasePicture(Picture& p);
  int CoveringItem(const DrawList& list, const SdlView& v);
  void DrawText(const DrawItem& it, const SdlView& v);
  void DrawOverlay(const DrawItem& it, const SdlView& v);
  static bool Invisible(const DrawItem& it);
  void Fill(const SDL_Rect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  void FillUniform(const Picture& pic, Color color, const SDL_FRect& dst);
  // An item's place on the screen: the pixels it may touch (empty: none), and
  // whether it is drawn pixel for pixel (a plain copy or a fill at whole pixels),
  // so that a part of it can be drawn again alone and match the rest.
  struct Placed {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool exact = false;
    uint64_t hash = 0;
    SDL_Texture* scaled = nullptr;    // the copy at its size it is drawn from (software renderer)
    SDL_Surface* surface = nullptr;   // or a copy blitted straight
    const AlphaRuns* runs = nullptr;  // its runs (a copy with some alpha)
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  Placed Place(const DrawItem& it, const SdlView& v);
  void DrawSprite(const DrawItem& it, const SdlView& v, const Placed& placed);
  // Where a text goes: its raster and its rectangle on the screen before turning.
  struct TextPlacement {
    const TextEntry* entry = nullptr;
    uint32_t rgb = 0;
    Color ink;
    float sx = 0, sy = 0, left = 0, top = 0, emPx = 0;
    SDL_FRect dst{};
    bool straight = true, flipH = false, flipV = false;
  };
  bool PlaceText(const DrawItem& it, const SdlView& v, TextPlacement* out);
  void FindChanges(const SdlView& v);
  bool ItemClip(const DrawItem& it, const SdlView& v, int* x0, int* y0, int* x1, int* y1) const;
  void SetClip(const DrawItem& it, const SdlView& v);
  // A copy at the drawn size w x h holds only the part crop of it that is on the screen.
  struct ScaledEntry;
  // A turned copy is drawn from a texture only.
  const ScaledEntry* FindScaled(const Picture& p, int srcW, int w, int h, const SDL_Rect& crop,
                                bool turned = false);
  const ScaledEntry* MakeScaled(Picture& p, int srcW, int w, int h, const SDL_Rect& crop, bool turned);
  // Thread-safe; only the part crop is stretched (keep: where it lies in what is returned).
  static SDL_Surface* Stretch(SDL_Surface* from, int srcW, int w, int h, const SDL_Rect& crop,
                              SDL_Rect* keep);
  bool RoomForBig(size_t bytes);
  // Keeps the part crop of a whole stretch (or the part itself, taken over) as the
  // copy at w x h, used by frame.
  const ScaledEntry* KeepScaled(Picture& p, int srcW, int w, int h, const SDL_Rect& crop, SDL_Surface* whole,
                                const SDL_Rect& keep, SDL_Surface* part, AlphaRuns runs, bool turned,
                                uint64_t frame);
  static bool Surfaced(bool turned);
  static SDL_Surface* Crop(SDL_Surface* whole, const SDL_Rect& crop);
  void DropCopy(const ScaledEntry& e);
  void Blit(SDL_Surface* copy, const AlphaRuns* runs, const SDL_Rect& dst);

  // One picture to read and scale ahead of its first frame.
  struct WarmJob {
    const Sprite* sprite = nullptr;
    Picture* pic = nullptr;        // null: not read before
    std::string file;              // read from the file, or from given
    SDL_Surface* given = nullptr;  // the held original's pixels, copied
    uint32_t opaqueFormat = 0;
    bool original = false;  // the list draws the file's pixels too (a worker may find so)
    struct Want {
      float fill = 1;
      int w = 0, h = 0;
      SDL_Rect crop{};
      bool turned = false;
    };
    std::vector<Want> wants;  // copies at these sizes, where they differ from the file's
    // Made by a worker.
    Decoded decoded;
    struct Made {
      int srcW, w, h;
      SDL_Rect crop;
      bool turned;
      SDL_Surface* whole;  // the stretch (of what the part needs), the part at keep in it, or
      SDL_Rect keep;
      SDL_Surface* part;  // only its part on the screen, for a copy kept as a surface
      AlphaRuns runs;     // the part's
    };
    std::vector<Made> made;
    size_t cost = 0;  // pixels read and written, to guess its time
  };
  // What the list's next frame would read and scale; with waitingToo, also what
  // waits at no alpha (a frame held back prepares it; it never holds one back).
  std::vector<std::unique_ptr<WarmJob>> Plan(const DrawList& list, const SdlView& v, bool waitingToo = false);
  static void Work(WarmJob& job);
  void Install(WarmJob& job);
  static void FreeJob(WarmJob& job);
  void Workers();
  static SDL_Rect OnScreen(const SDL_Rect& whole, const SdlView& v, bool turned);
  SDL_Texture* MakeTexture(SDL_Surface* s, uint32_t format);
  TTF_Font* FontFor(const std::string& file, int px);
  float CapRatio(const std::string& file);
  const TextEntry* TextFor(const TextBase& t, const std::string& file, int px, int wrapPx, uint32_t rgb);
  const TextEntry* CachedText(const std::string& key);
  void DropText(std::list<TextEntry>::iterator it);

  SDL_Renderer* r_;
  struct ScaledEntry {
    Picture* from;
    int srcW, w, h;
    SDL_Rect crop;
    SDL_Texture* texture;
    // A copy drawn unturned: a surface, blitted onto the screen as the renderer
    // would blit its texture. Made on the painter's threads, none of its pages is
    // touched first on the frame's (making a 4K texture there cost 23 ms of page
    // faults).
    SDL_Surface* surface;
    uint64_t frame;  // the last Draw that used it: kept until that Draw is over
    size_t bytes;
    bool big;          // too big for the cache: kept apart
    AlphaRuns runs{};  // the surface's, when it has some alpha
  };
  std::vector<const Sprite*> loaded_;  // sprites whose backendData we set
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::list<ScaledEntry> scaled_;  // most recently used first
  size_t scaledBytes_ = 0;
  // The copies too big for the cache: a background on a large screen is copied
  // once, not stretched again every frame it is drawn.
  size_t bigBytes_ = 0, maxBigBytes_ = 0;
  size_t ordinary_ = 0;  // copies in the cache
  uint64_t frame_ = 0;
  std::vector<Placed> placed_, shown_;  // this list's items; those the screen shows
  int shownW_ = 0, shownH_ = 0;
  Vec2 shownCentre_;
  Color shownBg_;
  bool drewWhole_ = true;
  std::vector<SDL_Rect> changed_;
  bool inPart_ = true;     // the software renderer draws only what changed
  bool damageOn_ = false;  // drawing one changed rectangle: damage_
  int damage_[4] = {0, 0, 0, 0};
  bool software_ = false;
  uint32_t opaqueFormat_ = 0;
  double lastSweep_ = 0, now_ = 0;  // game time of the last sweep and the last drawn frame
  std::unordered_map<FontKey, TTF_Font*, FontKeyHash> fonts_;
  std::unordered_map<std::string, float> capRatio_;
  std::unordered_set<std::string> badFonts_;
  std::list<TextEntry> texts_;  // most recently used first
  std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
  size_t textBytes_ = 0;
  // Colours each text was rasterised in: one whose colour keeps changing is drawn
  // white and recoloured instead.
  std::unordered_map<std::string, int> textColours_;
  uint64_t rasterised_ = 0;
  bool clipOn_ = false;
  Rect clipPx_;  // the clip rectangle while clipOn_, screen pixels
  bool ttfOpen_ = false;
  bool recordTexts_ = false, probeTexts_ = false;
  std::vector<DrawnText> drawnTexts_;

  // The pictures being read ahead; the workers take from todo_ and put in done_.
  std::vector<WarmJob*> warming_;
  std::vector<std::unique_ptr<WarmJob>> jobs_;
  std::deque<WarmJob*> todo_, done_;
  std::mutex warmLock_;
  std::condition_variable warmWake_;
  // SDL's threads: SDL keeps an error message per thread and frees it as its own end.
  std::vector<SDL_Thread*> workers_;
  bool stopWorkers_ = false, workersStarted_ = false;
  // The texts of the list being prepared, rasterised once its pictures are in.
  std::vector<DrawItem> warmTexts_;
  SdlView warmView_{};
};

}  // namespace tt
