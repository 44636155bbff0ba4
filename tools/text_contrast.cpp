#include "text_contrast.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tt::contrast {

double Luminance(int r, int g, int b) {
  auto lin = [](int v) {
    double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

namespace {

int To8(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Whether any pixel within r (a square) is set: prefix sums along rows, then columns.
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& m, int w, int h, int r) {
  if (r <= 0) return m;
  std::vector<uint8_t> rows(m.size()), out(m.size());
  std::vector<int> sum(static_cast<size_t>(std::max(w, h)) + 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) sum[x + 1] = sum[x] + m[static_cast<size_t>(y) * w + x];
    for (int x = 0; x < w; ++x)
      rows[static_cast<size_t>(y) * w + x] = sum[std::min(w, x + r + 1)] > sum[std::max(0, x - r)];
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) sum[y + 1] = sum[y] + rows[static_cast<size_t>(y) * w + x];
    for (int y = 0; y < h; ++y)
      out[static_cast<size_t>(y) * w + x] = sum[std::min(h, y + r + 1)] > sum[std::max(0, y - r)];
  }
  return out;
}

}  // namespace

Measure MeasureText(const SdlPainter::DrawnText& t, const uint8_t* frame, const uint8_t* probe, int w,
                    int h) {
  Measure m;
  const int tr = To8(t.color.r), tg = To8(t.color.g), tb = To8(t.color.b);
  m.text = static_cast<uint32_t>(tr << 16 | tg << 8 | tb);
  // Fading in or out, or not shown at all: read once it stands still.
  if (To8(t.color.a) < 255) {
    m.outcome = Measure::Outcome::Faded;
    return m;
  }
  if (!t.mask || t.maskW <= 0 || t.maskH <= 0 || t.box.w <= 0 || t.box.h <= 0) return m;

  // The screen pixels the turned box covers, within the screen and the clip.
  const double a = t.angle * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (auto [cx, cy] : {std::pair{t.box.x, t.box.y},
                        {t.box.x + t.box.w, t.box.y},
                        {t.box.x, t.box.y + t.box.h},
                        {t.box.x + t.box.w, t.box.y + t.box.h}}) {
    double dx = cx - t.pivot.x, dy = cy - t.pivot.y;
    double px = t.pivot.x + dx * c - dy * s, py = t.pivot.y + dx * s + dy * c;
    x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
  }
  double lo[2] = {0, 0}, hi[2] = {static_cast<double>(w), static_cast<double>(h)};
  if (t.clipped) {
    lo[0] = std::max(lo[0], static_cast<double>(t.clip.x));
    lo[1] = std::max(lo[1], static_cast<double>(t.clip.y));
    hi[0] = std::min(hi[0], static_cast<double>(t.clip.x + t.clip.w));
    hi[1] = std::min(hi[1], static_cast<double>(t.clip.y + t.clip.h));
  }
  const int bx = static_cast<int>(std::max(lo[0], std::floor(x0)));
  const int by = static_cast<int>(std::max(lo[1], std::floor(y0)));
  const int bw = static_cast<int>(std::min(hi[0], std::ceil(x1))) - bx;
  const int bh = static_cast<int>(std::min(hi[1], std::ceil(y1))) - by;
  if (bw <= 0 || bh <= 0) {
    m.outcome = Measure::Outcome::OffScreen;
    return m;
  }

  // The glyphs' coverage at each of those pixels: the mask pixel its centre falls on.
  const size_t n = static_cast<size_t>(bw) * bh;
  std::vector<uint8_t> cov(n, 0), inBox(n, 0);
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      double dx = bx + x + 0.5 - t.pivot.x, dy = by + y + 0.5 - t.pivot.y;
      double lx = t.pivot.x + dx * c + dy * s - t.box.x, ly = t.pivot.y - dx * s + dy * c - t.box.y;
      if (lx < 0 || ly < 0 || lx >= t.box.w || ly >= t.box.h) continue;
      int u = std::min(t.maskW - 1, static_cast<int>(lx * t.maskW / t.box.w));
      int v = std::min(t.maskH - 1, static_cast<int>(ly * t.maskH / t.box.h));
      if (t.flipH) u = t.maskW - 1 - u;
      if (t.flipV) v = t.maskH - 1 - v;
      size_t i = static_cast<size_t>(y) * bw + x;
      inBox[i] = 1;
      cov[i] = (*t.mask)[static_cast<size_t>(v) * t.maskW + u];
    }
  }

  // Scaled or turned, the filtering spreads the glyphs' blended edge a pixel or more.
  const double scale = std::max(t.box.w / t.maskW, t.box.h / t.maskH);
  const int fringe = std::max(1, static_cast<int>(std::ceil(scale)));
  const int ring = std::max(3, static_cast<int>(std::lround(0.5 * t.emPx)));
  std::vector<uint8_t> inked(n), glyph(n);
  for (size_t i = 0; i < n; ++i) {
    inked[i] = cov[i] > 0;
    glyph[i] = cov[i] >= 128;
  }
  const std::vector<uint8_t> nearInk = Dilate(inked, bw, bh, fringe);
  const std::vector<uint8_t> nearGlyph = Dilate(glyph, bw, bh, ring);

  // Where a glyph shows, the probe frame differs from the frame by its coverage of
  // the whole step from the text's colour to the probe colour; under a veil by less,
  // under a picture not at all (even one of the text's own colour).
  const Color far = SdlPainter::ProbeColour(t.color);
  const int step = std::abs(tr - To8(far.r)) + std::abs(tg - To8(far.g)) + std::abs(tb - To8(far.b));
  std::vector<std::pair<double, uint32_t>> ground;
  int glyphs = 0, shown = 0;
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      size_t i = static_cast<size_t>(y) * bw + x;
      size_t at = (static_cast<size_t>(by + y) * w + bx + x) * 4;
      const uint8_t* p = frame + at;
      if (glyph[i]) {
        ++glyphs;
        const uint8_t* q = probe + at;
        int diff = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        shown += diff * 255 * 4 >= step * cov[i] * 3;
      }
      // The ground: inside the box, off the glyphs and their blended edge, within
      // half an em of a glyph.
      if (inBox[i] && !nearInk[i] && nearGlyph[i]) {
        ground.emplace_back(Luminance(p[0], p[1], p[2]),
                            static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      }
    }
  }
  if (glyphs < 6 || ground.size() < 12) return m;
  // A text mostly under a veil, a dialog or a piece drawn over it is not read there.
  if (shown * 2 < glyphs) {
    m.outcome = Measure::Outcome::Covered;
    return m;
  }
  auto mid = ground.begin() + static_cast<std::ptrdiff_t>(ground.size() / 2);
  std::nth_element(ground.begin(), mid, ground.end());
  m.ground = mid->second;
  m.ratio = Ratio(Luminance(tr, tg, tb), mid->first);
  m.outcome = Measure::Outcome::Measured;
  return m;
}

std::vector<TextMeasure> MeasureFrameTexts(SdlBackend& window, const DrawList& list) {
  SdlPainter& painter = *window.painter();
  const std::vector<SdlPainter::DrawnText> texts = painter.drawnTexts();
  const std::vector<uint8_t> frame = window.lastFrame();
  const int w = window.frameWidth(), h = window.frameHeight();
  painter.ProbeTexts(true);
  window.Invalidate();
  window.Present(list);
  painter.ProbeTexts(false);
  window.Invalidate();
  std::vector<TextMeasure> out;
  const std::vector<uint8_t>& probe = window.lastFrame();
  if (frame.empty() || probe.size() != frame.size()) return out;
  for (const SdlPainter::DrawnText& t : texts)
    out.push_back({t.text, MeasureText(t, frame.data(), probe.data(), w, h)});
  return out;
}

}  // namespace tt::contrast
