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

TEST(Html, ALinkWrittenInPlaceIsTheLinkThatHtmlLinkMakes) {
  // A link's page under the index's folder, to an address of the log with a control byte in it.
  Html cell = Html::Markup("<td>");
  cell.AppendLogLink("index dir/", "2-5020-1%\x94.html", "2:5020/1\x01<");
  EXPECT_EQ(cell.str(),
            (Html::Markup("<td>") + HtmlLink("index dir/2-5020-1%\x94.html", Html::Log("2:5020/1\x01<"))).str());
  EXPECT_EQ(cell.str(), "<td><a href=\"index%20dir/2-5020-1%25%94.html\">2:5020/1?&lt;</a>");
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

TEST(Html, ATableSpansItsHeadsColumnsWhenItHasNoRows) {
  const PageWords& w = WordsOf(Language::kEnglish);
  HtmlTable empty("r9", {Html::Word(w.date), Html{}, Html::Word(w.size)});
  EXPECT_EQ(empty.Columns(), 3u);
  empty.NoRows(w.noRows);
  EXPECT_EQ(std::move(empty).Close().str(),
            "<table class=\"r9\">\n<thead><tr><th>Date<th><th>Size</thead>\n<tbody>\n"
            "<tr><td colspan=\"3\">nothing in the window\n</tbody>\n</table>\n");

  HtmlTable footed("r9", {Html::Word(w.address)});
  footed.Row(true);
  footed.Cell(Html::Log("2:5020/1"));
  footed.EndRow();
  footed.Foot();
  footed.Row();
  footed.Cell(Html::Word(w.total));
  footed.EndRow();
  EXPECT_EQ(std::move(footed).Close().str(),
            "<table class=\"r9\">\n<thead><tr><th>Address</thead>\n<tbody>\n<tr class=group><td>2:5020/1\n"
            "</tbody>\n<tfoot>\n<tr><td>Total\n</tfoot>\n</table>\n");
}

TEST(Html, EachCellTakesTheLookOfItsColumnInTheBodyAndTheFoot) {
  const PageWords& w = WordsOf(Language::kEnglish);
  const HtmlColumn columns[] = {
      {Html::Word(w.address)}, {Html{}, CellLook::kCode}, {Html::Word(w.size), CellLook::kFigure}};
  HtmlTable table("r9", columns);
  EXPECT_EQ(table.Columns(), 3u);
  for (bool foot : {false, true}) {
    if (foot) table.Foot();
    table.Row();
    table.Cell(Html::Utf8("a"));
    table.OpenCell().AppendText(" i");
    table.Cell(Html::Utf8("1,024"));
    table.EndRow();
  }
  // A row shorter than the head leaves the next row's cells in their columns.
  table.Row();
  table.Cell(Html::Utf8("b"));
  table.EndRow();
  EXPECT_EQ(std::move(table).Close().str(),
            "<table class=\"r9\">\n<thead><tr><th>Address<th><th>Size</thead>\n<tbody>\n"
            "<tr><td>a<td class=c> i<td class=n>1,024\n</tbody>\n<tfoot>\n"
            "<tr><td>a<td class=c> i<td class=n>1,024\n<tr><td>b\n</tfoot>\n</table>\n");
}

// A table of mostly figures says so once by its class: only the cells of another look carry one,
// and its first column of text needs none either (the style sheet's ".ft td:first-child").
TEST(Html, ATableOfMostlyFiguresGivesOnlyItsOtherCellsAClass) {
  const PageWords& w = WordsOf(Language::kEnglish);
  const HtmlColumn columns[] = {{Html::Word(w.date)},
                                {Html::Word(w.time)},
                                {Html{}, CellLook::kCode},
                                {Html::Word(w.bytesIn), CellLook::kFigure},
                                {Html::Word(w.bytesOut), CellLook::kFigure},
                                {Html::Word(w.cps), CellLook::kFigure, true}};
  HtmlTable table("r9", columns);
  table.Row();
  for (const char* cell : {"01 Mar 2026", "09:00-09:01", " oZ", "2,048", "0", "918"}) table.Cell(Html::Utf8(cell));
  table.EndRow();
  EXPECT_EQ(std::move(table).Close().str(),
            "<table class=\"r9 fn ft\">\n<thead><tr><th>Date<th>Time<th><th>In<th>Out<th class=\"m\">CPS</thead>\n"
            "<tbody>\n<tr><td>01 Mar 2026<td class=t>09:00-09:01<td class=c> oZ<td>2,048<td>0<td class=m>918\n"
            "</tbody>\n</table>\n");
  // With no rows the words stand as text, not as a figure.
  HtmlTable empty("r9", columns);
  empty.NoRows(w.noRows);
  EXPECT_NE(std::move(empty).Close().str().find("<tr><td class=t colspan=\"6\">nothing in the window\n"),
            std::string::npos);
  // A first column of figures keeps the table's look: no "ft".
  const HtmlColumn figuresFirst[] = {
      {Html::Word(w.size), CellLook::kFigure}, {Html::Word(w.cps), CellLook::kFigure}, {Html::Word(w.address)}};
  HtmlTable counts("r9", figuresFirst);
  counts.Row();
  for (const char* cell : {"1", "2", "2:5020/1"}) counts.Cell(Html::Utf8(cell));
  EXPECT_NE(
      std::move(counts).Close().str().find("<table class=\"r9 fn\">\n<thead><tr><th>Size<th>CPS<th>Address</thead>"
                                           "\n<tbody>\n<tr><td>1<td>2<td class=t>2:5020/1"),
      std::string::npos);
}

}  // namespace quilo
