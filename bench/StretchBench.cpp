// What a picture whose size changes every frame (an opening zoom, a pulse) costs
// SDL's software renderer, drawn each of the ways the painter could draw it, and
// what the menu's fade costs over a whole 4K screen (SDL's fill, the painter's), and
// what a copy at its size costs blended (SDL's blit, the painter's). A 400x400 picture with soft
// edges grows on a 3840x2160 screen around 800x800 pixels (a card at 4K).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/sdl/SdlPainter.h"

namespace {

constexpr int kScreenW = 3840, kScreenH = 2160;
constexpr int kPicture = 400;  // the file's pixels
constexpr int kDrawn = 800;    // around this size on the screen
// Cached copies one step apart: 2^(1/4), about 19 %.
constexpr double kStep = 1.189207115;

SDL_Surface* Picture(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<Uint32*>(s->pixels);
  const double r = size * 0.45, c = size * 0.5;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double a = std::clamp(r - d + 0.5, 0.0, 1.0);
      Uint32 alpha = static_cast<Uint32>(std::lround(a * 255));
      px[y * (s->pitch / 4) + x] = alpha << 24 | (x * 255 / size) << 16 | 0x80 << 8 | (y * 255 / size);
    }
  }
  return s;
}

SDL_Surface* Stretched(SDL_Surface* from, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SoftStretchLinear(from, nullptr, s, nullptr);
  return s;
}

struct Screen {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ~Screen() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  SDL_Texture* Texture(SDL_Surface* s, SDL_ScaleMode mode) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, mode);
    return t;
  }
};

// The sizes of one zoom, a pixel apart on each side, around kDrawn.
int SizeAt(int64_t i) { return kDrawn - 24 + static_cast<int>(i % 48); }

void Draw(Screen& s, SDL_Texture* t, int size) {
  SDL_Rect dst{kScreenW / 2 - size / 2, kScreenH / 2 - size / 2, size, size};
  SDL_RenderCopy(s.r, t, nullptr, &dst);
}

// Today: SDL stretches the file's pixels to the drawn size every frame.
void BM_StretchFromFile(benchmark::State& state) {
  Screen s;
  SDL_Surface* pic = Picture(kPicture);
  SDL_Texture* t = s.Texture(pic, SDL_ScaleModeLinear);
  int64_t i = 0;
  for (auto _ : state) Draw(s, t, SizeAt(i++));
  SDL_DestroyTexture(t);
  SDL_FreeSurface(pic);
}
BENCHMARK(BM_StretchFromFile)->Unit(benchmark::kMillisecond);

// A copy at the step size at or above the drawn size, stretched the rest of the
// way (down by at most a step), linear or nearest.
void StepCopy(benchmark::State& state, SDL_ScaleMode mode) {
  Screen s;
  SDL_Surface* pic = Picture(kPicture);
  // The largest size drawn, rounded up to a step from the file's size.
  const double steps = std::ceil(std::log((kDrawn + 24.0) / kPicture) / std::log(kStep));
  const int step = static_cast<int>(std::ceil(kPicture * std::pow(kStep, steps)));
  SDL_Surface* copy = Stretched(pic, step, step);
  SDL_Texture* t = s.Texture(copy, mode);
  int64_t i = 0;
  for (auto _ : state) Draw(s, t, SizeAt(i++));
  state.counters["step_px"] = step;
  SDL_DestroyTexture(t);
  SDL_FreeSurface(copy);
  SDL_FreeSurface(pic);
}
void BM_StepCopyLinear(benchmark::State& state) { StepCopy(state, SDL_ScaleModeLinear); }
void BM_StepCopyNearest(benchmark::State& state) { StepCopy(state, SDL_ScaleModeNearest); }
BENCHMARK(BM_StepCopyLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepCopyNearest)->Unit(benchmark::kMillisecond);

// A copy at exactly the drawn size (a size quantised so that it is cached):
// a plain blended copy.
void BM_CopyAtDrawnSize(benchmark::State& state) {
  Screen s;
  SDL_Surface* pic = Picture(kPicture);
  SDL_Surface* copy = Stretched(pic, kDrawn, kDrawn);
  SDL_Texture* t = s.Texture(copy, SDL_ScaleModeLinear);
  for (auto _ : state) Draw(s, t, kDrawn);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(copy);
  SDL_FreeSurface(pic);
}
BENCHMARK(BM_CopyAtDrawnSize)->Unit(benchmark::kMillisecond);

// Making that copy: what a size not yet cached costs once.
void BM_MakeCopy(benchmark::State& state) {
  SDL_Surface* pic = Picture(kPicture);
  int64_t i = 0;
  for (auto _ : state) {
    int size = SizeAt(i++);
    SDL_Surface* copy = Stretched(pic, size, size);
    benchmark::DoNotOptimize(copy->pixels);
    SDL_FreeSurface(copy);
  }
  SDL_FreeSurface(pic);
}
BENCHMARK(BM_MakeCopy)->Unit(benchmark::kMillisecond);

// The menu's fade from white: a see-through picture of one colour over the whole
// screen, stretched from its file as it was, or filled.
void BM_FadeStretched(benchmark::State& state) {
  Screen s;
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(white, nullptr, 0xFFFFFFFF);
  SDL_Texture* t = s.Texture(white, SDL_ScaleModeLinear);
  SDL_SetTextureAlphaMod(t, 128);
  for (auto _ : state) SDL_RenderCopy(s.r, t, nullptr, nullptr);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(white);
}
BENCHMARK(BM_FadeStretched)->Unit(benchmark::kMillisecond);

void BM_FadeFilled(benchmark::State& state) {
  Screen s;
  SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(s.r, 255, 255, 255, 128);
  for (auto _ : state) SDL_RenderFillRect(s.r, nullptr);
}
BENCHMARK(BM_FadeFilled)->Unit(benchmark::kMillisecond);

// The same fill as the painter does it, to the same pixels.
void BM_FadeFilledByPainter(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    tt::SdlPainter::BlendFillRows(static_cast<uint8_t*>(s.surface->pixels), s.surface->pitch, kScreenW,
                                  kScreenH, 255, 255, 255, 128, false);
    benchmark::DoNotOptimize(s.surface->pixels);
  }
}
BENCHMARK(BM_FadeFilledByPainter)->Unit(benchmark::kMillisecond);

// A copy at its drawn size (the soft-edged picture at kDrawn) blended onto the
// screen: SDL's blit, which looks at every pixel, and the painter's by the copy's
// runs of opaque and clear pixels, to the same pixels.
void BM_CopyBlendedBySdl(benchmark::State& state) {
  Screen s;
  SDL_Surface* from = Picture(kPicture);
  SDL_Surface* copy = Stretched(from, kDrawn, kDrawn);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_Rect at{100, 100, kDrawn, kDrawn};
    SDL_BlitSurface(copy, nullptr, s.surface, &at);
  }
  SDL_FreeSurface(copy);
  SDL_FreeSurface(from);
}
BENCHMARK(BM_CopyBlendedBySdl)->Unit(benchmark::kMillisecond);

void BM_CopyBlendedByRuns(benchmark::State& state) {
  Screen s;
  SDL_Surface* from = Picture(kPicture);
  SDL_Surface* copy = Stretched(from, kDrawn, kDrawn);
  const tt::SdlPainter::AlphaRuns runs = tt::SdlPainter::RunsOf(copy);
  for (auto _ : state) {
    tt::SdlPainter::BlitRuns(copy, runs, s.surface, {100, 100, kDrawn, kDrawn}, {0, 0, kScreenW, kScreenH});
    benchmark::DoNotOptimize(s.surface->pixels);
  }
  SDL_FreeSurface(copy);
  SDL_FreeSurface(from);
}
BENCHMARK(BM_CopyBlendedByRuns)->Unit(benchmark::kMillisecond);

// A translucent panel (every pixel half see-through, as the grown-ups' screens'
// panels) the size of the screen, blended by SDL and by the painter.
SDL_Surface* Panel() {
  SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(p, nullptr, SDL_MapRGBA(p->format, 250, 240, 200, 170));
  return p;
}

void BM_PanelBlendedBySdl(benchmark::State& state) {
  Screen s;
  SDL_Surface* panel = Panel();
  SDL_SetSurfaceBlendMode(panel, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_Rect at{0, 0, kScreenW, kScreenH};
    SDL_BlitSurface(panel, nullptr, s.surface, &at);
  }
  SDL_FreeSurface(panel);
}
BENCHMARK(BM_PanelBlendedBySdl)->Unit(benchmark::kMillisecond);

void BM_PanelBlendedByRuns(benchmark::State& state) {
  Screen s;
  SDL_Surface* panel = Panel();
  const tt::SdlPainter::AlphaRuns runs = tt::SdlPainter::RunsOf(panel);
  for (auto _ : state) {
    tt::SdlPainter::BlitRuns(panel, runs, s.surface, {0, 0, kScreenW, kScreenH}, {0, 0, kScreenW, kScreenH});
    benchmark::DoNotOptimize(s.surface->pixels);
  }
  SDL_FreeSurface(panel);
}
BENCHMARK(BM_PanelBlendedByRuns)->Unit(benchmark::kMillisecond);

// The floor: one copy of the screen's pixels.
void BM_ScreenCopy(benchmark::State& state) {
  std::vector<Uint32> a(static_cast<size_t>(kScreenW) * kScreenH, 1), b(a.size());
  for (auto _ : state) {
    std::copy(a.begin(), a.end(), b.begin());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMillisecond);

}  // namespace
