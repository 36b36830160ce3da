#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/programs.hpp"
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
// The pixels of a PNG file as RGBA words (red in the low byte); none when it cannot be read.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;
};

Picture ReadPng(const std::filesystem::path& file) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return picture;
  image.format = PNG_FORMAT_RGBA;
  picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) return Picture{};
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

// An opaque colour "#rrggbb" as a pixel of ReadPng.
constexpr std::uint32_t Opaque(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
#endif

}  // namespace

TEST(WebPageInBrowser, TheExamplePageHoldsFourChartsWithTheirBars) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("chromium", "chromium");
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
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("chromium", "chromium");
#ifndef QUILO_HAVE_PNG
  GTEST_SKIP() << "libpng is not installed (Debian package libpng-dev)";
#else
  ExamplePage example;
  ASSERT_EQ(example.result.status, 0) << example.result.err;
  // The bars of incoming calls and bytes in, in the light and in the dark colour scheme.
  struct SchemeCase {
    const char* flag;
    std::uint32_t inColour;
  };
  const SchemeCase kSchemes[] = {{"", Opaque(0x2c6db0)}, {"--force-dark-mode ", Opaque(0x5d9ee3)}};
  for (int width : {1280, 390}) {
    for (const SchemeCase& scheme : kSchemes) {
      SCOPED_TRACE(std::to_string(width) + " " + scheme.flag);
      std::filesystem::path shot = example.dir / "shot.png";
      std::string arguments = std::string(scheme.flag) + "--window-size=" + std::to_string(width) +
                              ",2000 --screenshot=" + Quoted(shot.string()) + " " + Quoted(example.Url());
      ASSERT_EQ(RunChromium(example.dir, arguments, example.dir / "chromium.out"), 0)
          << ReadBytes(example.dir / "chromium.err");
      Picture picture = ReadPng(shot);
      EXPECT_EQ(picture.width, static_cast<std::uint32_t>(width));
      EXPECT_EQ(picture.height, 2000u);
      // Text, frames and bars give hundreds of colours; a blank page has one.
      EXPECT_GE(std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size(), 64u);
      EXPECT_GE(std::count(picture.pixels.begin(), picture.pixels.end(), scheme.inColour), 200);
      std::filesystem::remove(shot);
    }
  }
#endif
}

TEST(WebPageInBrowser, NothingIsWiderThanAPhoneOrADesktopWindow) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("chromium", "chromium");
  ExamplePage example;
  ASSERT_EQ(example.result.status, 0) << example.result.err;
  // A copy of the page, with a script that reports how wide its content is, in a
  // frame of each width; the page itself has no script.
  std::string page = ReadBytes(example.dir / "quilo.html");
  std::size_t end = page.rfind("</body>");
  ASSERT_NE(end, std::string::npos);
  page.insert(end, "<script>parent.document.body.insertAdjacentHTML('beforeend', '<p id=width>' + "
                   "document.documentElement.scrollWidth + '</p>')</script>");
  std::string attribute;
  for (char c : page) attribute += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
  for (int width : {390, 1280}) {
    SCOPED_TRACE(width);
    WriteBytes(example.dir / "probe.html", "<!DOCTYPE html><html><body style=\"margin:0\"><iframe style=\"border:0\" width=\"" +
                                               std::to_string(width) + "\" height=\"2000\" srcdoc=\"" + attribute +
                                               "\"></iframe></body></html>");
    ASSERT_EQ(RunChromium(example.dir, "--window-size=1400,2000 --dump-dom " +
                                           Quoted("file://" + (example.dir / "probe.html").string()),
                          example.dir / "dom.html"),
              0)
        << ReadBytes(example.dir / "chromium.err");
    EXPECT_NE(ReadBytes(example.dir / "dom.html").find("<p id=\"width\">" + std::to_string(width) + "</p>"),
              std::string::npos);
  }
}
