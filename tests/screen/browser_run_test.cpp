#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.hpp"
#include "text/cp866.hpp"

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A tmux server of the test's own (its socket inside the scratch directory,
// no configuration read) with one 80x25 window.
struct TmuxWindow {
  explicit TmuxWindow(const std::filesystem::path& socketDir)
      : prefix("env -u TMUX TMUX_TMPDIR=" + Quoted(socketDir.string()) + " tmux -L quilo-test-" + std::to_string(getpid()) +
               " -f /dev/null") {}
  ~TmuxWindow() { std::system((prefix + " kill-server >/dev/null 2>&1").c_str()); }

  bool Start(const std::string& command) {
    return std::system((prefix + " new-session -d -x 80 -y 25 -s quilo " + Quoted(command)).c_str()) == 0;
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
  ASSERT_TRUE(window.Start("cd " + Quoted(dir.path.string()) + " && LANG=C.UTF-8 faketime '2026-03-02 12:00:00' " +
                           Quoted(QUILO_BINARY) + " /V; echo $? >status.part; mv status.part status"));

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

TEST(CallBrowserRun, WithoutATerminalTheRunGoesOn) {
  SKIP_WITHOUT_FAKETIME();
  ScratchDir dir;
  std::filesystem::create_directory(dir / "tmp");
  WriteBytes(dir / "QUILO.CFG", "LOG bt.log\r\nTEMP tmp\r\nLANGUAGE ENG\r\nDAYS 1\r\nCUTLOG 0\r\nARCLOG 0\r\nVIEWER on\r\n");
  WriteBytes(dir / "bt.log", CrLfLines(std::vector<std::string>(std::begin(kLog), std::end(kLog))));
  WriteBytes(dir / "tmp" / "quilox.ttt", "     12,345\r\n");
  RunResult result = RunQuiloIn(dir.path, {});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Generating statistics, wait...\nThe call browser needs a terminal; the run goes on without it.\n"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(DirectoryEntries(dir / "tmp").empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "quilo2.out"));
}
