#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"
#include "text/dates.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(QUILO_FIXTURES) / "reports";

const std::vector<std::string> kOutputs = {"allstat.out", "quilo1.out", "quilo2.out", "quilo3.out", "quilo4.out",
                                           "quilo5.out",  "quilo6.out", "quilo7.out"};

// The fixture's calls once for each day from `first` on, every line stamped with its day.
std::string DaysOfCalls(const CivilDate& first, int days) {
  const std::string fixture = ReadBytes(kFixtures / "english" / "english.log");
  std::string log;
  for (int k = 0; k < days; ++k) {
    const std::string stamp = FormatDayStamp(AddDays(first, k));
    for (std::size_t at = 0; at < fixture.size();) {
      std::size_t end = fixture.find('\n', at);
      std::string line = fixture.substr(at, end - at + 1);
      at = end + 1;
      if (line.size() > 6 && line[2] == ' ') line.replace(0, 6, stamp);
      log += line;
    }
  }
  return log;
}

std::string Config(const std::string& more) {
  return "LOG bt.log\r\nLANGUAGE ENG\r\nALLSTAT allstat.out\r\nHTMLSTAT quilo.html\r\n" + more;
}

void ExpectSameOutputs(const fs::path& written, const fs::path& expected) {
  for (std::string name : kOutputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(written / name), ReadBytes(expected / name));
  }
}

}  // namespace

TEST(HistoryRun, TheReportsOfTheStoreAreThoseOfTheLog) {
  SKIP_WITHOUT_FAKETIME();
  // The fixture's last call is still open and its last line unfinished.
  std::string log = ReadBytes(kFixtures / "english" / "english.log");
  log += "02 Mar 23:59:59  Recv";
  ScratchDir plain;
  WriteBytes(plain / "bt.log", log);
  WriteBytes(plain / "QUILO.CFG", Config("DAYS 2\r\n"));
  ASSERT_EQ(RunQuiloIn(plain.path, {}).status, 0);
  ScratchDir dir;
  WriteBytes(dir / "bt.log", log);
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nHISTORY quilo.db\r\n"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameOutputs(dir.path, plain.path);
    EXPECT_EQ(ReadBytes(dir / "quilo.html"), ReadBytes(plain / "quilo.html"));
  }
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

TEST(HistoryRun, NightsOfCuttingGiveTheReportsOfTheUncutLog) {
  SKIP_WITHOUT_FAKETIME();
  const CivilDate first{2026, 2, 24};
  constexpr int kNights = 8;
  ScratchDir whole;
  WriteBytes(whole / "bt.log", DaysOfCalls(first, kNights));
  WriteBytes(whole / "QUILO.CFG", Config("DAYS 8\r\nCUTLOG 0\r\n"));
  const std::string lastDay = FormatIsoDate(AddDays(first, kNights - 1));
  RunResult uncut = RunQuiloIn(whole.path, {}, lastDay);
  ASSERT_EQ(uncut.status, 0) << uncut.err;

  ScratchDir nightly;
  for (int night = 0; night < kNights; ++night) {
    SCOPED_TRACE(night);
    // The mailer writes the day, and the night's run cuts the log to the last two days.
    std::string log = ReadBytes(nightly / "bt.log");
    WriteBytes(nightly / "bt.log", log + DaysOfCalls(AddDays(first, night), 1));
    WriteBytes(nightly / "QUILO.CFG", Config("DAYS 8\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
    RunResult result = RunQuiloIn(nightly.path, {}, FormatIsoDate(AddDays(first, night)));
    ASSERT_EQ(result.status, 0) << result.err;
  }
  EXPECT_EQ(ReadBytes(nightly / "bt.log"), DaysOfCalls(AddDays(first, kNights - 2), 2));
  ExpectSameOutputs(nightly.path, whole.path);
  EXPECT_EQ(ReadBytes(nightly / "quilo.html"), ReadBytes(whole / "quilo.html"));
}

TEST(HistoryRun, AStoreThatCannotBeUsedStopsTheRunBeforeTheLogIsTouched) {
  SKIP_WITHOUT_FAKETIME();
  const std::string log = DaysOfCalls(CivilDate{2026, 2, 20}, 11);
  struct BadStore {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const BadStore kStores[] = {
      {"not a SQLite file", "a text file, not a store\r\n", "file is not a database"},
      {"damaged", std::string("SQLite format 3", 16) + std::string(200, 'x'), "file is not a database"},
  };
  for (const auto& c : kStores) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteBytes(dir / "bt.log", log);
    WriteBytes(dir / "quilo.db", c.bytes);
    WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
    RunResult result = RunQuiloIn(dir.path, {});
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, std::string("History store: quilo.db (") + c.reason + ")\n");
    EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
    EXPECT_FALSE(fs::exists(dir / "quilo1.out"));
  }

  // The store cannot grow (on a full disk SQLite says "database or disk is full").
  ScratchDir dir;
  WriteBytes(dir / "bt.log", log);
  WriteBytes(dir / "QUILO.CFG", Config("DAYS 2\r\nCUTLOG 1\r\nHISTORY quilo.db\r\n"));
  RunResult result = RunQuiloWithFileSizeLimit(dir.path, 16384);
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "History store: quilo.db (disk I/O error: File too large)\n");
  EXPECT_EQ(ReadBytes(dir / "bt.log"), log);
}

TEST(HistoryRun, OffOrEmptyKeepsNoStore) {
  SKIP_WITHOUT_FAKETIME();
  for (const char* line : {"HISTORY OFF\r\n", "HISTORY\r\n", "history  off \r\n"}) {
    SCOPED_TRACE(line);
    ScratchDir dir;
    fs::copy_file(kFixtures / "english" / "english.log", dir / "bt.log");
    WriteBytes(dir / "QUILO.CFG", Config(std::string("DAYS 2\r\n") + line));
    RunResult result = RunQuiloIn(dir.path, {});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSameOutputs(dir.path, kFixtures / "english");
    EXPECT_FALSE(fs::exists(dir / "OFF"));
    EXPECT_FALSE(fs::exists(dir / "off"));
  }
}
