#include "platform/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/Log.h"

namespace tt {

namespace {
struct Store {
  std::string root, manifestPath;
  nlohmann::json manifest = nlohmann::json::object();
  std::vector<std::unique_ptr<Sprite>> sprites;
  std::vector<std::unique_ptr<AudioClip>> clips;
  std::vector<std::unique_ptr<Font>> fonts;
  std::unordered_map<std::string, const Sprite*> spriteByName;
  std::unordered_map<std::string, const AudioClip*> clipByName;
  std::unordered_map<std::string, const Font*> fontByName;
  struct Later {
    std::string part;
    bool* pending;
    std::string file;
    Sprite* sprite = nullptr;  // what to check once it is here
    AudioClip* clip = nullptr;
  };
  std::vector<Later> later;
  bool streamed = false;
  bool loaded = false;
};
Store& S() {
  static Store s;
  return s;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The part an entry comes with when it may come later, else empty.
std::string LaterPart(const nlohmann::json& entry) {
  auto it = entry.find("later");
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

namespace fs = std::filesystem;

// Whether path is root or inside it; both canonical.
bool Inside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// Where a manifest's file name leads, kept inside the assets folder: no absolute
// name, no "..", no link out of it. A hostile manifest must not make the game open
// /etc/hostname, and a damaged one must not find some other build's files.
class Resolver {
 public:
  explicit Resolver(const std::string& root) {
    std::error_code ec;
    root_ = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) root_ = fs::path(root).lexically_normal();
    if (root_.has_parent_path() && root_.filename().empty()) root_ = root_.parent_path();  // "assets/"
  }
  // folder: a second folder the file may link into (the system's fonts), or empty.
  bool Resolve(const std::string& file, const std::string& what, std::string& path, std::string* error,
               const fs::path& folder = {}) {
    const fs::path name(file);
    bool upward = false;
    for (const fs::path& part : name) upward = upward || part == "..";
    if (file.empty() || name.is_absolute() || upward) {
      *error = "asset manifest: '" + what + "' names " + (file.empty() ? "no file" : "'" + file + "'") +
               ", which is not inside the assets folder " + root_.string();
      return false;
    }
    path = (root_ / name).string();
    // Links are followed only where there are any: a file that is no link in a
    // folder already checked costs one lstat.
    std::error_code ec;
    const fs::path parent = (root_ / name).parent_path();
    auto known = folders_.find(parent.string());
    if (known == folders_.end()) {
      fs::path real = fs::weakly_canonical(parent, ec);
      known = folders_.emplace(parent.string(), ec ? parent : real).first;
    }
    fs::path real = known->second / name.filename();
    if (fs::is_symlink(real, ec)) real = fs::weakly_canonical(real, ec);
    if (!Inside(real, root_) && (folder.empty() || !Inside(real, folder))) {
      *error = "asset manifest: '" + what + "' names " + path + ", which leads out of the assets folder to " +
               real.string();
      return false;
    }
    return true;
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
  std::unordered_map<std::string, fs::path> folders_;
};

// The folder a font may link into: the Debian package links the system's Andika
// rather than carrying second copies.
fs::path LinkedFontFolder() {
#ifdef TT_SYSTEM_FONT_DIR
  std::error_code ec;
  fs::path real = fs::weakly_canonical(TT_SYSTEM_FONT_DIR, ec);
  return ec ? fs::path(TT_SYSTEM_FONT_DIR) : real;
#else
  return {};
#endif
}

bool CheckFile(Resolver& files, const nlohmann::json& entry, const std::string& what, std::string& path,
               std::string* error, const fs::path& linkFolder = {}) {
  if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
    *error = "asset manifest: entry '" + what + "' has no file";
    return false;
  }
  if (!files.Resolve(entry["file"].get<std::string>(), what, path, error, linkFolder)) return false;
  if (!LaterPart(entry).empty()) return true;
  if (!IsFile(path)) {
    *error = "missing asset file: " + path + " (for '" + what + "')";
    return false;
  }
  return true;
}

// The first bytes of a file, as many as it has up to n.
std::string Head(const std::string& path, size_t n) {
  std::string bytes(n, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(in ? n : static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The most a picture of ours is across: the backgrounds are under a thousand pixels.
constexpr uint32_t kMaxPicture = 4096;

// A picture whose header says another size than the manifest is not read: a
// 20000x20000 one in a background's place would take gigabytes to decode. The
// sprite keeps its size, loses its file, and is drawn as nothing.
void CheckPicture(Sprite& s) {
  const std::string head = Head(s.file, 24);
  const auto* b = reinterpret_cast<const unsigned char*>(head.data());
  std::string why;
  if (head.size() < 24 || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 ||
      std::memcmp(b + 12, "IHDR", 4) != 0) {
    why = "is not a PNG picture";
  } else {
    const uint32_t w = BigEndian32(b + 16), h = BigEndian32(b + 20);
    if (w != static_cast<uint32_t>(s.width) || h != static_cast<uint32_t>(s.height) || w > kMaxPicture ||
        h > kMaxPicture) {
      why = "is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the manifest says " +
            std::to_string(s.width) + "x" + std::to_string(s.height);
      if (w > kMaxPicture || h > kMaxPicture) why += " (at most " + std::to_string(kMaxPicture) + " a side)";
    }
  }
  if (why.empty()) return;
  LogError("picture " + s.file + " " + why + ": not shown");
  s.file.clear();
}

// The length of an Ogg Vorbis or Ogg Opus sound (the browser's) from its headers:
// the last page's sample position, less Opus's pre-skip, over the rate (Opus counts
// at 48 kHz whatever it was made from). Negative when the file is neither.
double OggSeconds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char first[64] = {};
  if (!in.read(first, sizeof first)) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(first);
  // The first page holds the identification packet alone.
  const int segments = p[26];
  const int at = 27 + segments;
  if (std::memcmp(p, "OggS", 4) != 0 || at + 16 > static_cast<int>(sizeof first)) return -1;
  uint32_t rate = 0, skip = 0;
  if (std::memcmp(p + at, "\x01vorbis", 7) == 0) {
    rate = uint32_t{p[at + 12]} | (uint32_t{p[at + 13]} << 8) | (uint32_t{p[at + 14]} << 16) |
           (uint32_t{p[at + 15]} << 24);
  } else if (std::memcmp(p + at, "OpusHead", 8) == 0) {
    rate = 48000;
    skip = uint32_t{p[at + 10]} | (uint32_t{p[at + 11]} << 8);
  }
  if (rate == 0) return -1;
  // The last page begins within its largest size (27 + 255 + 255 * 255 bytes) of the end.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff from = std::max<std::streamoff>(0, size - 65307);
  std::string tail(static_cast<size_t>(size - from), '\0');
  in.seekg(from);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return -1;
  for (size_t i = tail.size() >= 14 ? tail.size() - 14 : 0;; --i) {
    if (tail.compare(i, 4, "OggS") == 0) {
      const auto* g = reinterpret_cast<const unsigned char*>(tail.data() + i + 6);
      uint64_t granule = 0;
      for (int k = 7; k >= 0; --k) granule = (granule << 8) | g[k];
      // -1: a page where no packet ends; an earlier one says.
      if (granule != ~uint64_t{0}) return static_cast<double>(granule > skip ? granule - skip : 0) / rate;
    }
    if (i == 0) break;
  }
  return -1;
}

// The longest sound of ours lasts a few seconds; a minute is already none of them.
constexpr double kMaxClipSeconds = 60;

// A clip's length is the sound's own: a manifest's length that is far from it (600 s,
// say, that an activity would wait out) gives one line, and the sound's wins.
bool CheckClip(AudioClip& c, std::string* error) {
  const double seconds = OggSeconds(c.file);
  if (seconds < 0) {
    *error = "unreadable sound: " + c.file + " (for '" + c.name + "'): not Ogg Vorbis or Opus";
    return false;
  }
  if (seconds > kMaxClipSeconds) {
    *error = "sound " + c.file + " (for '" + c.name + "') lasts " + std::to_string(seconds) +
             " s, longer than any of the game's (" + std::to_string(static_cast<int>(kMaxClipSeconds)) +
             " s)";
    return false;
  }
  if (std::abs(seconds - c.length) > 0.05) {
    LogError("asset manifest: clip '" + c.name + "' is listed as " + std::to_string(c.length) + " s, " +
             c.file + " lasts " + std::to_string(seconds) + " s; using " + std::to_string(seconds) + " s");
  }
  c.length = static_cast<float>(seconds);
  return true;
}
}  // namespace

namespace {

// How deep the JSON text nests, brackets inside strings aside; stops counting past
// limit. A manifest is three deep; a hostile one a million deep would overflow the
// stack when its values are copied.
int NestingDepth(const std::string& text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool Assets::Load(const std::string& manifestPath, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  std::ifstream in(manifestPath, std::ios::binary);
  if (!in) {
    *error = "missing asset manifest: " + manifestPath;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr int kMaxDepth = 16;
  if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
    *error = "unreadable asset manifest: " + manifestPath + " (nested deeper than " +
             std::to_string(kMaxDepth) + " levels)";
    return false;
  }
  nlohmann::json m;
  try {
    m = nlohmann::json::parse(text);
  } catch (const std::exception&) {
    *error = "unreadable asset manifest: " + manifestPath;
    return false;
  }
  if (!m.is_object()) {
    *error = "unreadable asset manifest: " + manifestPath;
    return false;
  }
  Store fresh;
  Resolver files(std::filesystem::path(manifestPath).parent_path().string());
  fresh.root = files.root().string();
  fresh.manifestPath = manifestPath;
  try {
    const nlohmann::json sprites = m.value("sprites", nlohmann::json::object());
    for (auto& [name, e] : sprites.items()) {
      std::string path;
      if (!CheckFile(files, e, name, path, error)) return false;
      auto s = std::make_unique<Sprite>();
      s->name = name;
      s->file = path;
      s->width = e.value("w", 0);
      s->height = e.value("h", 0);
      s->pixelsPerUnit = e.value("ppu", 108.f);
      if (s->width <= 0 || s->height <= 0 || s->pixelsPerUnit <= 0) {
        *error = "asset manifest: sprite '" + name + "' has no size";
        return false;
      }
      if (std::string part = LaterPart(e); !part.empty() && !IsFile(path)) {
        s->pending = true;
        fresh.later.push_back({part, &s->pending, path, s.get()});
      } else {
        CheckPicture(*s);
      }
      fresh.spriteByName[name] = s.get();
      fresh.sprites.push_back(std::move(s));
    }
    const nlohmann::json clips = m.value("clips", nlohmann::json::object());
    for (auto& [name, e] : clips.items()) {
      std::string path;
      if (!CheckFile(files, e, name, path, error)) return false;
      auto c = std::make_unique<AudioClip>();
      c->name = name;
      c->file = path;
      c->length = e.value("length", 0.f);
      if (!(c->length > 0) || !std::isfinite(c->length)) {
        *error = "asset manifest: clip '" + name + "' has no length";
        return false;
      }
      if (std::string part = LaterPart(e); !part.empty() && !IsFile(path)) {
        c->pending = true;
        fresh.later.push_back({part, &c->pending, path, nullptr, c.get()});
      } else if (!CheckClip(*c, error)) {
        return false;
      }
      fresh.clipByName[name] = c.get();
      fresh.clips.push_back(std::move(c));
    }
    const nlohmann::json fonts = m.value("fonts", nlohmann::json::object());
    for (auto& [name, e] : fonts.items()) {
      std::string path;
      if (!CheckFile(files, e, name, path, error, LinkedFontFolder())) return false;
      auto f = std::make_unique<Font>();
      f->name = name;
      f->file = path;
      fresh.fontByName[name] = f.get();
      fresh.fonts.push_back(std::move(f));
    }
  } catch (const std::exception&) {
    *error = "unreadable asset manifest: " + manifestPath;
    return false;
  }
  fresh.streamed = !fresh.later.empty();
  fresh.manifest = std::move(m);
  fresh.loaded = true;
  S() = std::move(fresh);
  return true;
}

void Assets::CheckArrived() {
  auto& later = S().later;
  std::erase_if(later, [](const Store::Later& l) {
    if (!IsFile(l.file)) return false;
    *l.pending = false;
    if (l.sprite) CheckPicture(*l.sprite);
    std::string error;
    // A sound that came broken is not played: as good as a made-up clip.
    if (l.clip && !CheckClip(*l.clip, &error)) {
      LogError(error);
      l.clip->file.clear();
    }
    return true;
  });
}

bool Assets::Arrived(std::string_view part) {
  for (const Store::Later& l : S().later) {
    if (part.empty() || l.part == part) return false;
  }
  return true;
}

bool Assets::streamed() { return S().streamed; }
bool Assets::loaded() { return S().loaded; }
void Assets::Clear() { S() = Store{}; }
const std::string& Assets::root() { return S().root; }
const std::string& Assets::manifestPath() { return S().manifestPath; }

bool Assets::Resolve(const std::string& file, const std::string& what, std::string* path,
                     std::string* error) {
  return Resolver(S().root).Resolve(file, what, *path, error);
}
const nlohmann::json& Assets::manifest() { return S().manifest; }

const Sprite* Assets::GetSprite(std::string_view name) {
  auto it = S().spriteByName.find(std::string(name));
  return it == S().spriteByName.end() ? nullptr : it->second;
}
const AudioClip* Assets::GetClip(std::string_view name) {
  auto it = S().clipByName.find(std::string(name));
  return it == S().clipByName.end() ? nullptr : it->second;
}
const Font* Assets::GetFont(std::string_view name) {
  auto it = S().fontByName.find(std::string(name));
  return it == S().fontByName.end() ? nullptr : it->second;
}
const std::vector<std::unique_ptr<Sprite>>& Assets::sprites() { return S().sprites; }
const std::vector<std::unique_ptr<AudioClip>>& Assets::clips() { return S().clips; }

const Sprite* Assets::AddSprite(std::string name, int w, int h, float ppu) {
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->width = w;
  s->height = h;
  s->pixelsPerUnit = ppu;
  const Sprite* raw = s.get();
  S().spriteByName[name] = raw;
  S().sprites.push_back(std::move(s));
  return raw;
}

const AudioClip* Assets::AddClip(std::string name, float length) {
  auto c = std::make_unique<AudioClip>();
  c->name = name;
  c->length = length;
  const AudioClip* raw = c.get();
  S().clipByName[name] = raw;
  S().clips.push_back(std::move(c));
  return raw;
}

}  // namespace tt
