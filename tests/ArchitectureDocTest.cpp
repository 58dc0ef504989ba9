// docs/ARCHITECTURE.md names files and folders of this repository in backticks; each of them must
// exist, so the map cannot drift from the code unnoticed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The backticked spans of `text` that read as a repository path: a slash in them and no space.
std::vector<std::string> PathsIn(const std::string& text) {
  std::vector<std::string> paths;
  for (size_t open = text.find('`'); open != std::string::npos;) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string span = text.substr(open + 1, close - open - 1);
    if (span.find('/') != std::string::npos && span.find(' ') == std::string::npos) paths.push_back(span);
    open = text.find('`', close + 1);
  }
  return paths;
}

TEST(ArchitectureDoc, EveryPathItNamesExists) {
  const std::filesystem::path root = std::filesystem::path(QM_SOURCE_ASSETS).parent_path();
  std::ifstream in(root / "docs" / "ARCHITECTURE.md");
  ASSERT_TRUE(in) << "docs/ARCHITECTURE.md not found";
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> paths = PathsIn(text.str());
  // The map names files across every layer; far fewer would mean the spans are no longer found.
  EXPECT_GE(paths.size(), 40u);
  for (const std::string& p : paths) EXPECT_TRUE(std::filesystem::exists(root / p)) << p << " is named but missing";
}

TEST(ArchitectureDoc, PathsAreReadFromBackticksOnly) {
  EXPECT_EQ(PathsIn("see `game/a.h` and `x y/z`, `Engine::Spawn`, game/b.h and `tests/` `open"),
            (std::vector<std::string>{"game/a.h", "tests/"}));
}

}  // namespace
