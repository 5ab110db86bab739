/*
 * Gives each ScratchDir its own folder under the system temp directory; a level passes through
 * JSON and the save envelope before Write puts it on disk, at a path relative to that folder.
 */
#pragma once
// A scratch project folder for the level checker's tests, removed afterwards, and level files in the
// envelope the game stores them in.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "data/local/LocalSaveData.h"
#include "field/records/LevelData.h"

namespace fieldtest {

class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, the counter separates instances
    // within one.
    path_ = std::filesystem::temp_directory_path() /
            ("cardgame_checker_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form reports failure without throwing; an exception leaving a destructor
    // would end the process.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, perhaps while the original is in use.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

  void Write(const std::string& rel, const std::string& text) const {
    const auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void WriteLevel(const std::string& rel, GameWrapData level) const {
    std::string text, error;
    LocalSaveData::Wrap(level.ToJson(), 0, false, false, text, error);
    Write(rel, text);
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string SourcePath(const std::string& rel) { return std::string(CARDGAME_SOURCE_DIR) + "/" + rel; }

}  // namespace fieldtest
