#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/programs.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A tmux server of the test's own (its socket inside the scratch directory,
// no configuration read) with one window, 80x25 unless told otherwise.
struct TmuxWindow {
  explicit TmuxWindow(const std::filesystem::path& socketDir)
      : prefix("env -u TMUX TMUX_TMPDIR=" + Quoted(socketDir.string()) + " tmux -L quilo-test-" +
               std::to_string(getpid()) + " -f /dev/null") {}
  ~TmuxWindow() { std::system((prefix + " kill-server >/dev/null 2>&1").c_str()); }

  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    return std::system((prefix + " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                        " -s quilo " + Quoted(command))
                           .c_str()) == 0;
  }

  void Resize(int columns, int rows) {
    std::system(
        (prefix + " resize-window -t quilo -x " + std::to_string(columns) + " -y " + std::to_string(rows)).c_str());
  }

  void Kill() { std::system((prefix + " kill-session -t quilo").c_str()); }

  // A format of the pane (tmux's own variables), such as whether it is in keypad cursor mode.
  std::string Format(const std::string& format) {
    std::string text;
    FILE* pipe = popen((prefix + " display-message -p -t quilo " + Quoted(format) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char chunk[256];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
    pclose(pipe);
    return text;
  }

  void Send(const std::string& keys) { std::system((prefix + " send-keys -t quilo " + keys).c_str()); }

  std::string Capture() {
    std::string text;
    FILE* pipe = popen((prefix + " capture-pane -p -t quilo 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
    pclose(pipe);
    return text;
  }

  // Polls the window until it shows every one of the texts (a screen may be
  // captured while the terminal is still drawing it); false when it has not
  // after a generous while.
  bool WaitFor(std::initializer_list<std::string> utf8) {
    for (int i = 0; i < 600; ++i) {
      screen = Capture();
      bool all = true;
      for (const std::string& text : utf8) all = all && screen.find(text) != std::string::npos;
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The rows of the last capture, from 1.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows(1);
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
      rows.push_back(screen.substr(start, end - start));
    }
    return rows;
  }

  std::string prefix;
  std::string screen;  // the last capture
};

bool WaitForFile(const std::filesystem::path& file) {
  for (int i = 0; i < 600 && !std::filesystem::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::filesystem::exists(file);
}

const char* const kLog[] = {
    "02 Mar 00:50:42 : Dialing node, 21:7630/9623.0, -Unpublished-",
    "02 Mar 00:51:01 + Outgoing call: 21:7630/9623.0",
    "02 Mar 00:51:02 * Establishing EMSI session",
    "02 Mar 00:51:03 * Sysop: Mark Norton, Unlisted",
    "02 Mar 00:51:05 * 21:7630/9623.0@othernet, using Skiff 2.51/386",
    "02 Mar 00:51:05 * Protocol: xHydra,",
    "02 Mar 00:51:36 * RECV: [367C29A8.sa3] 16908 OK: 00:31, 545 cps",
    "02 Mar 00:56:49 : # 21:7630/9623.0 [546903/34035] 00:05:47, avg 1674 cps",
    "02 Mar 10:22:09 + Incoming call: 28800/ARQ/V34/LAPM/V42BIS",
    "02 Mar 10:22:12 * Establishing EMSI session",
    "02 Mar 10:22:14 * Sysop: Rita Archer, 7-812-555-4567",
    "02 Mar 10:22:14 * 1:5410/9518, using Cobbler 0.1",
    "02 Mar 10:22:14 * Protocol: Hydra,",
    "02 Mar 10:22:14 * Session is password protected",
    "02 Mar 10:22:26 + SEND: [D77FAECB.pkt] 21881 OK: 0:00:12, 1681 cps",
    "02 Mar 10:22:27 * # 1:5410/9518@othernet [2217/24503] 00:00:15, avg 57454 cps",
};

}  // namespace

TEST(CallBrowserRun, OperatorBrowsesTheCallsInATerminal) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 1\r\nCUTLOG 0\r\nARCLOG 0\r\n");
  WriteBytes(dir / "bt.log", CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));

  TmuxWindow window(dir.path);
  ASSERT_TRUE(window.Start("cd " + Quoted(dir.path.string()) + " && LANG=C.UTF-8 " +
                           FakedClockAssignments("@2026-03-02 12:00:00") + " " + Quoted(QUILO_BINARY) +
                           " /V; echo $? >status.part; mv status.part status"));

  ASSERT_TRUE(window.WaitFor({
      "ESC - выход, ENTER - просмотр, курсорные клавиши",
      "│00:51-00:56│!oh· 21:7630/9623.0        │    546,903│     34,035│00:05:47│1674 │",
      "│10:22-10:22│ ih· 1:5410/9518@othernet  │      2,217│     24,503│00:00:15│9999 │",
      "> Quilo 1.403",
  })) << window.screen;

  // The second call's own log lines in the viewer.
  window.Send("Down Enter");
  ASSERT_TRUE(window.WaitFor({
      "02 Mar 10:22:09 + Incoming call: 28800/ARQ/V34/LAPM/V42BIS",
      "02 Mar 10:22:27 * # 1:5410/9518@othernet [2217/24503] 00:00:15, avg 57454 cps",
  })) << window.screen;
  EXPECT_EQ(window.screen.find("21:7630/9623.0"), std::string::npos) << window.screen;

  // Esc goes back to the list, Esc once more leaves it and the run goes on.
  window.Send("Escape");
  ASSERT_TRUE(window.WaitFor({"│Time       │     Address", "21:7630/9623.0"})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(WaitForFile(dir / "status")) << window.Capture();

  EXPECT_EQ(ReadBytes(dir / "status"), "0\n");
  EXPECT_TRUE(DirectoryEntries(dir / "tmp").empty());
  for (int n = 1; n <= 7; ++n) {
    EXPECT_TRUE(std::filesystem::exists(dir / ("quilo" + std::to_string(n) + ".out"))) << n;
  }
}

TEST(CallBrowserRun, ACronRunBesideABrowserSessionLeavesItAlone) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 1\r\n");
  WriteBytes(dir / "bt.log", CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));

  // The sysop browses the calls while the night's cron run comes and goes in the same directory.
  TmuxWindow window(dir.path);
  ASSERT_TRUE(window.Start("cd " + Quoted(dir.path.string()) + " && LANG=C.UTF-8 " +
                           FakedClockAssignments("@2026-03-02 12:00:00") + " " + Quoted(QUILO_BINARY) +
                           " /V; echo $? >status.part; mv status.part status"));
  ASSERT_TRUE(window.WaitFor({"ESC - выход, ENTER - просмотр, курсорные клавиши", "> Quilo 1.403"})) << window.screen;
  RunResult cron = RunQuiloIn(dir.path, {});
  EXPECT_EQ(cron.status, 0) << cron.err;

  // The browser still finds a call by its lines and shows them.
  window.Send("/ R i t a Enter");
  ASSERT_TRUE(window.WaitFor({"call 2 of 2"})) << window.screen;
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"02 Mar 10:22:14 * Sysop: Rita Archer, 7-812-555-4567"})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(window.WaitFor({"│Time       │     Address"})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(WaitForFile(dir / "status")) << window.Capture();
  EXPECT_EQ(ReadBytes(dir / "status"), "0\n");
  EXPECT_TRUE(DirectoryEntries(dir / "tmp").empty());
}

TEST(CallBrowserRun, WithoutATerminalTheRunGoesOn) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG",
             "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 1\r\nCUTLOG 0\r\nARCLOG 0\r\nVIEWER on\r\n");
  WriteBytes(dir / "bt.log", CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));
  WriteBytes(dir / "tmp" / "quilox.ttt", "     12,345\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(
                "Generating statistics, wait...\nThe call browser needs a terminal; the run goes on without it.\n"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(DirectoryEntries(dir / "tmp").empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "quilo2.out"));
}

namespace {

// A log of `count` incoming calls on 02 Mar, 80 s apart: call i is from
// 2:5020/i, and call 500 alone uses the mailer Skiff.
std::string ManyCallsLog(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    auto at = [&](int offset) {
      int second = i * 80 + offset;
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "02 Mar %02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
      return std::string(stamp);
    };
    std::string address = "2:5020/" + std::to_string(i);
    lines.push_back(at(0) + " + Incoming call: 28800/ARQ/V34/LAPM/V42BIS");
    lines.push_back(at(2) + " * Establishing EMSI session");
    lines.push_back(at(3) + " * " + address + ", using " + (i == 500 ? "Skiff 2.51" : "Cobbler 0.1"));
    lines.push_back(at(3) + " * Protocol: Hydra,");
    lines.push_back(at(20) + " * # " + address + " [2217/24503] 00:00:15, avg 1681 cps");
  }
  return CrLfLines(lines);
}

// A scratch directory with QUILO.CFG, the log bt.log and an empty TEMP directory tmp.
struct BrowserDir {
  explicit BrowserDir(const std::string& log, const std::string& moreSettings = "CUTLOG 0\r\n", int days = 1) {
    std::filesystem::create_directory(dir / "tmp");
    WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS " + std::to_string(days) +
                                      "\r\nARCLOG 0\r\n" + moreSettings);
    WriteBytes(dir / "bt.log", log);
  }

  // The shell command that runs `quilo /V` there under the environment given, and
  // leaves its exit status in the file status.
  std::string Command(const std::string& environment = "LANG=C.UTF-8 TERM=xterm-256color",
                      const std::string& before = "", bool fakeToday = true) const {
    return "cd " + Quoted(dir.path.string()) + " && " + before + environment +
           (fakeToday ? " " + FakedClockAssignments("@2026-03-02 12:00:00") + " " : std::string(" ")) +
           Quoted(QUILO_BINARY) + " /V; echo $? >status.part; mv status.part status";
  }

  ScratchDir dir;
};

}  // namespace

// tmux sends Home and End as ESC [ 1 ~ and ESC [ 4 ~, which the terminfo entry
// of xterm-256color does not name: they still page the list and never leave the viewer.
TEST(CallBrowserRun, LongListPagesWithTheKeysAsTheTerminalSendsThem) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  BrowserDir browser(ManyCallsLog(1000));
  TmuxWindow window(browser.dir.path);
  ASSERT_TRUE(window.Start(browser.Command()));
  ASSERT_TRUE(window.WaitFor({" 02 Mar ", "call 1 of 1000", "2:5020/15 "})) << window.screen;

  window.Send("End");
  ASSERT_TRUE(window.WaitFor({"call 1000 of 1000", "2:5020/986 ", "2:5020/1000 "})) << window.screen;
  window.Send("M-x Home");  // Alt-x (ESC x) is no Esc: the browser stays
  ASSERT_TRUE(window.WaitFor({"call 1 of 1000"})) << window.screen;
  window.Send("NPage");
  ASSERT_TRUE(window.WaitFor({"call 16 of 1000", "2:5020/30 "})) << window.screen;
  // A burst of twenty Downs moves twenty lines.
  std::string downs;
  for (int i = 0; i < 20; ++i) downs += " Down";
  window.Send(downs);
  ASSERT_TRUE(window.WaitFor({"call 36 of 1000"})) << window.screen;

  // In the viewer Home and End scroll (here: nothing to scroll); the Right arrow
  // after them shows that the viewer is still open.
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"02 Mar 00:48:03 * 2:5020/36, using Cobbler 0.1", "lines 1-"})) << window.screen;
  window.Send("Home End Right");
  ASSERT_TRUE(window.WaitFor({"\n2 Mar 00:48:03 * 2:5020/36, using Cobbler 0.1"})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(window.WaitFor({"call 36 of 1000", "│Time       │"})) << window.screen;

  // Search: a text in either case, the next match with n, a text nothing holds.
  window.Send("-l /sKiFf");
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"call 500 of 1000"})) << window.screen;
  window.Send("-l /5020/7,");
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"call 7 of 1000"})) << window.screen;
  window.Send("-l /[.*");
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"Not found: [.*"})) << window.screen;
  window.Send("-l /5020/7");
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"call 70 of 1000"})) << window.screen;
  window.Send("n");
  ASSERT_TRUE(window.WaitFor({"call 71 of 1000"})) << window.screen;

  window.Send("Escape");
  ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
  EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
}

// The call rows take the height of the terminal: 14 on 24 rows, 30 on 40; below
// 80x24 the browser asks for a larger terminal and comes back as it was.
TEST(CallBrowserRun, ScreenTakesTheHeightOfTheTerminal) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  BrowserDir browser(ManyCallsLog(1000));
  TmuxWindow window(browser.dir.path);
  ASSERT_TRUE(window.Start(browser.Command(), 80, 24));
  ASSERT_TRUE(window.WaitFor({"call 1 of 1000", "2:5020/14 ", "└───"})) << window.screen;
  std::vector<std::string> rows = window.Rows();
  ASSERT_GE(rows.size(), 25u) << window.screen;
  EXPECT_NE(rows[22].find("2:5020/14 "), std::string::npos) << window.screen;
  EXPECT_EQ(rows[23].rfind("└───", 0), 0u) << window.screen;
  EXPECT_NE(rows[24].find("call 1 of 1000"), std::string::npos) << window.screen;

  window.Resize(100, 40);
  ASSERT_TRUE(window.WaitFor({"2:5020/30 "})) << window.screen;
  rows = window.Rows();
  ASSERT_GE(rows.size(), 41u) << window.screen;
  EXPECT_NE(rows[9].find("2:5020/1 "), std::string::npos) << window.screen;
  EXPECT_NE(rows[38].find("2:5020/30 "), std::string::npos) << window.screen;
  EXPECT_EQ(rows[39].rfind("└───", 0), 0u) << window.screen;
  EXPECT_NE(rows[40].find("call 1 of 1000"), std::string::npos) << window.screen;

  window.Send("-l /5020/9,");
  window.Resize(80, 20);
  ASSERT_TRUE(window.WaitFor({"Enlarge it"})) << window.screen;
  window.Resize(80, 25);
  ASSERT_TRUE(window.WaitFor({"Find: 5020/9,"})) << window.screen;
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"call 9 of 1000", "2:5020/15 "})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
  EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
}

// After Ctrl-Z and fg the keypad is the browser's again: Down moves, it does not
// leave. Every day is in the window instead of a fixed today.
TEST(CallBrowserRun, ComesBackAfterCtrlZ) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  BrowserDir browser(CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))), "CUTLOG 0\r\n", 400);
  TmuxWindow window(browser.dir.path);
  ASSERT_TRUE(window.Start("env -i PATH=/usr/bin:/bin TERM=screen bash --norc --noprofile -i"));
  window.Send(Quoted("cd " + Quoted(browser.dir.path.string()) + " && LANG=C.UTF-8 TERM=xterm-256color " +
                     Quoted(QUILO_BINARY) + " /V") +
              " Enter");
  ASSERT_TRUE(window.WaitFor({"call 1 of 2"})) << window.screen;
  EXPECT_EQ(window.Format("#{keypad_cursor_flag}"), "1\n");
  window.Send("C-z");
  ASSERT_TRUE(window.WaitFor({"Stopped"})) << window.screen;
  EXPECT_EQ(window.Format("#{keypad_cursor_flag}"), "0\n");
  window.Send("fg Enter");
  ASSERT_TRUE(window.WaitFor({"call 1 of 2", "│Time       │"})) << window.screen;
  window.Send("Down");
  ASSERT_TRUE(window.WaitFor({"call 2 of 2"})) << window.screen;
  EXPECT_EQ(window.Format("#{keypad_cursor_flag}"), "1\n");
  window.Send("Escape");
  ASSERT_TRUE(window.WaitFor({"Generating statistics, wait..."})) << window.screen;  // the shell's screen again
  window.Send(Quoted("echo $? >status.part; mv status.part status") + " Enter");
  ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
  EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
}

// A terminal gone while SIGHUP is ignored (nohup, a dropped connection): the
// browser ends as on Esc and the run finishes without the terminal.
TEST(CallBrowserRun, TerminalGoneWithHangupIgnoredFinishesTheRun) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  BrowserDir browser(CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))),
                     "CUTLOG 0\r\nALLSTAT all.out\r\n");
  TmuxWindow window(browser.dir.path);
  ASSERT_TRUE(window.Start(browser.Command("LANG=C.UTF-8", "trap '' HUP; ")));
  ASSERT_TRUE(window.WaitFor({"call 1 of 2"})) << window.screen;
  window.Kill();
  ASSERT_TRUE(WaitForFile(browser.dir / "status"));
  EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
  EXPECT_TRUE(std::filesystem::exists(browser.dir / "all.out"));
  EXPECT_TRUE(DirectoryEntries(browser.dir / "tmp").empty());
}

// Ctrl-C or a hangup in the browser: the scratch files go, TEMP is as it was
// before the run, the log is not cut, and the run ends with 128 + the signal.
// Esc shows that the same log would have been cut. The signalled runs take
// every day into their window instead of a fixed today.
TEST(CallBrowserRun, SignalsEndTheRunWithoutTouchingTheLog) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  struct Case {
    const char* end;
    const char* status;
    bool logCut;
  };
  const Case kCases[] = {{"Escape", "0\n", true}, {"C-c", "130\n", false}, {"kill", "129\n", false}};
  std::vector<std::string> lines = {"01 Feb 10:00:00 * an old day"};
  lines.insert(lines.end(), std::begin(kLog), std::end(kLog));
  const std::string log = CrLfLines(lines);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.end);
    const bool signalled = std::string(c.end) != "Escape";
    BrowserDir browser(log, "CUTLOG 1\r\n", signalled ? 400 : 1);
    WriteBytes(browser.dir / "tmp" / "notes.txt", "the sysop's own\r\n");
    TmuxWindow window(browser.dir.path);
    // Trapped signals are at their default action again in quilo; the shell lives on to write the status.
    ASSERT_TRUE(window.Start(browser.Command("LANG=C.UTF-8", "trap : HUP INT; ", !signalled)));
    ASSERT_TRUE(window.WaitFor({"call 1 of 2"})) << window.screen;
    window.Send("Down Enter");
    ASSERT_TRUE(window.WaitFor({"lines 1-"})) << window.screen;
    if (std::string(c.end) == "kill") {
      window.Kill();
    } else {
      window.Send(c.end);
      if (!signalled) {
        ASSERT_TRUE(window.WaitFor({"│Time       │"})) << window.screen;
        window.Send("Escape");
      }
    }
    ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
    EXPECT_EQ(ReadBytes(browser.dir / "status"), c.status);
    EXPECT_EQ(DirectoryEntries(browser.dir / "tmp"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadBytes(browser.dir / "bt.log") != log, c.logCut);
    EXPECT_TRUE(std::filesystem::exists(browser.dir / "quilo2.out"));
  }
}

// A terminal that cannot place the cursor gets the line of no terminal at all;
// one whose locale has no box drawing gets ASCII stand-ins.
TEST(CallBrowserRun, DumbTerminalsAndAsciiLocales) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  {
    BrowserDir browser(CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));
    TmuxWindow window(browser.dir.path);
    ASSERT_TRUE(window.Start(browser.Command("LANG=C.UTF-8 TERM=dumb") + "; sleep 60"));
    ASSERT_TRUE(WaitForFile(browser.dir / "status"));
    EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
    ASSERT_TRUE(window.WaitFor({"The call browser needs a terminal; the run goes on without it."})) << window.screen;
  }
  {
    BrowserDir browser(CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));
    TmuxWindow window(browser.dir.path);
    ASSERT_TRUE(window.Start(browser.Command("LC_ALL=C")));
    ASSERT_TRUE(window.WaitFor({
        "+-----------+---------------------------+-----------+-----------+--------+-----+",
        "|00:51-00:56|!oh. 21:7630/9623.0        |    546,903|     34,035|00:05:47|1674 |",
        "Session: . - Success, > - Aborted",
    })) << window.screen;
    window.Send("Escape");
    ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
    EXPECT_EQ(ReadBytes(browser.dir / "status"), "0\n");
  }
}

// Escape sequences and control bytes in a log line are shown as the PC's
// glyphs: they neither set the window's title nor change colours.
TEST(CallBrowserRun, LogLinesCannotDriveTheTerminal) {
  SKIP_WITHOUT_PROGRAM("tmux", "tmux");
  SKIP_WITHOUT_FAKETIME();
  std::vector<std::string> lines(std::begin(kLog), std::end(kLog));
  lines.insert(lines.begin() + 2, "02 Mar 00:51:02 * \x1b]2;taken\x07\x1b[31mred\x1b[0m\x0e");
  BrowserDir browser(CrLfLines(lines));
  TmuxWindow window(browser.dir.path);
  ASSERT_TRUE(window.Start(browser.Command()));
  ASSERT_TRUE(window.WaitFor({"call 1 of 2"})) << window.screen;
  const std::string title = window.Format("#{pane_title}");
  window.Send("Enter");
  ASSERT_TRUE(window.WaitFor({"02 Mar 00:51:02 * ←]2;taken•←[31mred←[0m♫"})) << window.screen;
  EXPECT_EQ(window.Format("#{pane_title}"), title);
  EXPECT_EQ(title.find("taken"), std::string::npos);
  window.Send("Escape");
  ASSERT_TRUE(window.WaitFor({"│Time       │"})) << window.screen;
  window.Send("Escape");
  ASSERT_TRUE(WaitForFile(browser.dir / "status")) << window.Capture();
}

}  // namespace quilo
