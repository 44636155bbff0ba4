#include "core/NumberWords.h"

#include "narration/Words.h"

namespace tt {

namespace {

std::string Word(int n) { return Words::Text("number." + std::to_string(n)); }

std::string BelowHundred(int n) {
  const std::string own = Word(n);
  if (!Words::IsMissing(own) || n < 20 || n % 10 == 0) return own;
  return Words::Format("number.tens_units", {{"tens", Word(n / 10 * 10)}, {"units", Word(n % 10)}});
}

}  // namespace

std::string NumberInWords(int n) {
  if (n < 1 || n > 999) return std::to_string(n);
  if (n < 100) return BelowHundred(n);
  const std::string hundreds = Words::Format(
      "number.hundreds", {{"units", Word(n / 100)}, {"hundred", Words::Text("number.hundred")}});
  if (n % 100 == 0) return hundreds;
  return Words::Format(
      "number.hundreds_rest",
      {{"hundreds", hundreds}, {"and", Words::Text("number.and")}, {"rest", BelowHundred(n % 100)}});
}

int NumberFromWords(const std::string& words) {
  // Most languages begin a number with its hundreds as they stand alone: look there
  // first, then at every number.
  for (int h = 100; h <= 900; h += 100) {
    if (words.rfind(NumberInWords(h), 0) != 0) continue;
    for (int n = h; n < h + 100; ++n) {
      if (NumberInWords(n) == words) return n;
    }
  }
  for (int n = 1; n <= 999; ++n) {
    if (NumberInWords(n) == words) return n;
  }
  return 0;
}

}  // namespace tt
