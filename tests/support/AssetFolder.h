#pragma once
// A folder of its own for a test's manifest: the build's assets linked in (hard
// links, so every file is inside the folder as the game requires, at no copy's
// cost), the real manifest to change, and room for the test's own files beside.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace tt::test {

// Links the build's assets into dir (made if need be) and returns their manifest,
// its file names relative to dir.
inline nlohmann::json LinkAssetsInto(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path real = TT_ASSET_DIR;
  fs::create_directories(dir);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(real)) {
    const fs::path rel = fs::relative(e.path(), real);
    if (*rel.begin() == ".work") continue;  // the pipeline's own scratch
    if (e.is_directory()) {
      fs::create_directories(dir / rel);
      continue;
    }
    // The manifest and the word table are rewritten by tests: copies, so the
    // build's own stay as they are.
    std::error_code ec;
    if (rel.has_parent_path()) fs::create_hard_link(e.path(), dir / rel, ec);
    if (!rel.has_parent_path() || ec)
      fs::copy_file(e.path(), dir / rel, fs::copy_options::overwrite_existing);
  }
  std::ifstream in(real / "manifest.json");
  return nlohmann::json::parse(in);
}

class AssetFolder {
 public:
  explicit AssetFolder(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("tt-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir_);
    manifest = LinkAssetsInto(dir_);
  }
  ~AssetFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path operator/(const std::string& file) const { return dir_ / file; }
  // Writes manifest (as changed) into the folder; its path.
  std::string Write() const { return Write(manifest); }
  std::string Write(const nlohmann::json& m) const {
    std::ofstream(dir_ / "manifest.json") << m.dump();
    return (dir_ / "manifest.json").string();
  }
  // Puts bytes in a file's place; a linked file is unlinked first, never written through.
  void Replace(const std::string& file, const std::string& bytes) const {
    std::filesystem::remove(dir_ / file);
    std::filesystem::create_directories((dir_ / file).parent_path());
    std::ofstream(dir_ / file, std::ios::binary) << bytes;
  }

  nlohmann::json manifest;  // the build's, file names relative to the folder

 private:
  std::filesystem::path dir_;
};

}  // namespace tt::test
