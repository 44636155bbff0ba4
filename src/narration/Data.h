#pragma once
// The asset catalogue: the pictures and clips several scenes share, filled from
// the build's manifest at start-up and never changed afterwards.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"

namespace tt {

class Data {
 public:
  std::vector<const Sprite*> objectSprites = std::vector<const Sprite*>(56);
  // The objects that show one thing each: what is counted draws from these.
  std::vector<const Sprite*> countableSprites;
  std::vector<const Sprite*> backgroundSprites;
  std::vector<const AudioClip*> numberSounds = std::vector<const AudioClip*>(101);
  std::vector<const AudioClip*> appreciate = std::vector<const AudioClip*>(22);
  std::vector<const AudioClip*> encourage = std::vector<const AudioClip*>(4);
  const AudioClip* ascendingMusic = nullptr;
  const AudioClip* descendingMusic = nullptr;
  const AudioClip* countQuestion = nullptr;
  const AudioClip* compareQuestion = nullptr;
  const AudioClip* patternQuestion = nullptr;
  const AudioClip* addSubtractQuestion = nullptr;
  const AudioClip* ascendingQuestion = nullptr;
  const AudioClip* descendingQuestion = nullptr;
  const AudioClip* cheers = nullptr;
  std::vector<const AudioClip*> balloonPopClips;
  std::vector<const AudioClip*> gigglingClips;
  std::vector<const AudioClip*> fruitSplashClips;
  std::vector<const AudioClip*> rocketLaunchClips;
  const AudioClip* lesserThanSound = nullptr;
  const AudioClip* greaterThanSound = nullptr;
  const AudioClip* equalToSound = nullptr;
  const AudioClip* plusSound = nullptr;
  const AudioClip* minusSound = nullptr;
  const AudioClip* intoSound = nullptr;
  std::vector<const AudioClip*> instaClips;
  std::vector<const AudioClip*> correctClips;
  std::vector<const AudioClip*> wrongClips;
  std::vector<const AudioClip*> dialogDisplayClips;

  // Fills the catalogue from the loaded asset store's manifest and checks what the
  // game relies on, then reads the word table it names (Words). On a violation
  // returns false with one line naming the field, picture or file in error, and
  // leaves this catalogue untouched.
  bool LoadFromAssets(std::string* error);

  // The clip a field of the manifest's catalogue names ("countQuestion"), whichever
  // the field: how an activity's descriptor names its instruction clips, so that a
  // new one needs no field here. nullptr for a field that names no one clip.
  const AudioClip* Clip(std::string_view field) const;

  // The game's one catalogue.
  static Data& Main();

  // A picture list of the manifest's groups ("balloonSprites", ...), empty if absent.
  static std::vector<const Sprite*> SpriteGroup(const std::string& name);
  static std::vector<const AudioClip*> ClipGroup(const std::string& name);
  // One line naming the manifest and the list when the manifest's groups lack it,
  // it is empty or it names a picture or clip the manifest does not list; else empty.
  static std::string GroupProblem(const std::string& name);

 private:
  std::map<std::string, const AudioClip*, std::less<>> clipFields_;
};

}  // namespace tt
