#include "activities/numbersense/PatternStatics.h"

#include <algorithm>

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

bool PatternStatics::LookAlike(std::string_view a, std::string_view b) {
  if (a == b) return true;
  for (const auto& group : lookAlikes) {
    const bool hasA = std::find(group.begin(), group.end(), a) != group.end();
    const bool hasB = std::find(group.begin(), group.end(), b) != group.end();
    if (hasA && hasB) return true;
  }
  return false;
}

int PatternStatics::DrawImage() {
  if (patternImagesList.empty()) return -1;
  int at = Random::Range(0, static_cast<int>(patternImagesList.size()));
  int picture = patternImagesList[static_cast<size_t>(at)];
  const auto& sprites = activity::Catalogue().objectSprites;
  auto nameOf = [&](int i) -> std::string_view {
    return i >= 0 && i < static_cast<int>(sprites.size()) && sprites[static_cast<size_t>(i)]
               ? std::string_view(sprites[static_cast<size_t>(i)]->name)
               : std::string_view();
  };
  const std::string_view drawn = nameOf(picture);
  std::erase_if(patternImagesList,
                [&](int i) { return i == picture || (!drawn.empty() && LookAlike(drawn, nameOf(i))); });
  return picture;
}

void PatternStatics::Reset() {
  patternPlayCount = 0;
  patternCount = 6;
  patternImagesList.clear();
  currentAnswer = 0;
}

}  // namespace tt
