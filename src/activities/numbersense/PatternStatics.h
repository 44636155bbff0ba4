#pragma once
// The pattern table and what the pattern questions carry from one to the next:
// how many were begun, the pictures not drawn yet, the picture of the gap.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tt {

struct PatternStatics {
  static inline int patternPlayCount = 0;
  static inline int patternCount = 6;
  // Six digits each: 1 the first picture, 2 the second.
  static inline const std::array<std::string, 6> patterns{"121212", "112211", "111222",
                                                          "122122", "112112", "121121"};
  static inline std::vector<int> patternImagesList;
  static inline int currentAnswer = 0;

  // Pictures a child would take for one another; a question shows at most one of
  // each group.
  static inline const std::array<std::array<std::string_view, 3>, 7> lookAlikes{{
      {"bear", "teddy_bear", "panda"},
      {"cake", "cupcake", ""},
      {"mouse", "rabbit", ""},
      {"orange", "lemon", ""},
      {"car", "bus", ""},
      {"cookie", "donut", ""},
      {"ice_cream", "lollipop", ""},
  }};
  static bool LookAlike(std::string_view a, std::string_view b);

  // Two different picture indices of the catalogue's objects; the others stay in
  // patternImagesList for the options. -1 where the catalogue has too few.
  static std::array<int, 2> GetTwoImages();
  // One more picture index from patternImagesList, removed from it with its
  // look-alikes; -1 when empty.
  static int DrawImage();

  // Back to the values of a fresh launch (tests).
  static void Reset();
};

}  // namespace tt
