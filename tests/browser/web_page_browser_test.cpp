#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/programs.hpp"
#include "support/scratch.hpp"

#ifdef QUILO_HAVE_PNG
#include <png.h>
#endif

namespace quilo {

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Headless Chromium with a profile of its own inside the scratch directory and
// nothing that reaches the network; as root it cannot keep its sandbox.
int RunChromium(const ScratchDir& dir, const std::string& arguments, const std::filesystem::path& output) {
  std::string command =
      "chromium --headless --disable-gpu --disable-quic --no-first-run "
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
  return Count(dom.substr(begin, end - begin), "<g><title>");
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
  std::string LinkUrl() const { return "file://" + (dir / "quilo" / "2-5020-52.html").string(); }
  ScratchDir dir;
  RunResult result;
};

// A year and a month of generated log with HISTORY, in the English or the Russian
// wording, run on 02 Mar 2026: charts and tables as full as a node's. The English
// log ends with one link's single call of 2 GB, four times the traffic of any other
// link, whose bar the scale cuts short.
struct GeneratedSite {
  explicit GeneratedSite(std::string_view language) {
    const std::string eng = language == "eng" ? "ENG" : "RUS";
    RunResult made = RunProgramIn(dir.path, {"sh", "-c",
                                             std::string(QUILO_LOGGEN) +
                                                 " --size 2M --days 400 --end 2026-03-01 "
                                                 "--links 40 --seed 7 --language " +
                                                 std::string(language) + " >node.log"});
    EXPECT_EQ(made.status, 0) << made.err;
    if (language == "eng") {
      std::string log = ReadBytes(dir / "node.log");
      log +=
          "02 Mar 09:00:00 + Incoming call: 33600/ARQ/V34/LAPM/V42BIS\r\n"
          "02 Mar 09:00:01 * Establishing EMSI session\r\n"
          "02 Mar 09:00:02 * Sysop: Huge Sender, 7-095-555-0000\r\n"
          "02 Mar 09:00:02 * 2:5020/9999@fidonet, using Skiff 2.51/386\r\n"
          "02 Mar 09:00:03 * Protocol: ZModem,\r\n"
          "02 Mar 10:00:00 + RECV: [HUGE.ZIP] 2000000000 OK: 00:59:57, 555555 cps\r\n"
          "02 Mar 10:00:01 * # 2:5020/9999 [2000000000/0] 01:00:00, avg 555555 cps\r\n";
      WriteBytes(dir / "node.log", log);
    }
    WriteBytes(dir / "QUILO.CFG",
               "LOG node.log\r\nLANGUAGE " + eng + "\r\nDAYS 365\r\nHTMLSTAT www/index.html\r\nHISTORY quilo.db\r\n");
    result = RunQuiloIn(dir.path, {});
  }
  ScratchDir dir;
  RunResult result;
};

// Run at the end of a page: every text that is drawn (the line boxes of the page's
// text, each text of a chart) is checked against the screen, against the box it
// stands in (the block around it, its chart) and against every other text. What it
// finds goes into the frame's parent, one line each, or "none".
constexpr std::string_view kLayoutProbe = R"(<script>(function () {
const width = document.documentElement.clientWidth, faults = [], boxes = [];
const where = (e) => { const path = []; for (let n = e; n && n !== document.body && path.length < 3; n = n.parentElement)
  path.unshift(n.tagName.toLowerCase() + (n.id ? '#' + n.id : '') + (typeof n.className === 'string' && n.className ? '.' + n.className.replace(/ /g, '.') : ''));
  return path.join(' '); };
const say = (what, box, other) => { if (faults.length < 12) faults.push(what + ': "' + box.text + '" (' + where(box.element) + ')' + (other ? ' and "' + other.text + '" (' + where(other.element) + ')' : '')); };
const scroller = (e) => { for (let n = e; n; n = n.parentElement) { const o = getComputedStyle(n).overflowX; if (o === 'auto' || o === 'scroll') return n; } return null; };
const block = (e) => { for (let n = e; n; n = n.parentElement) if (!getComputedStyle(n).display.startsWith('inline')) return n; return document.body; };
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node; (node = walker.nextNode());) {
  const e = node.parentElement;
  if (!node.data.trim() || e.closest('svg, script')) continue;
  const style = getComputedStyle(e);
  if (style.visibility !== 'visible' || style.color === 'rgba(0, 0, 0, 0)') continue;
  const range = document.createRange(); range.selectNodeContents(node);
  const around = block(e);
  for (const r of range.getClientRects()) if (r.width > 0 && r.height > 0) boxes.push({rect: r, element: e, text: node.data.trim().slice(0, 24), block: around, box: around.getBoundingClientRect()});
}
for (const e of document.querySelectorAll('svg text')) {
  const r = e.getBoundingClientRect();
  if (r.width > 0) boxes.push({rect: r, element: e, text: e.textContent.slice(0, 24), box: e.ownerSVGElement.getBoundingClientRect()});
}
for (const b of boxes) {
  const r = b.rect, s = scroller(b.element);
  // Text wider than the box that scrolls it is seen by scrolling.
  const across = !s || (b.block !== s && s.contains(b.block));
  if ((across && (r.left < b.box.left - 1 || r.right > b.box.right + 1)) || r.top < b.box.top - 1 || r.bottom > b.box.bottom + 1) say('out of its box', b);
  if (!s && (r.left < -1 || r.right > width + 1)) say('off the screen', b);
}
// Whatever scrolls sideways says so: a chart by its line over it, a table by the shade at its side.
for (const e of document.querySelectorAll('body *')) {
  if (e.scrollWidth <= e.clientWidth + 1 || getComputedStyle(e).overflowX === 'visible') continue;
  const line = e.querySelector(':scope > .swipe');
  if (!(line && line.getClientRects().length) && !getComputedStyle(e).backgroundAttachment.includes('local')) say('scrolls without a hint', {element: e, text: e.tagName});
}
if (document.documentElement.scrollWidth > width + 1) say('the page scrolls sideways', {element: document.body, text: String(document.documentElement.scrollWidth)});
boxes.sort((a, b) => a.rect.top - b.rect.top);
for (let i = 0; i < boxes.length; ++i) {
  const a = boxes[i].rect;
  for (let j = i + 1; j < boxes.length && boxes[j].rect.top < a.bottom - 1.5; ++j) {
    const b = boxes[j].rect;
    if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1.5) say('overlaps', boxes[i], boxes[j]);
  }
}
// Every chart draws its ticks at one size on the screen, whatever its place on the page.
const sizes = new Set();
for (const t of document.querySelectorAll('svg.chart text.tick')) {
  const svg = t.ownerSVGElement;
  sizes.add((parseFloat(getComputedStyle(t).fontSize) * svg.getBoundingClientRect().width / svg.viewBox.baseVal.width).toFixed(1));
}
if (sizes.size > 1) say('the charts draw their text in different sizes', {element: document.body, text: [...sizes].join(' ')});
const out = parent.document.createElement('pre'); out.id = 'faults';
out.textContent = boxes.length === 0 ? 'no text' : faults.length ? faults.join('\n') : 'none';
const size = parent.document.createElement('p'); size.id = 'chart-text'; size.textContent = [...sizes].join(' ');
parent.document.body.append(out, size);
})()</script>)";

// What the probe finds on a page at a screen's width: its faults (or "none"), and
// the size that its charts draw their ticks at (empty when it has no chart).
struct Layout {
  std::string faults;
  std::string chartText;
};

Layout LayoutOf(const ScratchDir& dir, const std::filesystem::path& page, int width, bool dark) {
  std::string html = ReadBytes(page);
  // The probe goes at the end of the body, where the page ends.
  html += kLayoutProbe;
  // The copy reads the site's style sheet where the page itself does.
  html.insert(html.find('\n', html.find("<html")) + 1, "<base href=\"file://" + page.parent_path().string() + "/\">");
  std::string attribute;
  for (char c : html) attribute += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
  WriteBytes(dir / "probe.html", "<!DOCTYPE html><html><body style=\"margin:0\"><iframe style=\"border:0\" width=\"" +
                                     std::to_string(width) + "\" height=\"1000\" srcdoc=\"" + attribute +
                                     "\"></iframe></body></html>");
  std::string flags = std::string(dark ? "--force-dark-mode " : "") + "--window-size=1400,1000 --dump-dom ";
  if (RunChromium(dir, flags + Quoted("file://" + (dir / "probe.html").string()), dir / "dom.html") != 0) {
    return {"chromium: " + ReadBytes(dir / "chromium.err"), ""};
  }
  std::string dom = ReadBytes(dir / "dom.html");
  auto element = [&](std::string_view open, std::string_view close) -> std::string {
    std::size_t begin = dom.find(open);
    if (begin == std::string::npos) return "the probe did not run";
    begin += open.size();
    return dom.substr(begin, dom.find(close, begin) - begin);
  };
  return {element("<pre id=\"faults\">", "</pre>"), element("<p id=\"chart-text\">", "</p>")};
}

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
      for (const std::string& url : {example.Url(), example.LinkUrl()}) {
        SCOPED_TRACE(std::to_string(width) + " " + scheme.flag + url);
        std::filesystem::path shot = example.dir / "shot.png";
        std::string arguments = std::string(scheme.flag) + "--window-size=" + std::to_string(width) +
                                ",2000 --screenshot=" + Quoted(shot.string()) + " " + Quoted(url);
        ASSERT_EQ(RunChromium(example.dir, arguments, example.dir / "chromium.out"), 0)
            << ReadBytes(example.dir / "chromium.err");
        Picture picture = ReadPng(shot);
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(width));
        EXPECT_EQ(picture.height, 2000u);
        // Text, frames and bars give hundreds of colours; a blank page has one.
        EXPECT_GE(std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size(), 64u);
        // A link's page of the example has one pale bar, which a phone shows only when its chart is scrolled.
        if (url == example.Url()) {
          EXPECT_GE(std::count(picture.pixels.begin(), picture.pixels.end(), scheme.inColour), 200);
        }
        std::filesystem::remove(shot);
      }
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
  // With it, the smallest text of the charts as drawn: its font size times the chart's scale.
  page.append(
      "<script>var least = 1e9; for (const t of document.querySelectorAll('svg.chart text')) {"
      " const svg = t.ownerSVGElement; const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;"
      " least = Math.min(least, parseFloat(getComputedStyle(t).fontSize) * scale); }"
      "parent.document.body.insertAdjacentHTML('beforeend', '<p id=width>' + "
      "document.documentElement.scrollWidth + '</p><p id=font>' + (least >= 11 ? 'readable' : least) + "
      "'</p>')</script>");
  std::string attribute;
  for (char c : page) attribute += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
  for (int width : {390, 1280}) {
    SCOPED_TRACE(width);
    WriteBytes(example.dir / "probe.html",
               "<!DOCTYPE html><html><body style=\"margin:0\"><iframe style=\"border:0\" width=\"" +
                   std::to_string(width) + "\" height=\"2000\" srcdoc=\"" + attribute + "\"></iframe></body></html>");
    ASSERT_EQ(
        RunChromium(example.dir,
                    "--window-size=1400,2000 --dump-dom " + Quoted("file://" + (example.dir / "probe.html").string()),
                    example.dir / "dom.html"),
        0)
        << ReadBytes(example.dir / "chromium.err");
    std::string dom = ReadBytes(example.dir / "dom.html");
    EXPECT_NE(dom.find("<p id=\"width\">" + std::to_string(width) + "</p>"), std::string::npos);
    EXPECT_NE(dom.find("<p id=\"font\">readable</p>"), std::string::npos) << dom.substr(dom.rfind("<p id="));
  }
}

TEST(WebPageInBrowser, NoTextOverlapsRunsOutOfItsBoxOrOffTheScreen) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("chromium", "chromium");
  GeneratedSite english("eng");
  ASSERT_EQ(english.result.status, 0) << english.result.err;
  GeneratedSite russian("rus");
  ASSERT_EQ(russian.result.status, 0) << russian.result.err;
  const std::filesystem::path site = english.dir / "www";
  ASSERT_NE(ReadBytes(site / "index.html").find("class=break "), std::string::npos);  // the 2 GB link is cut short
  // The index (charts, history, reports), the page of the link cut short, a long
  // report's page, and the Russian index, whose words are longer.
  const std::filesystem::path pages[] = {site / "index.html", site / "index" / "2-5020-9999.html",
                                         site / "index" / "report-2.html", russian.dir / "www" / "index.html"};
  for (int width : {1280, 390}) {
    std::set<std::string> chartTexts;  // the size of the charts' text on every page that has charts
    for (const std::filesystem::path& page : pages) {
      for (bool dark : {false, true}) {
        SCOPED_TRACE(page.string() + " at " + std::to_string(width) + (dark ? " dark" : " light"));
        Layout layout = LayoutOf(english.dir, page, width, dark);
        EXPECT_TRUE(layout.faults == "none") << layout.faults;
        if (!layout.chartText.empty()) chartTexts.insert(layout.chartText);
      }
    }
    EXPECT_EQ(chartTexts.size(), 1u) << ::testing::PrintToString(chartTexts) << " at " << width;
  }
}

TEST(WebSiteInBrowser, EveryInternalLinkLeadsToAPageAndAnIdOfIt) {
  SKIP_WITHOUT_FAKETIME();
  SKIP_WITHOUT_PROGRAM("chromium", "chromium");
  ExamplePage example;
  ASSERT_EQ(example.result.status, 0) << example.result.err;
  namespace fs = std::filesystem;
  // Every page as the browser reads it: its links (resolved against the page) and its ids.
  std::set<std::string> seen = {fs::weakly_canonical(example.dir / "quilo.html").string()};
  std::vector<std::string> pages(seen.begin(), seen.end());
  std::vector<std::pair<std::string, std::string>> targets;  // page, id
  std::map<std::string, std::set<std::string>> ids;
  static const std::regex kHref("href=\"([^\"]*)\"");
  static const std::regex kId(" id=\"([^\"]*)\"");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string page = pages[i];
    SCOPED_TRACE(page);
    ASSERT_EQ(RunChromium(example.dir, "--dump-dom " + Quoted("file://" + page), example.dir / "dom.html"), 0)
        << ReadBytes(example.dir / "chromium.err");
    std::string dom = ReadBytes(example.dir / "dom.html");
    EXPECT_NE(dom.find("</main>"), std::string::npos);
    for (std::sregex_iterator it(dom.begin(), dom.end(), kId), end; it != end; ++it) ids[page].insert((*it)[1]);
    for (std::sregex_iterator it(dom.begin(), dom.end(), kHref), end; it != end; ++it) {
      std::string href = (*it)[1];
      EXPECT_EQ(href.find(':'), std::string::npos) << href;  // nothing outside the site
      std::string file = href.substr(0, href.find('#'));
      std::string id = href.find('#') == std::string::npos ? "" : href.substr(href.find('#') + 1);
      std::string target = file.empty() ? page : fs::weakly_canonical(fs::path(page).parent_path() / file).string();
      if (target.rfind(example.dir.path.string(), 0) != 0) ADD_FAILURE() << href << " leaves the site";
      if (!id.empty()) targets.emplace_back(target, id);
      if (fs::path(target).extension() == ".html" && seen.insert(target).second) {
        EXPECT_TRUE(fs::is_regular_file(target)) << href;
        if (fs::is_regular_file(target)) pages.push_back(target);
      } else if (fs::path(target).extension() != ".html") {
        EXPECT_TRUE(fs::is_regular_file(target)) << href;  // the style sheet
      }
    }
  }
  EXPECT_EQ(pages.size(), 7u);  // the index, three links, the history, the files list and the codes' legend
  for (const auto& [page, id] : targets) EXPECT_EQ(ids[page].count(id), 1u) << page << "#" << id;
  EXPECT_GE(targets.size(), 9u);
}

}  // namespace quilo
