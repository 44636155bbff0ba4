#pragma once
// Draws a draw list with WebGL 1: textured quads in batches, pictures decoded by
// stb_image on first use and hung on the sprite, texts rasterised by stb_truetype
// into a bounded cache. Everything the desktop painter draws, drawn the same way.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/FrameView.h"
#include "platform/Render.h"

namespace tt {

using WebView = FrameView;
inline WebView CurrentWebView(int canvasW, int canvasH) { return CurrentFrameView(canvasW, canvasH); }
inline uint64_t HashWebFrame(const DrawList& list, const WebView& view, Color background) {
  return HashFrame(list, view, background);
}

class WebPainter {
 public:
  WebPainter();
  ~WebPainter();
  WebPainter(const WebPainter&) = delete;
  WebPainter& operator=(const WebPainter&) = delete;

  // Makes the GL objects in the current context; false with one line on failure.
  bool Init(std::string* error);
  void Draw(const DrawList& list, const WebView& view, Color background);

  size_t cachedTexts() const { return texts_.size(); }
  uint64_t textRasterisations() const { return rasterised_; }
  // Pictures and texts uploaded in the last Draw (a scene opening).
  int uploadsLastFrame() const { return uploads_; }

 private:
  struct Picture {
    unsigned texture = 0;
    int w = 0, h = 0;
  };
  struct FontData;
  struct TextEntry {
    std::string key;
    unsigned texture = 0;
    int w = 0, h = 0;  // texture pixels
    int lines = 1;
    float ascent = 0, capHeight = 0, lineSkip = 0;  // raster pixels
    size_t bytes = 0;
  };
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };

  const Picture* PictureOf(const Sprite* s);
  FontData* FontFor(const std::string& file);
  const TextEntry* TextFor(const TextBase& t, const std::string& file, int px, int wrapPx);
  void DrawSprite(const DrawItem& it, const WebView& v);
  void DrawText(const DrawItem& it, const WebView& v);
  void DrawOverlay(const DrawItem& it, const WebView& v);
  void SetClip(const DrawItem& it, const WebView& v);
  // One quad: the rectangle (pixels, y down) turned by degrees counter-clockwise
  // about (cx, cy), with texture corners u0,v0 (top-left) to u1,v1.
  void Quad(unsigned texture, bool alphaOnly, float x0, float y0, float x1, float y1, float u0, float v0,
            float u1, float v1, float cx, float cy, float degrees, Color c);
  void Flush();

  bool ready_ = false;
  unsigned program_ = 0, vbo_ = 0, ibo_ = 0;
  int locSize_ = -1, locTex_ = -1, locAlphaOnly_ = -1;
  int maxTexture_ = 2048;
  unsigned batchTexture_ = 0;
  bool batchAlphaOnly_ = false;
  std::vector<Vertex> batch_;
  bool clipOn_ = false;
  int viewW_ = 1, viewH_ = 1;
  int uploads_ = 0;

  std::vector<const Sprite*> loaded_;  // sprites whose backendData we set
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::unordered_map<std::string, std::unique_ptr<FontData>> fonts_;
  std::unordered_set<std::string> badFonts_;
  std::list<TextEntry> texts_;  // most recently used first
  std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
  size_t textBytes_ = 0;
  uint64_t rasterised_ = 0;
};

// Reads a picture's alpha at u, v for presses that look at it (SetAlphaSampler).
float WebAlphaAt(const Sprite& s, float u, float v);
void FreeWebAlphaPictures();

}  // namespace tt
