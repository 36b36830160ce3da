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
  EXPECT_EQ(DirectoryEntries(site), (std::vector<std::string>{"3-3-3.html", "notes.txt", "photos", "quilo-files.txt",
                                                              "quilo.css", "report-2.html", "report-4.html"}));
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
            (std::vector<std::string>{"3-3-3.html", "4-4-4.html", "notes.txt", "photos", "quilo-files.txt", "quilo.css",
                                      "report-2.html", "report-4.html"}));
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
}

}  // namespace quilo
