#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/scratch.hpp"

#ifdef QUILO_HAVE_PNG
#include <png.h>
#endif

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Headless Chromium with a profile of its own inside the scratch directory and
// nothing that reaches the network; as root it cannot keep its sandbox.
int RunChromium(const ScratchDir& dir, const std::string& arguments, const std::filesystem::path& output) {
  std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update --disable-sync "
                        "--hide-scrollbars --user-data-dir=" +
                        Quoted((dir / "chromium-profile").string());
  if (geteuid() == 0) command += " --no-sandbox";
  command += " " + arguments + " >" + Quoted(output.string()) + " 2>" + Quoted((dir / "chromium.err").string());
  return std::system(command.c_str());
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// The bars of one chart of the dumped page: its <svg> element up to its end.
std::size_t BarsOf(const std::string& dom, std::string_view chart) {
  std::size_t begin = dom.find("<svg id=\"chart-" + std::string(chart) + "\"");
  if (begin == std::string::npos) return 0;
  std::size_t end = dom.find("</svg>", begin);
  return Count(dom.substr(begin, end - begin), "<g class=\"bar\">");
}

// The example with HTMLSTAT on, run on 02 Mar 2026.
struct ExamplePage {
  ExamplePage() {
    std::filesystem::copy(QUILO_EXAMPLES, dir.path, std::filesystem::copy_options::recursive);
    std::string config = ReadBytes(dir / "QUILO.CFG");
    WriteBytes(dir / "QUILO.CFG", config + "HTMLSTAT quilo.html\r\n");
    result = RunQuiloIn(dir.path, {});
  }
  std::string Url() const { return "file://" + (dir / "quilo.html").string(); }
  ScratchDir dir;
  RunResult result;
};

#ifdef QUILO_HAVE_PNG
// The number of distinct colours of a PNG file, 0 when it cannot be read.
std::size_t DistinctColours(const std::filesystem::path& file, std::uint32_t& width, std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return 0;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
  width = image.width;
  height = image.height;
  return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}
#endif

}  // namespace

TEST(WebPageInBrowser, TheExamplePageHoldsFourChartsWithTheirBars) {
  if (!Installed("chromium")) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  ExamplePage example;
  ASSERT_EQ(example.result.status, 0) << example.result.err;
  ASSERT_EQ(RunChromium(example.dir, "--dump-dom " + Quoted(example.Url()), example.dir / "dom.html"), 0)
      << ReadBytes(example.dir / "chromium.err");
  std::string dom = ReadBytes(example.dir / "dom.html");
  EXPECT_EQ(Count(dom, "<svg id=\"chart-"), 4u);
  EXPECT_EQ(BarsOf(dom, "hours"), 24u);
  EXPECT_EQ(BarsOf(dom, "traffic"), 53u);  // 365 days by week, the oldest week one day long
  EXPECT_EQ(BarsOf(dom, "links"), 3u);
  EXPECT_EQ(BarsOf(dom, "mailers"), 3u);
  EXPECT_EQ(Count(dom, "<section class=\"report\""), 7u);
}

TEST(WebPageInBrowser, ScreenshotsAtDesktopAndPhoneWidthAreNotBlank) {
  if (!Installed("chromium")) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
#ifndef QUILO_HAVE_PNG
  GTEST_SKIP() << "libpng is not installed (Debian package libpng-dev)";
#else
  ExamplePage example;
  ASSERT_EQ(example.result.status, 0) << example.result.err;
  for (int width : {1280, 390}) {
    SCOPED_TRACE(width);
    for (std::string scheme : {"", "--force-dark-mode "}) {
      std::filesystem::path shot = example.dir / ("shot-" + std::to_string(width) + ".png");
      std::string arguments = scheme + "--window-size=" + std::to_string(width) + ",2000 --screenshot=" +
                              Quoted(shot.string()) + " " + Quoted(example.Url());
      ASSERT_EQ(RunChromium(example.dir, arguments, example.dir / "chromium.out"), 0)
          << ReadBytes(example.dir / "chromium.err");
      std::uint32_t shotWidth = 0;
      std::uint32_t shotHeight = 0;
      // Text, frames and the bars' colours give hundreds; a blank page has one.
      EXPECT_GE(DistinctColours(shot, shotWidth, shotHeight), 64u) << scheme;
      EXPECT_EQ(shotWidth, static_cast<std::uint32_t>(width));
      EXPECT_EQ(shotHeight, 2000u);
    }
  }
#endif
}
