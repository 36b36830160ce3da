#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quilo {

// The sources read top to bottom: a file includes files of its own layer and
// of the layers below it, never one above, and no headers include one another
// in a circle. These tests read the includes of every file under src/.

namespace {

// The folders of src/ from the top layer down; main.cpp stands above them all.
const std::vector<std::string> kLayerOrder = {"driver",  "reports",  "screen", "maintenance", "analysis",
                                              "history", "settings", "host",   "text"};

const std::filesystem::path kSources = QUILO_SOURCES;

// A file's name below src/, with forward slashes: "screen/browser/browser.cpp".
std::string NameBelowSources(const std::filesystem::path& file) {
  return file.lexically_relative(kSources).generic_string();
}

struct SourceFile {
  std::string name;                   ///< below src/
  std::vector<std::string> includes;  ///< the project files it includes, by their names below src/
};

std::vector<SourceFile> ReadSources() {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSources)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
    SourceFile file{NameBelowSources(entry.path()), {}};
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (std::regex_search(line, match, kInclude)) file.includes.push_back(match[1]);
    }
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return files;
}

// The layer of a file: its place in kLayerOrder (0 the top), -1 for a file
// directly in src/ (the entry point), kLayerOrder.size() for a folder without one.
int LayerOf(const std::string& name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos) return -1;
  const auto found = std::find(kLayerOrder.begin(), kLayerOrder.end(), name.substr(0, slash));
  return static_cast<int>(found - kLayerOrder.begin());
}

TEST(Layers, EveryFolderOfTheSourcesHasItsLayer) {
  for (const auto& entry : std::filesystem::directory_iterator(kSources)) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().filename().string();
    EXPECT_TRUE(std::find(kLayerOrder.begin(), kLayerOrder.end(), folder) != kLayerOrder.end())
        << "src/" << folder << "/ has no place in kLayerOrder of " << __FILE__;
  }
}

TEST(Layers, IncludesNameFilesOfTheSources) {
  for (const SourceFile& file : ReadSources()) {
    for (const std::string& included : file.includes) {
      EXPECT_TRUE(std::filesystem::is_regular_file(kSources / included))
          << "src/" << file.name << " includes \"" << included
          << "\", which is no file below src/ (a project file is named from src/)";
    }
  }
}

TEST(Layers, NoFileIncludesAFileOfALayerAboveItsOwn) {
  const std::vector<SourceFile> files = ReadSources();
  ASSERT_FALSE(files.empty());
  std::vector<std::string> upward;
  for (const SourceFile& file : files) {
    for (const std::string& included : file.includes) {
      if (LayerOf(included) < LayerOf(file.name)) upward.push_back("src/" + file.name + " includes " + included);
    }
  }
  EXPECT_TRUE(upward.empty()) << [&] {
    std::string list;
    for (const std::string& line : upward) list += line + "\n";
    return list;
  }();
}

// A circle of includes from `name` back to a file on the path, as the names joined by " -> ".
bool FindCircle(const std::map<std::string, std::vector<std::string>>& includes, const std::string& name,
                std::vector<std::string>& path, std::set<std::string>& done, std::string& circle) {
  if (const auto on = std::find(path.begin(), path.end(), name); on != path.end()) {
    for (auto at = on; at != path.end(); ++at) circle += *at + " -> ";
    circle += name;
    return true;
  }
  if (done.count(name) != 0) return false;
  path.push_back(name);
  if (const auto found = includes.find(name); found != includes.end()) {
    for (const std::string& included : found->second) {
      if (FindCircle(includes, included, path, done, circle)) return true;
    }
  }
  path.pop_back();
  done.insert(name);
  return false;
}

// A file's module: its name without the extension, so that a source and its header are one.
std::string ModuleOf(const std::string& name) { return name.substr(0, name.rfind('.')); }

TEST(Layers, NoHeadersIncludeOneAnotherInACircle) {
  std::map<std::string, std::vector<std::string>> includes;
  for (const SourceFile& file : ReadSources()) includes[file.name] = file.includes;
  std::set<std::string> done;
  for (const auto& [name, unused] : includes) {
    std::vector<std::string> path;
    std::string circle;
    ASSERT_FALSE(FindCircle(includes, name, path, done, circle)) << circle;
  }
}

// A source that includes a header whose module includes the source's own header
// ties the two together as if they were one: neither can be read without the other.
TEST(Layers, NoModulesIncludeOneAnotherInACircle) {
  std::map<std::string, std::vector<std::string>> includes;
  for (const SourceFile& file : ReadSources()) {
    std::vector<std::string>& modules = includes[ModuleOf(file.name)];
    for (const std::string& included : file.includes) {
      if (ModuleOf(included) != ModuleOf(file.name)) modules.push_back(ModuleOf(included));
    }
  }
  std::set<std::string> done;
  for (const auto& [name, unused] : includes) {
    std::vector<std::string> path;
    std::string circle;
    ASSERT_FALSE(FindCircle(includes, name, path, done, circle)) << circle;
  }
}

}  // namespace

}  // namespace quilo
