#pragma once
// The asset store: pictures, clips and fonts listed in the build's manifest.
// Sprites and clips are handles (stable pointers) with names; a backend hangs its
// own data (texture, decoded sound) on them.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace tt {

struct Sprite {
  std::string name;
  std::string file;           // absolute path, or empty for a made-up sprite
  int width = 0, height = 0;  // pixels
  float pixelsPerUnit = 108;
  Vec2 pivot{0.5f, 0.5f};
  mutable void* backendData = nullptr;
  // Listed but not here yet: a page brings the rest while the game starts.
  mutable bool pending = false;
  // Size in world units at scale 1.
  Vec2 size() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

struct AudioClip {
  std::string name;
  std::string file;
  float length = 0;  // seconds
  // Spoken words: at most one such clip sounds at a time, and the rest of the sound
  // drops under it (AudioSource). The catalogue marks them from the word table.
  mutable bool speech = false;
  // Music (the tunes the activities play); marked by the catalogue, like speech.
  mutable bool music = false;
  mutable void* backendData = nullptr;
  mutable bool pending = false;  // as a sprite's
};

struct Font {
  std::string name;
  std::string file;
};

class Assets {
 public:
  // Reads the manifest and checks that every file it lists exists inside its
  // folder, that each sound is Ogg Vorbis (its length is the sound's own) and each
  // picture the size listed (one that is not is drawn as nothing, with a line). On
  // failure returns false and sets error to one line naming the file or entry. An entry
  // marked "later" (the name of the part it comes with) may still be on its way:
  // it is pending until CheckArrived finds its file.
  static bool Load(const std::string& manifestPath, std::string* error);
  // Looks again for the files still pending.
  static void CheckArrived();
  // Nothing of this part (every part when empty) is pending.
  static bool Arrived(std::string_view part = {});
  // Some entries were pending at load: the files come while the game runs.
  static bool streamed();
  static bool loaded();
  static void Clear();
  static const std::string& root();
  static const std::string& manifestPath();
  // The path of a file the manifest names, inside the assets folder: false, with
  // one line, for an absolute name, a ".." or a link that leads out of it.
  static bool Resolve(const std::string& file, const std::string& what, std::string* path,
                      std::string* error);
  static const nlohmann::json& manifest();

  static const Sprite* GetSprite(std::string_view name);  // nullptr when unknown
  static const AudioClip* GetClip(std::string_view name);
  static const Font* GetFont(std::string_view name);
  static const std::vector<std::unique_ptr<Sprite>>& sprites();
  static const std::vector<std::unique_ptr<AudioClip>>& clips();

  // Made-up entries for tests.
  static const Sprite* AddSprite(std::string name, int w, int h, float ppu = 108);
  static const AudioClip* AddClip(std::string name, float length);
};

}  // namespace tt
