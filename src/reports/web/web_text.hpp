#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/web/web_words.hpp"

namespace quilo {

// The web page is the one output in UTF-8: the CP866 texts of the log and of
// the reports become UTF-8 here, escaped for HTML.

/// Appends CP866 text as UTF-8 escaped for HTML text and attribute values:
/// control bytes and byte 127 show as the glyphs the reports show on a DOS
/// screen, and a CR that ends a line (before its LF) is dropped.
void AppendHtmlText(std::string& out, std::string_view cp866);

/// CP866 text as UTF-8 escaped for HTML (see AppendHtmlText).
std::string HtmlText(std::string_view cp866);

/// Appends a text of the log as the page shows it: escaped, a control byte as "?"
/// as the reports show it (the reports' own marks keep their glyphs through AppendHtmlText).
void AppendLogText(std::string& out, std::string_view cp866);

/// A text of the log as the page shows it (see AppendLogText).
std::string LogText(std::string_view cp866);

// Every link of the site is made here. A page's path (its name, parts
// separated by "/") comes from HTMLSTAT's name as the file system holds it:
// "#", "?", "%", a blank, a quote or a ":" in it are part of the name, not of
// the URL's syntax. So every byte but an ASCII letter or digit, "-", ".", "_",
// "~" and the "/" between parts is percent-encoded, a byte of a Cyrillic name
// as the byte it is (the CP866 byte that names the file), which leaves nothing
// for HTML to escape in the attribute.

/// Appends a page's path as it stands in an href.
void AppendHref(std::string& out, std::string_view path);

/// A page's path as an href's value, with "#" and `fragment` (an id of the page) after it when one is given.
std::string Href(std::string_view path, std::string_view fragment = {});

/// HTML of a page, in UTF-8. Only the makers below build one: markup written
/// in the code (a literal), a page word (a literal too), text escaped from
/// CP866 or from UTF-8, and the builders of links, lists and tables. So the
/// texts of the log and of the settings reach a page escaped or not at all.
class Html {
 public:
  Html() = default;

  /// Markup as the code writes it: a constant of the code, nothing read or made at run time.
  class Literal {
   public:
    template <std::size_t N>
    consteval Literal(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: a literal stands for its markup
    constexpr std::string_view view() const { return text_; }

   private:
    std::string_view text_;
  };
  static Html Markup(Literal literal) { return Html(std::string(literal.view())); }
  /// A page word, escaped (a word is plain text).
  static Html Word(PageWord word) { return Utf8(word.view()); }
  /// CP866 text (a report's) as AppendHtmlText escapes it.
  static Html Text(std::string_view cp866);
  /// A text of the log as AppendLogText shows it.
  static Html Log(std::string_view cp866);
  /// UTF-8 text (a figure, a date in the page's words) with &, <, >, " and ' escaped.
  static Html Utf8(std::string_view utf8);

  Html& operator+=(const Html& more) {
    text_ += more.text_;
    return *this;
  }
  /// Markup appended in place, as Markup would make it.
  Html& operator+=(Literal markup) {
    text_ += markup.view();
    return *this;
  }
  friend Html operator+(Html left, const Html& right) { return left += right; }

  /// Escapes as Text, Log or Utf8 would, straight into this HTML: the long tables' cells.
  void AppendText(std::string_view cp866) { AppendHtmlText(text_, cp866); }
  void AppendLog(std::string_view cp866) { AppendLogText(text_, cp866); }
  void AppendUtf8(std::string_view utf8);
  /// A link to the page at `folder` then `name` (not both empty), to a text of the log, written in place:
  /// HtmlLink(folder + name, Log(cp866)) with the path unquoted.
  void AppendLogLink(std::string_view folder, std::string_view name, std::string_view cp866);
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }

  const std::string& str() const { return text_; }
  /// The bytes of the page, for the file that holds them.
  std::string Release() && { return std::move(text_); }

 private:
  explicit Html(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

/// A link to a page, `<a href="…">content</a>`: the path (and the fragment, an
/// id of the page, after "#") percent-encoded, then escaped.
Html HtmlLink(std::string_view path, const Html& content, std::string_view fragment = {});

/// The link to a style sheet, `<link rel=stylesheet href=…>`: the path percent-encoded, without quotes.
Html HtmlStylesheet(std::string_view path);

/// A link with attributes before and after its href, `<a before href="…" after>content</a>`:
/// a chart's hit area over a bar's label.
Html HtmlLink(const Html& before, std::string_view path, const Html& after, const Html& content);

/// A labelled figure of a totals list.
struct Total {
  PageWord label;
  Html figure;
};

/// The list of totals at the head of a page, `<ul class="totals">`, with the
/// id given when there is one.
Html TotalsList(std::span<const Total> totals, std::string_view id = {});
inline Html TotalsList(std::initializer_list<Total> totals, std::string_view id = {}) {
  return TotalsList(std::span<const Total>(totals.begin(), totals.size()), id);
}

/// How the cells of a table's column stand: as text, as figures (aligned on the
/// right), or as codes in the font of the screen. No cell says it: the style
/// sheet gives each column of a table's class its look (TableStyle), so that a
/// row of the long tables is its figures and little else.
enum class CellLook { kText, kFigure, kCode };

/// A column of a table: its head cell and how its cells stand.
struct HtmlColumn {
  Html head;
  CellLook look = CellLook::kText;
  bool minor = false;  ///< left out on a phone's screen, so that the main figures stay in view
};

/// The style sheet's rules that give the cells of each column of the tables of
/// class `cls` (one word) the look of its column, and hide the minor ones on a phone.
Html TableStyle(std::string_view cls, std::span<const HtmlColumn> columns);

/// A table of a report: its head gives the count of its columns, which a row
/// that says there are no rows and a heading row span. The body's and the
/// foot's rows leave out the tags that HTML lets them leave out (the body's
/// own and the foot's end among them) and carry no attributes; each row ends
/// with a new line.
class HtmlTable {
 public:
  /// `<table class=cls>` with a head cell for each column.
  HtmlTable(std::string_view cls, std::span<const HtmlColumn> columns);
  /// A table whose columns all hold text.
  HtmlTable(std::string_view cls, std::initializer_list<Html> head);

  std::size_t Columns() const { return columns_; }
  /// Begins a row.
  void Row() { html_ += "<tr>"; }
  /// Appends a cell to the row begun.
  void Cell(const Html& content) {
    OpenCell();
    html_ += content;
  }
  /// Begins a cell whose content the caller appends to Body().
  Html& OpenCell() {
    html_ += "<td>";
    return html_;
  }
  void EndRow() { html_ += "\n"; }
  /// A row across every column that heads the rows after it: the day they share, said once.
  void Heading(const Html& content);
  /// A row across every column that says the table has no rows.
  void NoRows(PageWord words);
  /// Ends the body; the rows that follow are the foot's.
  void Foot();
  Html& Body() { return html_; }
  /// The table, closed.
  Html Close() &&;

 private:
  void Open(std::string_view cls);
  void Spanning(Html::Literal open, const Html& content);
  Html html_;
  std::size_t columns_ = 0;
};

}  // namespace quilo
