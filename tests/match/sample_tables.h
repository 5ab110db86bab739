#pragma once
// The match tests pin prices, rewards and chest sizes to the sample balancing tables of the data tests
// (tests/data/fixtures/Tables, tests/match/fixtures/Tables), not to the game's tuned tables, which the designers change.
#include <filesystem>
#include <string>

#include <unistd.h>

namespace matchtest {

// Lays the sample tables over a resources folder (a copy the test owns): the data tests' samples and
// the match tests' own (the treasure levels).
inline void OverlaySampleTables(const std::filesystem::path& res) {
  namespace fs = std::filesystem;
  const fs::path root(CARDGAME_SOURCE_DIR);
  for (const fs::path& sample : {root / "tests/data/fixtures/Tables", root / "tests/match/fixtures/Tables"})
    for (const auto& e : fs::directory_iterator(sample))
      if (e.is_regular_file())
        fs::copy_file(e.path(), res / "Tables" / e.path().filename(), fs::copy_options::overwrite_existing);
}

// A copy of the project's content with the sample tables, made once per test program and removed at exit.
inline const std::string& ContentWithSampleTables() {
  namespace fs = std::filesystem;
  struct Copy {
    fs::path dir;
    Copy() {
      dir = fs::temp_directory_path() / ("cardgame_match_content_" + std::to_string(::getpid()));
      fs::remove_all(dir);
      fs::copy(fs::path(CARDGAME_SOURCE_DIR) / "resources", dir, fs::copy_options::recursive);
      OverlaySampleTables(dir);
    }
    ~Copy() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  };
  static const Copy copy;
  static const std::string path = copy.dir.string();
  return path;
}

}  // namespace matchtest
