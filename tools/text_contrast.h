#pragma once
// The contrast of a drawn text against its ground, measured from the frame's pixels
// with the glyph mask the painter recorded: the text's own colour against the
// median of the ground round its glyphs (WCAG's relative luminance).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlPainter.h"

namespace tt::contrast {

// WCAG asks 4.5:1 of text a child or a parent reads.
constexpr double kLeast = 4.5;

// Relative luminance of an sRGB colour (0..255 a channel).
double Luminance(int r, int g, int b);
double Ratio(double luminanceA, double luminanceB);

struct Measure {
  enum class Outcome {
    Measured,
    Faded,      // alpha below 1: transparent or fading in or out, not yet (or no longer) read
    OffScreen,  // no pixel of it on the screen (or in its clip)
    Covered,    // most of its glyphs show something else: a veil, a dialog, a piece over it
    Blank,      // too few glyph or ground pixels to measure (spaces, a sliver at the edge)
  } outcome = Outcome::Blank;
  double ratio = 0;
  uint32_t text = 0, ground = 0;  // 0xRRGGBB: the text's own colour, the median ground pixel
};

// frame: the frame as drawn, RGBA, top row first, w x h pixels; probe: the same
// frame drawn again with the painter probing texts (SdlPainter::ProbeTexts).
Measure MeasureText(const SdlPainter::DrawnText& t, const uint8_t* frame, const uint8_t* probe, int w, int h);

struct TextMeasure {
  std::string text;
  Measure measure;
};
// Every text of the frame the window has just drawn from list (its painter
// recording texts): the list is drawn once more with the texts probed, and the
// next Present draws afresh. The window's last frame is then the probe's.
std::vector<TextMeasure> MeasureFrameTexts(SdlBackend& window, const DrawList& list);

}  // namespace tt::contrast
