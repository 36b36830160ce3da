// The site's HTML unit: what each maker escapes, and the builders' markup.
#include <gtest/gtest.h>

#include <string>

#include "reports/web/web_text.hpp"

namespace quilo {

TEST(Html, EachMakerEscapesWhatItIsGiven) {
  struct Case {
    Html html;
    const char* expected;
  };
  const Case kCases[] = {
      {Html::Utf8("a<b>&\"c'\u00A0d"), "a&lt;b&gt;&amp;&quot;c&#39;\u00A0d"},
      // CP866: "Ф" is 0x94, a control byte shows as its DOS glyph, a CR before LF goes.
      {Html::Text("\x94<\x01\r\n"), "\u0424&lt;\u263A\n"},
      // A text of the log shows a control byte as "?".
      {Html::Log("a\x01<"), "a?&lt;"},
      {Html::Word(WordsOf(Language::kEnglish).total), "Total"},
      {Html::Markup("<p>") + Html::Utf8("&") + Html::Markup("</p>"), "<p>&amp;</p>"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.html.str(), c.expected);
}

TEST(Html, ALinksPathIsPercentEncodedAndItsContentKeptAsItIs) {
  EXPECT_EQ(HtmlLink("a b/\"x\"&.htm", Html::Markup("<b>") + Html::Utf8("1 & 2"), "id 1").str(),
            "<a href=\"a%20b/%22x%22%26.htm#id%201\"><b>1 &amp; 2</a>");
  EXPECT_EQ(HtmlLink("\x94.htm", Html::Text("\x94")).str(), "<a href=\"%94.htm\">\u0424</a>");
}

TEST(Html, ALinkWrittenInPlaceIsTheLinkThatHtmlLinkMakesWithoutTheQuotes) {
  // A link's page under the index's folder, to an address of the log with a control byte in it.
  Html cell = Html::Markup("<td>");
  cell.AppendLogLink("index dir/", "2-5020-1%\x94.html", "2:5020/1\x01<");
  std::string made = HtmlLink("index dir/2-5020-1%\x94.html", Html::Log("2:5020/1\x01<")).str();
  std::erase(made, '"');
  EXPECT_EQ(cell.str(), "<td>" + made);
  EXPECT_EQ(cell.str(), "<td><a href=index%20dir/2-5020-1%25%94.html>2:5020/1?&lt;</a>");
}

TEST(Html, ATotalsListHasAnItemPerTotalAndTheIdGiven) {
  const PageWords& w = WordsOf(Language::kEnglish);
  EXPECT_EQ(TotalsList({{w.links, Html::Utf8("3")}, {w.online, Html::Utf8("00:01:00")}}, "totals").str(),
            "<ul class=\"totals\" id=\"totals\">\n"
            "<li><span class=\"label\">Links</span><span class=\"figure\">3</span></li>\n"
            "<li><span class=\"label\">On-line</span><span class=\"figure\">00:01:00</span></li>\n"
            "</ul>\n");
  EXPECT_EQ(TotalsList({}).str(), "<ul class=\"totals\">\n</ul>\n");
}

TEST(Html, ATableSpansItsHeadsColumnsWhenItHasNoRowsAndWithAHeadingRow) {
  const PageWords& w = WordsOf(Language::kEnglish);
  HtmlTable empty("r9", {Html::Word(w.date), Html{}, Html::Word(w.size)});
  EXPECT_EQ(empty.Columns(), 3u);
  empty.NoRows(w.noRows);
  EXPECT_EQ(std::move(empty).Close().str(),
            "<table class=r9>\n<thead><tr><th>Date<th><th>Size</thead>\n"
            "<tr><td colspan=3>nothing in the window\n</table>\n");

  HtmlTable footed("r9", {Html::Word(w.address), Html::Word(w.size)});
  footed.Heading(Html::Utf8("01 Mar 2026"));
  footed.Row();
  footed.Cell(Html::Log("2:5020/1"));
  footed.EndRow();
  footed.Foot();
  footed.Row();
  footed.Cell(Html::Word(w.total));
  footed.EndRow();
  EXPECT_EQ(std::move(footed).Close().str(),
            "<table class=r9>\n<thead><tr><th>Address<th>Size</thead>\n<tr><th colspan=2>01 Mar 2026\n"
            "<tr><td>2:5020/1\n<tfoot>\n<tr><td>Total\n</table>\n");
}

// A row is its cells and nothing else; the style sheet gives each column of the table's class
// its look, and hides the minor columns on a phone, head cells too.
TEST(Html, ACellCarriesNoAttributeAndTheStyleGivesEachColumnItsLook) {
  const PageWords& w = WordsOf(Language::kEnglish);
  const HtmlColumn columns[] = {{Html::Word(w.time)},
                                {Html{}, CellLook::kCode},
                                {Html::Word(w.bytesIn), CellLook::kFigure},
                                {Html::Word(w.bytesOut), CellLook::kFigure},
                                {Html::Word(w.cps), CellLook::kFigure, true}};
  HtmlTable table("r9", columns);
  EXPECT_EQ(table.Columns(), 5u);
  for (bool foot : {false, true}) {
    if (foot) table.Foot();
    table.Row();
    for (const char* cell : {"09:00-09:01", " oZ", "2,048", "0"}) table.Cell(Html::Utf8(cell));
    table.OpenCell().AppendUtf8("918");
    table.EndRow();
  }
  EXPECT_EQ(std::move(table).Close().str(),
            "<table class=r9>\n<thead><tr><th>Time<th><th>In<th>Out<th>CPS</thead>\n"
            "<tr><td>09:00-09:01<td> oZ<td>2,048<td>0<td>918\n<tfoot>\n"
            "<tr><td>09:00-09:01<td> oZ<td>2,048<td>0<td>918\n</table>\n");
  EXPECT_EQ(TableStyle("r9", columns).str(),
            ".r9 td:nth-child(3),.r9 td:nth-child(4),.r9 td:nth-child(5){text-align:right}\n"
            ".r9 td:nth-child(2){font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
            "white-space:pre}\n"
            "@media (max-width:700px){.r9 td:nth-child(5),.r9 th:nth-child(5){display:none}\n}\n");
  // A table of text alone needs no rule.
  const HtmlColumn text[] = {{Html::Word(w.address)}, {Html::Word(w.mailer)}};
  EXPECT_EQ(TableStyle("r7", text).str(), "");
}

}  // namespace quilo
