#include "activities/numbersense/PatternStatics.h"

#include "core/ActivityKit.h"
#include "narration/Data.h"
#include "platform/Random.h"

namespace tt {

std::array<int, 2> PatternStatics::GetTwoImages() {
  // A fresh pool for every question: all of the catalogue's objects.
  patternImagesList.clear();
  const int count = static_cast<int>(activity::Catalogue().objectSprites.size());
  for (int i = 0; i < count; ++i) patternImagesList.push_back(i);
  int first = DrawImage();
  int second = DrawImage();
  return {first, second};
}

int PatternStatics::DrawImage() {
  if (patternImagesList.empty()) return -1;
  int at = Random::Range(0, static_cast<int>(patternImagesList.size()));
  int picture = patternImagesList[static_cast<size_t>(at)];
  patternImagesList.erase(patternImagesList.begin() + at);
  return picture;
}

void PatternStatics::Reset() {
  patternPlayCount = 0;
  patternCount = 6;
  patternImagesList.clear();
  currentAnswer = 0;
}

}  // namespace tt
