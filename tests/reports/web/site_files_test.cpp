#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/call_lines.hpp"
#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "text/dates.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

RunResult Night(const ScratchDir& dir, const std::vector<std::string>& log, const std::string& today,
                const std::string& page = "www/index.html") {
  WriteBytes(dir / "bt.log", CrLfLines(log));
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 30\r\nHTMLSTAT " + page + "\r\n");
  return RunQuiloIn(dir.path, {}, today);
}

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Every file of the directory by name, with its inode and modification time:
// what a night did not write keeps both.
std::map<std::string, std::pair<ino_t, long long>> Files(const fs::path& dir) {
  std::map<std::string, std::pair<ino_t, long long>> files;
  for (const std::string& name : DirectoryEntries(dir)) {
    struct stat info = StatOf(dir / name);
    files[name] = {info.st_ino, static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
  }
  return files;
}

}  // namespace

TEST(SiteFiles, TheSysopsFilesInsideTheSiteStayAndANameOfTheSitesIsRefused) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  std::vector<std::string> log;
  AddCall(log, "01 Mar", 600, "2:5020/1");
  ASSERT_EQ(Night(dir, log, "2026-03-01").status, 0);
  const fs::path site = dir / "www" / "index";
  WriteBytes(site / "notes.txt", "mine");
  fs::create_directories(site / "photos");
  WriteBytes(site / "photos" / "a.jpg", "photo");

  // Night two: the link of night one is gone, its page goes; the sysop's files stay.
  log.clear();
  AddCall(log, "02 Mar", 600, "3:3/3");
  RunResult second = Night(dir, log, "2026-03-02");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(DirectoryEntries(site),
            (std::vector<std::string>{"3-3-3.html", "codes.html", "notes.txt", "photos", "quilo-files.txt", "quilo.css",
                                      "report-2.html", "report-4.html"}));
  EXPECT_EQ(ReadBytes(site / "notes.txt"), "mine");
  EXPECT_EQ(ReadBytes(site / "photos" / "a.jpg"), "photo");

  // Night three: a link whose page would take the name of a file of the sysop's.
  WriteBytes(site / "4-4-4.html", "my page");
  const std::string index = ReadBytes(dir / "www" / "index.html");
  const auto before = Files(site);
  AddCall(log, "03 Mar", 600, "4:4/4");
  RunResult third = Night(dir, log, "2026-03-03");
  EXPECT_EQ(third.status, 255);
  EXPECT_EQ(third.err,
            "Writing the web site (HTMLSTAT www/index.html): www/index/4-4-4.html is not a file of the site's, and "
            "the site has a page of that name: move it away\n");
  EXPECT_EQ(ReadBytes(dir / "www" / "index.html"), index);
  EXPECT_EQ(Files(site), before);
  fs::remove(site / "4-4-4.html");
  ASSERT_EQ(Night(dir, log, "2026-03-03").status, 0);
  EXPECT_EQ(DirectoryEntries(site),
            (std::vector<std::string>{"3-3-3.html", "4-4-4.html", "codes.html", "notes.txt", "photos",
                                      "quilo-files.txt", "quilo.css", "report-2.html", "report-4.html"}));
}

TEST(SiteFiles, PagesKeepTheirModeAndOwnerAndALinkedIndexStaysALink) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  WriteBytes(dir / "www" / "stats.html", "");
  ASSERT_EQ(chmod((dir / "www" / "stats.html").c_str(), 0640), 0);
  fs::create_symlink("www/stats.html", dir / "q.html");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "www" / "stats.html").c_str(), 1234, 2345), 0);
  }
  std::vector<std::string> log;
  AddCall(log, "01 Mar", 600, "2:5020/1");
  RunResult first = Night(dir, log, "2026-03-01", "q.html");
  ASSERT_EQ(first.status, 0) << first.err;
  // A new site takes the index page's mode and owner; its directory can be entered where the page can be read.
  const fs::path site = dir / "www" / "stats";
  EXPECT_EQ(StatOf(site).st_mode & 07777, 0750u);
  EXPECT_EQ(StatOf(site / "2-5020-1.html").st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(StatOf(site / "2-5020-1.html").st_uid, 1234u);
  }

  // The sysop makes the link's page private and the directory closed; night two changes that page.
  ASSERT_EQ(chmod((site / "2-5020-1.html").c_str(), 0600), 0);
  ASSERT_EQ(chmod(site.c_str(), 0700), 0);
  if (root) {
    ASSERT_EQ(chown((site / "2-5020-1.html").c_str(), 4321, 5432), 0);
  }
  AddCall(log, "02 Mar", 600, "2:5020/1");
  RunResult second = Night(dir, log, "2026-03-02", "q.html");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(ReadBytes(site / "2-5020-1.html").find("02 Mar 2026"), std::string::npos);
  EXPECT_EQ(StatOf(site / "2-5020-1.html").st_mode & 07777, 0600u);
  EXPECT_EQ(StatOf(site).st_mode & 07777, 0700u);
  EXPECT_EQ(StatOf(dir / "www" / "stats.html").st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(StatOf(site / "2-5020-1.html").st_uid, 4321u);
    EXPECT_EQ(StatOf(site / "2-5020-1.html").st_gid, 5432u);
    EXPECT_EQ(StatOf(dir / "www" / "stats.html").st_uid, 1234u);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "q.html"));
  EXPECT_NE(ReadBytes(dir / "q.html").find("href=\"stats/2-5020-1.html\""), std::string::npos);
}

TEST(SiteFiles, ANightWritesOnlyThePagesThatChangedAndAFullDiskLeavesTheOldSite) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "www");
  std::vector<std::string> log;
  // More calls of 2:5020/1 than its page holds: they go by month, February's page is closed.
  for (int minute = 0; minute < 120; ++minute) AddCall(log, "27 Feb", 600 + minute, "2:5020/1");
  for (int minute = 0; minute < 3; ++minute) AddCall(log, "27 Feb", 800 + minute, "2:5020/2");
  AddCall(log, "01 Mar", 600, "2:5020/1");
  ASSERT_EQ(Night(dir, log, "2026-03-01").status, 0);
  const fs::path site = dir / "www" / "index";
  const auto before = Files(site);

  // A day more, on which only 2:5020/1 called.
  AddCall(log, "02 Mar", 600, "2:5020/1");
  ASSERT_EQ(Night(dir, log, "2026-03-02").status, 0);
  const auto after = Files(site);
  std::vector<std::string> written;
  for (const auto& [name, file] : after) {
    if (before.count(name) == 0 || before.at(name) != file) written.push_back(name);
  }
  EXPECT_EQ(written,
            (std::vector<std::string>{"2-5020-1.html", "2-5020-1_m2026-03.html", "quilo-files.txt", "report-2.html"}));
  EXPECT_EQ(before.count("2-5020-1_m2026-02.html"), 1u);

  // A month's page that went from the disk is made again, though nothing of it changed.
  fs::remove(site / "2-5020-1_m2026-02.html");
  ASSERT_EQ(Night(dir, log, "2026-03-02").status, 0);
  EXPECT_TRUE(fs::exists(site / "2-5020-1_m2026-02.html"));

  // A day more that changes one page, on a disk too full for it: every file stays as it was.
  const std::string index = ReadBytes(dir / "www" / "index.html");
  const auto whole = Files(site);
  for (int minute = 0; minute < 800; ++minute) AddCall(log, "03 Mar", minute, "2:5020/2");
  WriteBytes(dir / "bt.log", CrLfLines(log));
  RunResult full = RunQuiloWithFileSizeLimit(dir.path, 60000, "2026-03-03");
  EXPECT_EQ(full.status, 255);
  EXPECT_EQ(Files(site), whole);
  EXPECT_EQ(ReadBytes(dir / "www" / "index.html"), index);
  EXPECT_EQ(DirectoryEntries(dir / "www"), (std::vector<std::string>{"index", "index.html"}));

  // A first night on that disk leaves no site at all, nor a directory of its own beside its place.
  ScratchDir first;
  fs::create_directory(first / "www");
  fs::copy_file(dir / "QUILO.CFG", first / "QUILO.CFG");
  WriteBytes(first / "bt.log", CrLfLines(log));
  EXPECT_EQ(RunQuiloWithFileSizeLimit(first.path, 60000, "2026-03-03").status, 255);
  EXPECT_EQ(DirectoryEntries(first / "www"), std::vector<std::string>{});
}

// A night's site on top of the nights before is, byte for byte, the site that
// the same log makes from nothing: over nights that add a day, change a day in
// the middle of the window and let a day with the only calls of a link leave it;
// the one made on one thread, the other on every core.
TEST(SiteFiles, ANightOnTopOfTheNightsBeforeWritesTheSiteThatANewOneWrites) {
  SKIP_WITHOUT_FAKETIME();
  // Days 0..129 up to 2026-03-02: 2:5020/1 calls, sends a file and has a busy dial every day (more
  // calls, files and failed calls than its page holds: they go by month), 2:5020/2 calls every
  // tenth day, 1:1/1 on the first night's first day alone.
  const CivilDate last{2026, 3, 2};
  auto dayLines = [](const CivilDate& date, int extra) {
    const std::string stamp = FormatDayStamp(date);
    std::vector<std::string> lines = {stamp + " 09:00:00 + Dialing node, 2:5020/1, -Unpublished-",
                                      stamp + " 09:00:30 : Busy"};
    const std::string bytes = std::to_string(1000 + date.day);
    for (const std::string& line :
         std::vector<std::string>{" 10:00:00 + Incoming call: 9600/ARQ", " 10:00:02 * 2:5020/1, using Skiff",
                                  " 10:00:03 * RECV: [NEWS.TXT] " + bytes + " OK: 00:01, " + bytes + " cps",
                                  " 10:00:05 * # 2:5020/1 [" + bytes + "/0] 00:00:05, avg 200 cps"}) {
      lines.push_back(stamp + line);
    }
    for (int minute = 0; minute < 2 + extra; ++minute) AddCall(lines, stamp, 660 + minute, "2:5020/1");
    if (date.day % 10 == 0) AddCall(lines, stamp, 720, "2:5020/2");
    if (date == AddDays(CivilDate{2026, 3, 2}, -127)) AddCall(lines, stamp, 780, "1:1/1");
    return lines;
  };
  auto logUpTo = [&](const CivilDate& end, const CivilDate& changed) {
    std::vector<std::string> log;
    for (CivilDate date = AddDays(last, -129); DaysFromCivil(date) <= DaysFromCivil(end); date = AddDays(date, 1)) {
      for (std::string& line : dayLines(date, date == changed ? 3 : 0)) log.push_back(std::move(line));
    }
    return log;
  };
  auto night = [](const ScratchDir& dir, const std::vector<std::string>& log, const CivilDate& today,
                  const std::string& more = "") {
    WriteBytes(dir / "bt.log", CrLfLines(log));
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nLANGUAGE ENG\r\nDAYS 125\r\nHTMLSTAT www/index.html\r\n" + more);
    const RunResult result = RunQuiloIn(dir.path, {}, FormatIsoDate(today));
    EXPECT_EQ(result.status, 0) << result.err;
  };
  auto bytesOf = [](const fs::path& www) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(www)) {
      if (entry.is_regular_file()) files[fs::relative(entry.path(), www).string()] = ReadBytes(entry.path());
    }
    return files;
  };
  ScratchDir kept;
  fs::create_directory(kept / "www");
  const CivilDate noChange{1970, 1, 1};
  struct NightCase {
    CivilDate end;      ///< the log's last day, the run's day
    CivilDate changed;  ///< a day of the window whose calls differ from the night before
  };
  const NightCase kNights[] = {{AddDays(last, -3), noChange},
                               {AddDays(last, -2), noChange},
                               {AddDays(last, -1), AddDays(last, -60)},
                               {last, AddDays(last, -60)}};
  std::map<std::string, std::pair<ino_t, long long>> first;
  for (const NightCase& each : kNights) {
    SCOPED_TRACE(FormatIsoDate(each.end));
    const std::vector<std::string> log = logUpTo(each.end, each.changed);
    night(kept, log, each.end);
    ScratchDir anew;
    fs::create_directory(anew / "www");
    night(anew, log, each.end, "THREADS 1\r\n");
    auto keptFiles = bytesOf(kept / "www");
    const auto newFiles = bytesOf(anew / "www");
    // The list of the site's files names a page that went until the night after: a night that
    // ended before it was removed leaves no file that the next one takes for the sysop's.
    std::string& list = keptFiles["index/quilo-files.txt"];
    std::string listed;
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = list.find('\n', at) + 1;
      const std::string line = list.substr(at, end - at);
      if (line[0] == '#' || fs::exists(kept / "www" / "index" / line.substr(0, line.find_first_of("\t\n"))))
        listed += line;
      at = end;
    }
    list = listed;
    EXPECT_EQ(keptFiles.size(), newFiles.size());
    for (const auto& [name, bytes] : newFiles) {
      const auto found = keptFiles.find(name);
      EXPECT_TRUE(found != keptFiles.end() && found->second == bytes) << name;
    }
    if (first.empty()) first = Files(kept / "www" / "index");
  }
  // The night did keep what had not changed: a closed month's pages of calls, files and failed calls.
  const auto after = Files(kept / "www" / "index");
  for (const char* page : {"2-5020-1_m2025-12.html", "2-5020-1_f_m2025-12.html", "2-5020-1_n_m2025-12.html"}) {
    ASSERT_EQ(first.count(page), 1u) << page;
    EXPECT_EQ(after.at(page), first.at(page)) << page;
  }
  // The link whose only calls left the window has no page any more.
  EXPECT_EQ(after.count("1-1-1.html"), 0u);
  EXPECT_EQ(first.count("1-1-1.html"), 1u);
}

}  // namespace quilo
