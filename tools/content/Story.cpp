// Compiles the story sources (tools/content/story/LocNN.story) into the locations' story graphs
// (resources/LocTask/LocNN.graph.json). Any error in any source stops the whole run before a file is
// written, so the game never meets a half-made story; each graph is written to a temporary file and
// renamed into place.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StoryCompiler.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s STORY_DIR RESOURCES_DIR\n", argv[0]);
    return 2;
  }
  const fs::path src = argv[1], out = fs::path(argv[2]) / "LocTask";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(src))
    if (e.path().extension() == ".story") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, std::string>> graphs;  // name, text
  std::vector<storyc::Error> errors;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    storyc::Graph g;
    if (storyc::Compile(f.string(), text.str(), g, errors)) graphs.push_back({f.stem().string(), storyc::Write(g)});
  }
  for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
  if (!errors.empty()) {
    std::fprintf(stderr, "story: %zu error(s): no graph written\n", errors.size());
    return 1;
  }
  fs::create_directories(out);
  for (const auto& [name, text] : graphs) {
    const fs::path file = out / (name + ".graph.json"), tmp = out / (name + ".graph.json.tmp");
    {
      std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
      o << text;
      if (!o.flush()) {
        std::fprintf(stderr, "story: can't write %s\n", tmp.string().c_str());
        return 1;
      }
    }
    fs::rename(tmp, file);
  }
  std::printf("story: %zu graph(s) written under %s\n", graphs.size(), out.string().c_str());
  return 0;
}
