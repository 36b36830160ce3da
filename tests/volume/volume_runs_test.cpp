// Whole runs on logs of a size that no test of behaviour needs: a line of a
// hundred megabytes and a window of 200,000 calls. They have a ctest label of
// their own ("volume"), so that a quick run of the suite can leave them out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/programs.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

TEST(VolumeRun, AHundredMegabyteLineIsKeptWhole) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  const std::string head =
      CrLfLines({"01 Mar 10:00:00 + Incoming call: 9600/ARQ", "01 Mar 10:00:02 * 2:50/7, using Skiff"});
  const std::string tail =
      CrLfLines({"01 Mar 10:00:05 * # 2:50/7 [100/0] 00:00:05, avg 20 cps", "02 Mar 10:00:00 last"});
  const std::string longLine = "01 Mar 10:00:03 * Sysop: " + std::string(100 << 20, 'x') + "\r\n";
  WriteBytes(dir / "bt.log", head + longLine + tail);
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 3\r\nCUTLOG 1\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(ReadBytes(dir / "bt.log") == head + longLine + tail);  // no 100 MB diff on failure
  EXPECT_NE(ReadBytes(dir / "quilo1.out").find("2:50/7"), std::string::npos);
}

TEST(VolumeRun, TwoHundredThousandCallsOfFiftyThousandLinks) {
  SKIP_WITHOUT_FAKETIME();
  // Link n (0..49999) is 2:<n / 1000 + 1>/<n % 1000>; calls go round the links four times.
  constexpr int kCalls = 200000;
  constexpr int kLinks = 50000;
  ScratchDir dir;
  {
    std::ofstream log(dir / "bt.log", std::ios::binary);
    for (int i = 0; i < kCalls; ++i) {
      int link = i % kLinks;
      std::string address = "2:" + std::to_string(link / 1000 + 1) + "/" + std::to_string(link % 1000);
      log << "01 Mar 10:00:00 + Incoming call: 9600/ARQ\r\n01 Mar 10:00:01 * " << address
          << ", using Skiff\r\n01 Mar 10:00:02 * # " << address << " [100/0] 00:00:02, avg 50 cps\r\n";
    }
  }
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 3\r\n");
  fs::create_directory(dir / "tmp");
  RunResult result = RunQuiloIn(dir.path, {});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});

  // Summary: nine head lines, a row per link in address order, then the total row and four more.
  std::ifstream summary(dir / "quilo1.out", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(summary, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u + kLinks + 5u);
  const std::string kBar = "\xb3";
  EXPECT_EQ(lines[9], kBar + "   0   0   4   0" + kBar + "2:1/0                 " + kBar + "        400" + kBar +
                          "          0" + kBar + "00:00:08" + kBar + "50  " + kBar + "\r");
  EXPECT_EQ(lines[9 + kLinks - 1].substr(0, 40), kBar + "   0   0   4   0" + kBar + "2:50/999              ");
  EXPECT_EQ(lines[9 + kLinks + 1].substr(0, 29), kBar + "   0   0 .2M   0" + kBar + std::string(11, ' '));
  EXPECT_NE(lines[9 + kLinks + 1].find(kBar + " 20,000,000" + kBar), std::string::npos);
}

}  // namespace quilo
