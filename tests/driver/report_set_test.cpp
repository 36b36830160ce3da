// The reports, ALLSTAT and the web site are one set: a night that fails on the
// way to any of them leaves the whole set of the night before, byte for byte,
// so that a sysop never posts reports of two different windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/call_lines.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

const std::string kLog = IncomingCallLines("01 Mar", "2:50/7", 1, 100) + IncomingCallLines("02 Mar", "2:50/8", 2, 200);

const char* const kSet[] = {"quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out",
                            "quilo5.out", "quilo6.out", "quilo7.out", "all.out"};

// Every regular file under the directory but the log, by its relative path, with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_regular_file() && !entry.is_symlink() && name != "bt.log") files[name] = ReadBytes(entry.path());
  }
  return files;
}

// A node whose set of the night before (1 March) is in place.
struct Node {
  Node() {
    WriteBytes(dir / "QUILO.CFG",
               "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nALLSTAT all.out\r\nHTMLSTAT www/index.html\r\n");
    WriteBytes(dir / "bt.log", kLog);
    fs::create_directory(dir / "www");
    RunResult lastNight = RunQuiloIn(dir.path, {"-q"}, "2026-03-01");
    EXPECT_EQ(lastNight.status, 0) << lastNight.err;
  }
  ScratchDir dir;
};

// Nothing of a fresh file is left beside the set: no name that begins with a dot.
void ExpectNoFreshFilesLeft(const fs::path& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

}  // namespace

TEST(ReportSet, ARunFailingAtAnyOutputLeavesLastNightsSet) {
  SKIP_WITHOUT_FAKETIME();
  {
    // Tonight's set differs from last night's in every file: the test can tell them apart.
    Node node;
    const auto lastNight = FilesOf(node.dir.path);
    ASSERT_EQ(RunQuiloIn(node.dir.path, {"-q"}, "2026-03-02").status, 0);
    const auto tonight = FilesOf(node.dir.path);
    for (const char* name : kSet) EXPECT_NE(tonight.at(name), lastNight.at(name)) << name;
    EXPECT_NE(tonight.at("www/index.html"), lastNight.at("www/index.html"));
  }
  struct Spoiler {
    const char* what;
    void (*spoil)(const fs::path& file);
  };
  const Spoiler kSpoilers[] = {
      {"a directory in its place",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       }},
      {"a full device",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink("/dev/full", file);
       }},
  };
  for (const auto& spoiler : kSpoilers) {
    for (const char* name : kSet) {
      SCOPED_TRACE(std::string(name) + ", " + spoiler.what);
      Node node;
      spoiler.spoil(node.dir / name);
      auto before = FilesOf(node.dir.path);
      RunResult result = RunQuiloIn(node.dir.path, {"-q"}, "2026-03-02");
      EXPECT_EQ(result.status, 255);
      EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
      EXPECT_EQ(FilesOf(node.dir.path), before);
      ExpectNoFreshFilesLeft(node.dir.path);
    }
  }
}

// The disk fills after every report was written, while the site or ALLSTAT is:
// not one report of tonight is put in place.
TEST(ReportSet, ADiskThatFillsAfterTheReportsLeavesLastNightsSet) {
  SKIP_WITHOUT_FAKETIME();
  Node node;
  const auto before = FilesOf(node.dir.path);
  std::size_t largestReport = 0;
  for (int n = 1; n <= 7; ++n)
    largestReport = std::max(largestReport, before.at("quilo" + std::to_string(n) + ".out").size());
  ASSERT_LT(largestReport + 1000, before.at("all.out").size());
  RunResult result = RunQuiloWithFileSizeLimit(node.dir.path, largestReport + 1000, "2026-03-02");
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
  EXPECT_EQ(FilesOf(node.dir.path), before);
  ExpectNoFreshFilesLeft(node.dir.path);
}

}  // namespace quilo
