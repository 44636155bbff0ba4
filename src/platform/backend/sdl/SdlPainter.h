#pragma once
// Draws a draw list with an SDL renderer: sprite textures loaded on first use and
// hung on the sprite, texts rasterised once and kept in a bounded cache.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Render.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace tt {

// The view: pixels per world unit and the world point at the screen centre.
struct SdlView {
  int width = 1, height = 1;  // drawable pixels
  float ppu = 1;
  Vec2 centre;
};

// The view of the running camera (orthographic size 5 and the origin without one).
SdlView CurrentView(int drawableW, int drawableH);

// A cheap hash of everything that changes the pixels of a frame.
uint64_t HashFrame(const DrawList& list, const SdlView& view, Color background);

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* r);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  void Draw(const DrawList& list, const SdlView& view, Color background);

  // A sprite's picture, loaded on first use and hung on Sprite::backendData.
  struct Picture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // kept by the software renderer, for scaled copies
    int w = 0, h = 0;
    bool opaque = false;  // every pixel opaque: drawn without blending
  };
  // nullptr when the file cannot be read (one log line, once).
  const Picture* PictureOf(const Sprite* s);

  size_t cachedTexts() const { return texts_.size(); }
  uint64_t textRasterisations() const { return rasterised_; }

 private:
  struct TextEntry {
    std::string key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // texture pixels
    int lines = 1;
    float ascent = 0, capHeight = 0, lineSkip = 0;  // raster pixels
    size_t bytes = 0;
  };
  struct FontKey {
    std::string file;
    int px;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const { return std::hash<std::string>()(k.file) * 31 + k.px; }
  };

  bool CoversScreen(const DrawList& list, const SdlView& v);
  void DrawSprite(const DrawItem& it, const SdlView& v);
  void DrawText(const DrawItem& it, const SdlView& v);
  void DrawOverlay(const DrawItem& it, const SdlView& v);
  void SetClip(const DrawItem& it, const SdlView& v);
  SDL_Texture* Scaled(const Picture& p, int srcW, int w, int h);
  TTF_Font* FontFor(const std::string& file, int px);
  float CapRatio(const std::string& file);
  const TextEntry* TextFor(const TextBase& t, const std::string& file, int px, int wrapPx);

  SDL_Renderer* r_;
  struct ScaledEntry {
    const Picture* from;
    int srcW, w, h;
    SDL_Texture* texture;
  };
  std::vector<const Sprite*> loaded_;  // sprites whose backendData we set
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::list<ScaledEntry> scaled_;  // most recently used first
  size_t scaledBytes_ = 0;
  bool software_ = false;
  std::unordered_map<FontKey, TTF_Font*, FontKeyHash> fonts_;
  std::unordered_map<std::string, float> capRatio_;
  std::unordered_set<std::string> badFonts_;
  std::list<TextEntry> texts_;  // most recently used first
  std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
  size_t textBytes_ = 0;
  uint64_t rasterised_ = 0;
  bool clipOn_ = false;
  bool ttfOpen_ = false;
};

}  // namespace tt
