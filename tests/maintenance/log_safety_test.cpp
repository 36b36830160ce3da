// The log's safety in real nights: overlapping runs, rotation, other writers,
// owners, unfinished lines and line ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/host_error.hpp"
#include "host/replace.hpp"
#include "maintenance/log_cutting.hpp"
#include "maintenance/log_maintenance.hpp"
#include "maintenance/log_sorting.hpp"
#include "maintenance/march_log.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace fs = std::filesystem;

namespace {

// The lines of 11..20 Mar: what CUTLOG 9 keeps on 20 Mar.
std::string KeptPart(const std::string& log) { return log.substr(log.find("11 Mar")); }

// Each piece keeps its line feed, so a different line end makes a different piece. Unfinished text
// at the end becomes the last piece: for "a\nb" the second search finds nothing, end is set to 2,
// the piece is "b" and start becomes 3, which ends the loop. An empty text gives no pieces.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

// Comparing counts ignores the order of lines but still shows a lost, doubled or torn one. That
// suits logs in which late lines may be carried over behind newer ones.
std::map<std::string, int> Counted(const std::string& text) {
  std::map<std::string, int> counts;
  for (const std::string& line : SplitLines(text)) ++counts[line];
  return counts;
}

// A mailer that opens the log, appends one line and closes it, until stopped.
struct PerLineWriter {
  fs::path log;
  std::atomic<bool> done{false};
  // Filled by the thread without a lock, so it may be read only after Stop has joined the thread.
  std::string written;
  std::thread thread;
  explicit PerLineWriter(fs::path path) : log(std::move(path)) {
    // Started in the body and not in the initialiser list, when done and written already exist.
    thread = std::thread([this] {
      for (int n = 1; !done; ++n) {
        std::string line = "20 Mar 12:00:00  BINKD appended " + std::to_string(n) + "\r\n";
        int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);  // no run started meanwhile inherits it
        // Only a line that was written completely is recorded. After a failed open or write the
        // number still moves on, so gaps in the numbering are no sign of a lost line.
        if (fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) written += line;
        if (fd >= 0) close(fd);
        usleep(200);
      }
    });
  }
  // To be called once: joining the same thread a second time throws.
  void Stop() {
    done = true;
    thread.join();
  }
};

}  // namespace

TEST(LogSafety, TwoRunsAtOnceKeepEveryLineOnce) {
  SKIP_WITHOUT_FAKETIME();
  // A cron run and a run by hand from another directory with a TEMP of its own, on one log.
  const std::string kLog = MarchLog(2000);
  std::mt19937 random(12);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    ScratchDir dir;
    for (const char* side : {"cron", "hand"}) {
      fs::create_directories(dir / side / "tmp");
      WriteBytes(dir / side / "QUILO.CFG",
                 "LOG " + (dir / "fido.log").string() + "\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 9\r\n");
    }
    WriteBytes(dir / "fido.log", kLog);
    PerLineWriter mailer(dir / "fido.log");
    BackgroundRun first = StartQuiloIn(dir / "cron", {}, "2026-03-20");
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
    BackgroundRun second = StartQuiloIn(dir / "hand", {}, "2026-03-20");
    RunResult one = FinishQuilo(first);
    RunResult two = FinishQuilo(second);
    mailer.Stop();
    // Its lines hold no call: the run warns so.
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(two.status, 1) << two.err;
    std::map<std::string, int> expected = Counted(KeptPart(kLog) + mailer.written);
    std::map<std::string, int> found = Counted(ReadBytes(dir / "fido.log"));
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(found == expected);
  }
}

// Calls MaintainLog directly, as the waiting time is set on the settings object and the date is
// passed in, so no false clock is needed.
TEST(LogSafety, ARunWaitsForTheLockAndThenNamesItsHolder) {
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  const std::string kLog = MarchLog(3);
  WriteBytes(dir / "fido.log", kLog);
  // A stuck earlier run: this process holds the lock on the log's directory.
  int held = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  MaintenanceSettings settings;
  settings.log = (dir / "fido.log").string();
  settings.temp = (dir / "tmp").string() + "/";
  settings.cutDays = 9;
  // Short enough for the test to give up quickly, yet the run has to wait before it fails.
  settings.lockWaitSeconds = 0.3;
  try {
    MaintainLog(settings, CivilDate{2026, 3, 20});
    ADD_FAILURE() << "the run went on without the lock";
  } catch (const HostError& error) {
    std::string text = error.what();
    EXPECT_NE(text.find(dir.path.string()), std::string::npos) << text;
    // The holder is this very process, so its own number must appear in the message, along with
    // the directory checked above.
    EXPECT_NE(text.find("process " + std::to_string(getpid())), std::string::npos) << text;
  }
  EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});

  // Once it is free, the run goes on.
  close(held);
  MaintainLog(settings, CivilDate{2026, 3, 20});
  EXPECT_EQ(ReadBytes(dir / "fido.log"), KeptPart(kLog));
}

TEST(LogSafety, ALogRotatedDuringTheRunIsNotOverwritten) {
  SKIP_WITHOUT_FAKETIME();
  // logrotate's default: the log is moved away and a new one created while the run works.
  const std::string kLog = MarchLog(20000);
  auto setUp = [&kLog](const ScratchDir& dir) {
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 9\r\n");
    WriteBytes(dir / "fido.log", kLog);
  };
  // A whole run first: the rotations fall anywhere in one, however long a run
  // takes on this machine now.
  std::chrono::milliseconds whole{};
  RunResult first = TimedWholeRun(setUp, "2026-03-20", whole);
  ASSERT_EQ(first.status, 1) << first.err;
  std::mt19937 random(7);
  int rotatedBefore = 0;
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    ScratchDir dir;
    setUp(dir);
    BackgroundRun run = StartQuiloIn(dir.path, {}, "2026-03-20");
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (whole.count() * 5 / 4 + 1)));
    fs::rename(dir / "fido.log", dir / "fido.log.1");
    const std::string kNew = "20 Mar 12:00:00  BINKD the new log's first line\r\n";
    WriteBytes(dir / "fido.log", kNew);
    RunResult result = FinishQuilo(run);
    // The new log's line is never lost; the rotated log is whole, or cut when the run
    // had put its new log in place before the rotation.
    std::string now = ReadBytes(dir / "fido.log");
    std::string rotated = ReadBytes(dir / "fido.log.1");
    EXPECT_EQ(now, kNew) << result.err;
    EXPECT_TRUE(rotated == kLog || rotated == KeptPart(kLog)) << rotated.size() << " bytes";
    if (result.status == 75) {  // busy: the next night cuts it
      EXPECT_NE(result.err.find("was moved or replaced during the run"), std::string::npos) << result.err;
      EXPECT_EQ(rotated, kLog);
      ++rotatedBefore;
    } else {
      // Its lines hold no call: the run warns so.
      EXPECT_EQ(result.status, 1) << result.err;
    }
  }
  RecordProperty("refused", rotatedBefore);
}

TEST(LogSafety, AWriterThatKeepsTheLogOpenLeavesItUncut) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 0\r\nCUTLOG 9\r\n");
  const std::string kLog = MarchLog(50);
  WriteBytes(dir / "fido.log", kLog);
  // A daemon mailer: the log stays open with O_APPEND and gets a line now and
  // then until the test ends it. It says through a pipe that it holds the log,
  // and the run starts only then, however slowly a loaded machine lets it get there.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t daemon = fork();
  ASSERT_GE(daemon, 0);
  if (daemon == 0) {
    close(ready[0]);
    int fd = open((dir / "fido.log").c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || write(ready[1], "r", 1) != 1) _exit(1);
    for (int n = 0;; ++n) {
      std::string line = "20 Mar 12:00:00  BINKD daemon line " + std::to_string(n) + "\r\n";
      if (write(fd, line.data(), line.size()) < 0) break;
      usleep(20000);
    }
    _exit(0);
  }
  close(ready[1]);
  char said = 0;
  ASSERT_EQ(read(ready[0], &said, 1), 1);
  close(ready[0]);
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  kill(daemon, SIGKILL);
  waitpid(daemon, nullptr, 0);
  EXPECT_EQ(result.status, 75);  // busy: a later run cuts it once the writer lets go
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("Process " + std::to_string(daemon) + " ("), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the log was not cut"), std::string::npos) << result.err;
  std::string log = ReadBytes(dir / "fido.log");
  EXPECT_TRUE(log.starts_with(kLog));  // uncut, with the daemon's lines after it
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(LogSafety, PerLineWritersAreNotHoldersAndNoAppendIsTornOrLost) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 9\r\n");
  const std::string kLog = MarchLog(5000);
  WriteBytes(dir / "fido.log", kLog);
  std::vector<std::unique_ptr<PerLineWriter>> mailers;
  for (int i = 0; i < 3; ++i) mailers.push_back(std::make_unique<PerLineWriter>(dir / "fido.log"));
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  std::string appended;
  for (auto& mailer : mailers) {
    mailer->Stop();
    appended += mailer->written;
  }
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_TRUE(Counted(ReadBytes(dir / "fido.log")) == Counted(KeptPart(kLog) + appended));
}

// A mailer process that opens the log, writes one line in two writes a moment
// apart and closes it, line after line, until the file "stop" exists beside the
// log: the writer that the switch must not tear. Its lines are
// "20 Mar 12:00:00  MAILER<id> line <n>", and it notes their count in "mailer<id>".
struct TwoWriteMailer {
  fs::path dir;
  int id;
  pid_t pid = -1;
  TwoWriteMailer(const fs::path& directory, int number) : dir(directory), id(number) {
    const std::string log = (dir / "fido.log").string(), stop = (dir / "stop").string();
    const std::string count = (dir / ("mailer" + std::to_string(id))).string();
    pid = fork();
    if (pid != 0) return;
    int n = 0;
    while (access(stop.c_str(), F_OK) != 0) {
      char line[64];
      const char* head = "20 Mar 12:00:00  MAILER";
      char* end = std::copy(head, head + std::strlen(head), line);
      // Each number within its own part of the line, so that what follows it fits too.
      end = std::to_chars(end, line + 40, id).ptr;
      end = std::copy_n(" line ", 6, end);
      end = std::to_chars(end, line + 56, n + 1).ptr;
      end = std::copy_n("\r\n", 2, end);
      const std::size_t half = 20, size = static_cast<std::size_t>(end - line);
      int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0 || write(fd, line, half) != static_cast<ssize_t>(half)) _exit(1);
      usleep(300);
      if (write(fd, line + half, size - half) != static_cast<ssize_t>(size - half)) _exit(1);
      close(fd);
      ++n;
      usleep(200);
    }
    int fd = open(count.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    _exit(fd >= 0 && write(fd, &n, sizeof n) == sizeof n ? 0 : 1);
  }
  // The lines it wrote, once every mailer has been told to stop.
  std::string Written() {
    waitpid(pid, nullptr, 0);
    std::string count = ReadBytes(dir / ("mailer" + std::to_string(id)));
    int n = -1;
    if (count.size() == sizeof n) std::memcpy(&n, count.data(), sizeof n);
    std::string lines;
    for (int i = 1; i <= n; ++i) {
      lines += "20 Mar 12:00:00  MAILER" + std::to_string(id) + " line " + std::to_string(i) + "\r\n";
    }
    return lines;
  }
};

TEST(LogSafety, MailersThatWriteALineInTwoWritesKeepEveryLineWhole) {
  SKIP_WITHOUT_FAKETIME();
  const std::string kLog = MarchLog(3000);
  for (int trial = 0; trial < 6; ++trial) {
    SCOPED_TRACE(trial);
    ScratchDir dir;
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 0\r\nCUTLOG 9\r\n");
    WriteBytes(dir / "fido.log", kLog);
    // One of them: two would tear each other's lines.
    TwoWriteMailer mailer(dir.path, 1);
    ASSERT_GT(mailer.pid, 0);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    WriteBytes(dir / "stop", "");
    const std::string appended = mailer.Written();
    EXPECT_EQ(result.status, 0) << result.err;
    std::string log = ReadBytes(dir / "fido.log");
    const std::map<std::string, int> found = Counted(log), expected = Counted(KeptPart(kLog) + appended);
    std::string odd;  // the lines that differ, for the failure's message
    for (const auto& [line, n] : found) {
      if (expected.count(line) == 0 || expected.at(line) != n) odd += std::to_string(n) + "x " + line;
    }
    for (const auto& [line, n] : expected) {
      if (found.count(line) == 0) odd += "missing " + line;
    }
    EXPECT_TRUE(found == expected) << odd;
  }
}

TEST(LogSafety, AnUnfinishedLastLineIsCarriedOverAsItStands) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  for (const char* config : {"CUTLOG 9\r\n", "ARCLOG 9\r\nARC ZIP\r\nARCFILE old.zip\r\n"}) {
    SCOPED_TRACE(config);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG fido.log\r\nTEMP tmp\r\nDAYS 1\r\n") + config);
    fs::create_directory(dir / "tmp");
    const std::string kLog = MarchLog(2);
    WriteBytes(dir / "fido.log", kLog + "01 Mar 11:59:59 * partial li");
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    // Its lines hold no call: the run warns so.
    EXPECT_EQ(result.status, 1) << result.err;
    // The mailer finishes its line after the run.
    int fd = open((dir / "fido.log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ne finished\r\n", 13), 13);
    close(fd);
    EXPECT_EQ(ReadBytes(dir / "fido.log"), KeptPart(kLog) + "01 Mar 11:59:59 * partial line finished\r\n");
  }
}

// A mailer process in the middle of a line: it holds the log open with the
// line's beginning written, and writes the rest when `Finish` is called.
struct HalfWrittenLine {
  pid_t pid = -1;
  int go = -1;
  HalfWrittenLine(const std::string& log, const std::string& beginning, const std::string& rest) {
    int ready[2], start[2];
    if (pipe(ready) != 0 || pipe(start) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(start[1]);
      int fd = open(log.c_str(), O_WRONLY | O_APPEND);
      char byte = 0;
      if (fd < 0 || write(fd, beginning.data(), beginning.size()) < 0 || write(ready[1], &byte, 1) != 1 ||
          read(start[0], &byte, 1) != 1 || write(fd, rest.data(), rest.size()) < 0) {
        _exit(1);
      }
      _exit(0);
    }
    close(ready[1]);
    close(start[0]);
    char byte = 0;
    if (pid < 0 || read(ready[0], &byte, 1) != 1) pid = -1;
    close(ready[0]);
    go = start[1];
  }
  bool Finish() {
    char byte = 0;
    int status = -1;
    bool told = write(go, &byte, 1) == 1;
    close(go);
    return told && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

void AppendByName(const std::string& log, const std::string& bytes) {
  int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

TEST(LogSafety, ALineFinishedAfterTheRenameEndsUpWhole) {
  // The moment between the rename and the carrying over of late bytes: a line
  // begun in the old log is finished after the rename by a writer that opens
  // the log by its name, by one whose open descriptor this run cannot see, and
  // by a mailer process that holds the old log open while another writer adds
  // a whole line to the new log between its two writes; a line carried over
  // waits for one that a mailer process is writing in two into the new log; and
  // a mailer process that opened the old log before the rename and is slow to
  // write its line (a loaded machine) still has it carried over.
  const std::string kBeginning = "20 Mar 11:59:59 * partial li";
  const std::string kRest = "ne finished\r\n";
  const std::string kNext = "20 Mar 12:00:00 * the next line\r\n";
  enum class Writer { kByName, kUnseen, kOtherProcess, kIntoTheNewLog, kSlowAfterOpening };
  struct SwitchCase {
    const char* name;
    Writer writer;
    std::string after;  // what the new log has after the kept lines
  };
  const SwitchCase kCases[] = {
      {"open-write-close writer", Writer::kByName, kBeginning + kRest},
      {"keep-open writer of this process", Writer::kUnseen, kBeginning + kRest},
      {"mailer process between its two writes", Writer::kOtherProcess, kNext + kBeginning + kRest},
      {"mailer process writing the new log", Writer::kIntoTheNewLog, kBeginning + kRest + kNext},
      {"mailer process slow to write after opening", Writer::kSlowAfterOpening, kNext},
  };
  for (const SwitchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string log = (dir / "fido.log").string();
    const std::string kLog = MarchLog(2);
    WriteBytes(log, kLog);
    int kept = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(kept, 0);
    std::optional<HalfWrittenLine> mailer;
    if (c.writer == Writer::kOtherProcess) {
      mailer.emplace(log, kBeginning, kRest);
      ASSERT_GT(mailer->pid, 0);
    } else if (c.writer == Writer::kSlowAfterOpening) {
      mailer.emplace(log, "", kNext);  // open, with nothing written yet
      ASSERT_GT(mailer->pid, 0);
    } else if (c.writer != Writer::kIntoTheNewLog) {
      ASSERT_EQ(write(kept, kBeginning.data(), kBeginning.size()), static_cast<ssize_t>(kBeginning.size()));
    }
    SortedLog sorted = SortLogLines(log, CivilDate{2026, 3, 20}, 9, (dir / "new.log").string(), nullptr);
    bool replaced = false;
    PlacedLog placed = PlaceNewLog(*sorted.log, sorted.taken, sorted.fresh, replaced);
    EXPECT_TRUE(replaced);
    switch (c.writer) {
      case Writer::kByName: AppendByName(log, kRest); break;
      case Writer::kUnseen:
        ASSERT_EQ(write(kept, kRest.data(), kRest.size()), static_cast<ssize_t>(kRest.size()));
        break;
      case Writer::kOtherProcess:
        AppendByName(log, kNext);
        ASSERT_TRUE(mailer->Finish());
        break;
      case Writer::kIntoTheNewLog: {
        ASSERT_EQ(write(kept, kNext.data(), kNext.size()), static_cast<ssize_t>(kNext.size()));
        mailer.emplace(log, kBeginning, kRest);
        ASSERT_GT(mailer->pid, 0);
        std::thread carrying([&] { CarryOverLateLines(*sorted.log, placed); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the carrying waits for the line's end
        EXPECT_TRUE(mailer->Finish());
        carrying.join();
        break;
      }
      case Writer::kSlowAfterOpening: {
        // Its line comes after the old log has been quiet for longer than the
        // carrying waits for appends under way: as long as the mailer holds the
        // old log open, a line may still come through it.
        std::thread carrying([&] { CarryOverLateLines(*sorted.log, placed); });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_TRUE(mailer->Finish());
        carrying.join();
        break;
      }
    }
    if (c.writer != Writer::kIntoTheNewLog && c.writer != Writer::kSlowAfterOpening) {
      CarryOverLateLines(*sorted.log, placed);
    }
    close(kept);
    EXPECT_EQ(ReadBytes(log), KeptPart(kLog) + c.after);
  }
}

TEST(LogSafety, ANightWithNothingToRemoveLeavesTheLogFileAsItIs) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  // The lines of 11..20 Mar on 20 Mar: CUTLOG 9 and ARCLOG 9 keep them all. The
  // log keeps its file, so a mailer that holds it open is no reason to stop.
  struct QuietNight {
    const char* config;
    bool keepOpenMailer;
  };
  const QuietNight kCases[] = {
      {"CUTLOG 9\r\n", false},
      {"ARCLOG 9\r\nARC ZIP\r\nARCFILE old.zip\r\n", false},
      {"CUTLOG 9\r\nARCLOG 9\r\nARC ZIP\r\nARCFILE old.zip\r\n", true},
  };
  for (const QuietNight& c : kCases) {
    SCOPED_TRACE(std::string(c.config) + (c.keepOpenMailer ? " with a keep-open mailer" : ""));
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG fido.log\r\nTEMP tmp\r\nDAYS 0\r\n") + c.config);
    fs::create_directory(dir / "tmp");
    const std::string kLog = KeptPart(MarchLog(3)) + "20 Mar 11:59:59 * an unfinished li";
    WriteBytes(dir / "fido.log", kLog);
    struct stat before {};
    ASSERT_EQ(stat((dir / "fido.log").c_str(), &before), 0);
    std::optional<HalfWrittenLine> mailer;  // holding the log open all through the run, writing nothing
    if (c.keepOpenMailer) {
      mailer.emplace((dir / "fido.log").string(), "", "");
      ASSERT_GT(mailer->pid, 0);
    }
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    if (mailer) {
      EXPECT_TRUE(mailer->Finish());
    }
    EXPECT_EQ(result.status, 0) << result.err;
    struct stat after {};
    ASSERT_EQ(stat((dir / "fido.log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog);
    EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir / "old.zip"));
  }
}

TEST(LogSafety, LineEndsPassThroughAsTheyAre) {
  SKIP_WITHOUT_FAKETIME();
  // LF, as Linux mailers write, CR LF, and a mix: no line changes a byte.
  const std::string kOld = "09 Mar 10:00 old LF\n10 Mar 10:00 old CR LF\r\n\n";
  const std::string kKept = "11 Mar 10:00 kept LF\n\n12 Mar 10:00 kept CR LF\r\n20 Mar 10:00 today LF\n";
  SKIP_WITHOUT_PROGRAM("zip", "zip");
  SKIP_WITHOUT_PROGRAM("unzip", "unzip");
  for (const char* config : {"CUTLOG 9\r\n", "ARCLOG 9\r\nARC ZIP\r\nARCFILE old.zip\r\n"}) {
    SCOPED_TRACE(config);
    ScratchDir dir;
    WriteBytes(dir / "QUILO.CFG", std::string("LOG fido.log\r\nTEMP tmp\r\nDAYS 1\r\n") + config);
    fs::create_directory(dir / "tmp");
    WriteBytes(dir / "fido.log", kOld + kKept);
    RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
    // Its lines hold no call: the run warns so.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(ReadBytes(dir / "fido.log"), kKept);
    if (config[0] == 'A') {
      std::string command = "cd '" + dir.path.string() + "' && unzip -p old.zip > archived.txt";
      ASSERT_EQ(std::system(command.c_str()), 0);
      EXPECT_EQ(ReadBytes(dir / "archived.txt"), kOld);
    }
  }
}

// The user may write the log through its group but cannot give a new file to user 1234. A
// replacement would silently change the owner, so the run has to refuse.
TEST(LogSafety, ARunThatCannotKeepTheOwnerLeavesTheLogAlone) {
  SKIP_WITHOUT_FAKETIME();
  // The mailer's log, 0664 in a directory the statistics user may write, run as that user.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set the scene and switch to user 65534";
  SKIP_WITHOUT_PROGRAM("setpriv", "util-linux");
  ScratchDir dir;
  fs::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nTEMP tmp\r\nDAYS 1\r\nCUTLOG 9\r\n");
  const std::string kLog = MarchLog(20);
  WriteBytes(dir / "fido.log", kLog);
  ASSERT_EQ(chown((dir / "fido.log").c_str(), 1234, 65534), 0);
  ASSERT_EQ(chmod((dir / "fido.log").c_str(), 0664), 0);
  // With both directories open to everyone, creating files cannot be what fails; only the owner is
  // left as the reason.
  for (const fs::path& writable : {dir.path, dir / "tmp"}) ASSERT_EQ(chmod(writable.c_str(), 0777), 0);
  if (const std::string why = CannotRunQuiloAs(dir.path, "65534"); !why.empty()) GTEST_SKIP() << why;
  RunResult result = RunQuiloAs(dir.path, "65534", {}, "2026-03-20");
  EXPECT_EQ(result.status, 255) << result.out;
  EXPECT_NE(result.err.find("cannot get the owner, group, mode and ACL"), std::string::npos) << result.err;
  // The cause goes to the error output, while the advice on what to do is printed with the normal
  // output.
  EXPECT_NE(result.out.find("for writers; run as the mailer's user or root"), std::string::npos) << result.out;
  EXPECT_EQ(ReadBytes(dir / "fido.log"), kLog);
  struct stat info {};
  ASSERT_EQ(stat((dir / "fido.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(DirectoryEntries(dir / "tmp"), std::vector<std::string>{});
}

TEST(LogSafety, TheNewLogKeepsTheLogsAcl) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  WriteBytes(dir / "QUILO.CFG", "LOG fido.log\r\nDAYS 1\r\nCUTLOG 9\r\n");
  const std::string kLog = MarchLog(2);
  WriteBytes(dir / "fido.log", kLog);
  ASSERT_EQ(chmod((dir / "fido.log").c_str(), 0664), 0);
  // user::rw- user:1234:rw- group::r-- mask::rw- other::r--, in the kernel's form.
  auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &tag, 2);
    std::memcpy(bytes.data() + 2, &perm, 2);
    std::memcpy(bytes.data() + 4, &id, 4);
    return bytes;
  };
  const std::uint32_t kNone = 0xffffffff;
  const std::string kAcl = std::string("\x02\0\0\0", 4) + entry(0x01, 6, kNone) + entry(0x02, 6, 1234) +
                           entry(0x04, 4, kNone) + entry(0x10, 6, kNone) + entry(0x20, 4, kNone);
  if (setxattr((dir / "fido.log").c_str(), "system.posix_acl_access", kAcl.data(), kAcl.size(), 0) != 0) {
    GTEST_SKIP() << "the scratch directory's filesystem takes no ACL";
  }
  RunResult result = RunQuiloIn(dir.path, {}, "2026-03-20");
  // Its lines hold no call: the run warns so.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(ReadBytes(dir / "fido.log"), KeptPart(kLog));
  std::string acl(256, '\0');
  ssize_t size = getxattr((dir / "fido.log").c_str(), "system.posix_acl_access", acl.data(), acl.size());
  ASSERT_GT(size, 0) << "the new log has no ACL";
  acl.resize(static_cast<std::size_t>(size));
  EXPECT_EQ(acl, kAcl);
}

// Does in a fixed order what the rotation trials reach only by chance, so the refusal is tested on
// every run.
TEST(LogSafety, TheReplacementRefusesALogWhoseNameMovedOn) {
  // The moment the random trials aim at: the log is rotated after it was read.
  ScratchDir dir;
  const std::string kLog = MarchLog(3);
  const std::string log = (dir / "fido.log").string();
  WriteBytes(log, kLog);
  SortedLog sorted = SortLogLines(log, CivilDate{2026, 3, 20}, 9, (dir / "new.log").string(), nullptr);
  // The new log is complete before the rotation, so the later refusal can only come from the moved
  // name.
  EXPECT_EQ(ReadBytes(dir / "new.log"), KeptPart(kLog));
  fs::rename(log, dir / "fido.log.1");
  const std::string kNew = "20 Mar 12:00:00  BINKD the new log's first line\r\n";
  WriteBytes(log, kNew);
  bool replaced = false;
  EXPECT_THROW(PutNewLogInPlace(sorted, replaced), HostError);
  // Set by reference, so even after an exception the caller knows whether the name already points
  // to the new log; here it must not.
  EXPECT_FALSE(replaced);
  EXPECT_EQ(ReadBytes(log), kNew);
  EXPECT_EQ(ReadBytes(dir / "fido.log.1"), kLog);
}

}  // namespace quilo
