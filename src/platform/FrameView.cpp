#include "platform/FrameView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Camera.h"

namespace tt {

namespace {

struct Hasher {
  uint64_t h = 0x243F6A8885A308D3ull;
  void Add(uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
  }
  void Add(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    Add(static_cast<uint64_t>(u));
  }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
};

void AddItem(Hasher& h, const DrawItem& it) {
  h.Add(static_cast<uint64_t>(it.kind) | uint64_t(it.flipX) << 8 | uint64_t(it.clip) << 9 |
        uint64_t(it.ui) << 10);
  h.Add(it.sprite);
  h.Add(it.position.x);
  h.Add(it.position.y);
  h.Add(it.rotation);
  h.Add(it.size.x);
  h.Add(it.size.y);
  h.Add(it.color);
  h.Add(it.fillAmount);
  if (it.clip) h.Add(it.clipRect);
  h.Add(it.screenRect);
  h.Add(it.wrapWidth);
  if (const TextBase* t = it.text) {
    h.Add(static_cast<uint64_t>(std::hash<std::string>()(t->text)));
    h.Add(static_cast<uint64_t>(std::hash<std::string>()(t->font)));
    h.Add(t->fontSize);
    h.Add(static_cast<uint64_t>(t->alignment) | uint64_t(t->bold) << 4);
  }
}

}  // namespace

FrameView CurrentFrameView(int w, int h) {
  FrameView v;
  v.width = std::max(1, w);
  v.height = std::max(1, h);
  float ortho = 5;
  if (Camera* c = Camera::main()) {
    if (c->halfHeight() > 0) ortho = c->halfHeight();
    Vec3 p = c->gameObject()->position();
    v.centre = {p.x, p.y};
  }
  v.ppu = static_cast<float>(v.height) / (2 * ortho);
  return v;
}

uint64_t HashFrame(const DrawList& list, const FrameView& v, Color background) {
  Hasher h;
  h.Add(static_cast<uint64_t>(v.width) << 32 | static_cast<uint32_t>(v.height));
  h.Add(v.centre.x);
  h.Add(v.centre.y);
  h.Add(v.ppu);
  h.Add(background);
  for (const DrawItem& it : list.items) AddItem(h, it);
  return h.h;
}

uint64_t HashItem(const DrawItem& it) {
  Hasher h;
  AddItem(h, it);
  return h.h;
}

int QuantizePx(float px) {
  if (px <= 48) return std::max(1, static_cast<int>(std::lround(px)));
  return std::min(1024, static_cast<int>(std::lround(px / 4)) * 4);
}

const Font* FaceFor(const TextBase& t) {
  const Font* font = nullptr;
  if (t.bold && t.font.find("bold") == std::string::npos) font = Assets::GetFont(t.font + "_bold");
  if (!font) font = Assets::GetFont(t.font);
  if (!font) font = Assets::GetFont(t.bold ? "andika_bold" : "andika");
  return font;
}

bool TextRasterFor(const DrawItem& it, const FrameView& v, TextRaster* r) {
  // fontSize is the font's em in world units (a line is about 1.2 of it), which is
  // what the scenes' layouts are made for.
  r->emPx = it.text->fontSize * std::fabs(it.size.y) * v.ppu;
  if (!(r->emPx >= 1)) return false;
  r->px = QuantizePx(r->emPx);
  r->k = r->emPx / static_cast<float>(r->px);
  if (std::fabs(r->k - 1) <= 0.045f) r->k = 1;
  return true;
}

}  // namespace tt
