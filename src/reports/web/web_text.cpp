/*
 * Converts CP866 and UTF-8 text to escaped HTML and assembles links, totals lists, tables and
 * column style rules from it. CP866 text is looked up byte by byte in a table built once, while
 * UTF-8 text passes through with five characters replaced. Paths are percent-encoded first, so
 * they can stand inside an attribute. A table grows in one buffer: the constructor writes the
 * head, the rows follow, then the foot if there is one, and closing it moves the buffer out.
 */
#include "reports/web/web_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// The page form of every CP866 byte, built once: reports of hundreds of
// thousands of lines go through this table.
struct HtmlByteTable {
  // The forms must fit the eight-byte slots; the widest, "&quot;", takes six. Slots start zeroed,
  // so a copy of a whole slot reads defined bytes even past a short form.
  HtmlByteTable() {
    for (int byte = 0; byte < 256; ++byte) {
      std::string form;
      switch (byte) {
        case '&': form = "&amp;"; break;
        case '<': form = "&lt;"; break;
        case '>': form = "&gt;"; break;
        case '"': form = "&quot;"; break;
        case '\'': form = "&#39;"; break;
        // A line feed is kept as a line break; the default case would turn it into a screen glyph.
        case '\n': form = "\n"; break;
        default: AppendUtf8(form, ScreenGlyphOfCp866(static_cast<unsigned char>(byte)));
      }
      length[byte] = static_cast<unsigned char>(form.size());
      // The value is compared as well as the size, so a byte counts as plain only if copying it
      // unchanged gives its form: "A" does, "&" with its five-byte form does not.
      plain[byte] = form.size() == 1 && static_cast<unsigned char>(form[0]) == byte;
      std::memcpy(bytes[byte].data(), form.data(), form.size());
    }
  }
  std::array<std::array<char, 8>, 256> bytes{};
  std::array<unsigned char, 256> length{};
  std::array<bool, 256> plain{};  ///< the byte is its own page form
};

// The table is built on the first call, and the language makes that initialisation happen once
// even when threads race to it.
const HtmlByteTable& Table() {
  static const HtmlByteTable table;
  return table;
}

}  // namespace

// Converts up to 4096 input bytes at a time into a stack buffer and appends the result once per
// block, so the output string does not grow byte by byte. Empty input appends nothing.
void AppendHtmlText(std::string& out, std::string_view cp866) {
  const HtmlByteTable& table = Table();
  constexpr std::size_t kBlock = 4096;
  // In a full block of widest forms the last copy starts at 4095 * 6 = 24570 and ends at 24578,
  // within the 24584 bytes here. A longer form or a wider copy needs this size changed too.
  char converted[kBlock * 6 + 8];  // the widest form is six bytes; each copy writes eight
  for (std::size_t begin = 0; begin < cp866.size(); begin += kBlock) {
    std::size_t end = std::min(cp866.size(), begin + kBlock);
    char* write = converted;
    for (std::size_t i = begin; i < end; ++i) {
      unsigned char byte = static_cast<unsigned char>(cp866[i]);
      // Most bytes of a report are printable ASCII that stands for itself.
      if (table.plain[byte]) {
        *write++ = static_cast<char>(byte);
        continue;
      }
      // The look-ahead is bounded by the whole text, not by the block, so a CR that closes one
      // block still sees the LF that opens the next. A CR with no LF after it falls through and
      // gets its table form.
      if (byte == '\r' && i + 1 < cp866.size() && cp866[i + 1] == '\n') continue;
      // The copy has a fixed size but the position advances by the real length: "&" writes eight
      // bytes, moves on five, and the next form overwrites the other three.
      std::memcpy(write, table.bytes[byte].data(), 8);
      write += table.length[byte];
    }
    out.append(converted, static_cast<std::size_t>(write - converted));
  }
}

// Masking comes before escaping, since the table would turn the control bytes into glyphs. Text
// without them skips the masked copy.
void AppendLogText(std::string& out, std::string_view cp866) {
  if (HoldsControlBytes(cp866)) {
    AppendHtmlText(out, MaskControlBytes(cp866));
  } else {
    AppendHtmlText(out, cp866);
  }
}

std::string LogText(std::string_view cp866) {
  std::string out;
  AppendLogText(out, cp866);
  return out;
}

std::string HtmlText(std::string_view cp866) {
  std::string out;
  AppendHtmlText(out, cp866);
  return out;
}

namespace {

// Explicit ranges keep the answer independent of the locale, and bytes above 127 fail every test
// whether char is signed or not.
bool StandsForItself(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

void AppendHref(std::string& out, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : path) {
    if (StandsForItself(c)) {
      out += c;
      continue;
    }
    // Without the unsigned conversion a Cyrillic byte could be negative and index outside kHex.
    // Byte 0x8F gives "%8F", a blank gives "%20".
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

std::string Href(std::string_view path, std::string_view fragment) {
  std::string href;
  AppendHref(href, path);
  // The "#" is added raw because AppendHref would encode it as "%23" and make it part of the path.
  if (!fragment.empty()) {
    href += '#';
    AppendHref(href, fragment);
  }
  return href;
}

Html Html::Text(std::string_view cp866) {
  Html html;
  html.AppendText(cp866);
  return html;
}

Html Html::Log(std::string_view cp866) {
  Html html;
  html.AppendLog(cp866);
  return html;
}

Html Html::Utf8(std::string_view utf8) {
  Html html;
  html.AppendUtf8(utf8);
  return html;
}

// Working byte by byte is sound in UTF-8: the bytes of a multi-byte character are all above 127
// and cannot match the five ASCII characters. For "a<b" the scan stops at 1, "a" goes in whole,
// and the loop adds "&lt;b".
void Html::AppendUtf8(std::string_view utf8) {
  static constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (char c : std::string_view("&<>\"'")) escaped[static_cast<unsigned char>(c)] = true;
    return escaped;
  }();
  // Figures and words hold none of them: such a text goes in whole.
  std::size_t plain = 0;
  while (plain < utf8.size() && !kEscaped[static_cast<unsigned char>(utf8[plain])]) ++plain;
  text_.append(utf8.substr(0, plain));
  for (char c : utf8.substr(plain)) {
    switch (c) {
      case '&': text_ += "&amp;"; break;
      case '<': text_ += "&lt;"; break;
      case '>': text_ += "&gt;"; break;
      case '"': text_ += "&quot;"; break;
      case '\'': text_ += "&#39;"; break;
      default: text_ += c;
    }
  }
}

Html HtmlLink(std::string_view path, const Html& content, std::string_view fragment) {
  Html link = Html::Markup("<a href=\"");
  link.AppendUtf8(Href(path, fragment));
  link += Html::Markup("\">");
  link += content;
  link += Html::Markup("</a>");
  return link;
}

Html HtmlStylesheet(std::string_view path) {
  // A percent-encoded path needs no quotes (see AppendLogLink).
  Html link = Html::Markup("<link rel=stylesheet href=");
  link.AppendUtf8(Href(path));
  return link + Html::Markup(">");
}

void Html::AppendLogLink(std::string_view folder, std::string_view name, std::string_view cp866) {
  // A path of a page, percent-encoded, holds nothing that would end an attribute's value: it goes
  // without quotes, two bytes a row of the long tables.
  text_ += "<a href=";
  // Encoding works on single bytes, so folder and name encoded in turn give the same result as
  // their joined path.
  quilo::AppendHref(text_, folder);
  quilo::AppendHref(text_, name);
  text_ += ">";
  AppendLog(cp866);
  text_ += "</a>";
}

// The attributes in `before` and `after` are inserted as they stand, so the caller supplies them
// as finished markup; only the path is encoded here.
Html HtmlLink(const Html& before, std::string_view path, const Html& after, const Html& content) {
  Html link = Html::Markup("<a ") + before + Html::Markup(" href=\"");
  link.AppendUtf8(Href(path));
  return link + Html::Markup("\" ") + after + Html::Markup(">") + content + Html::Markup("</a>");
}

Html TotalsList(std::span<const Total> totals, std::string_view id) {
  Html list = Html::Markup("<ul class=\"totals\"");
  if (!id.empty()) {
    list += Html::Markup(" id=\"");
    list.AppendUtf8(id);
    list += Html::Markup("\"");
  }
  list += Html::Markup(">\n");
  for (const Total& total : totals) {
    list += Html::Markup("<li><span class=\"label\">") + Html::Word(total.label) +
            Html::Markup("</span><span class=\"figure\">") + total.figure + Html::Markup("</span></li>\n");
  }
  return list + Html::Markup("</ul>\n");
}

// Leaves the head row open for the constructor's cells. It assigns the buffer, so it has to come
// before anything else is written.
void HtmlTable::Open(std::string_view cls) {
  // One word, the code's own: it needs no quotes.
  html_ = Html::Markup("<table class=");
  html_.AppendUtf8(cls);
  html_ += Html::Markup(">\n<thead><tr>");
}

HtmlTable::HtmlTable(std::string_view cls, std::span<const HtmlColumn> columns) : columns_(columns.size()) {
  Open(cls);
  for (const HtmlColumn& column : columns) html_ += Html::Markup("<th>") + column.head;
  html_ += Html::Markup("</thead>\n");
}

HtmlTable::HtmlTable(std::string_view cls, std::initializer_list<Html> head) : columns_(head.size()) {
  Open(cls);
  for (const Html& cell : head) html_ += Html::Markup("<th>") + cell;
  html_ += Html::Markup("</thead>\n");
}

// `open` must end in "colspan=", because the column count and ">" are added straight after it:
// five columns give "colspan=5>". The row is complete, so callers need no Row or EndRow around it.
void HtmlTable::Spanning(Html::Literal open, const Html& content) {
  html_ += open;
  html_.AppendUtf8(std::to_string(columns_));
  html_ += Html::Markup(">") + content + Html::Markup("\n");
}

void HtmlTable::Heading(const Html& content) { Spanning("<tr><th colspan=", content); }

void HtmlTable::NoRows(PageWord words) { Spanning("<tr><td colspan=", Html::Word(words)); }

void HtmlTable::Foot() { html_ += Html::Markup("<tfoot>\n"); }

// Callable only on an rvalue, since the buffer is moved out and the table is not to be used
// afterwards. The closing tag also ends an open body or foot.
Html HtmlTable::Close() && {
  html_ += Html::Markup("</table>\n");
  return std::move(html_);
}

// Columns of plain text get no rule. With figures in the second and third columns and class r2,
// the first rule reads ".r2 td:nth-child(2),.r2 td:nth-child(3){text-align:right}".
Html TableStyle(std::string_view cls, std::span<const HtmlColumn> columns) {
  // One rule per look, naming the columns that have it: ".r2 td:nth-child(4),.r2 td:nth-child(5){…}".
  auto rule = [&](auto holds, bool heads, Html::Literal declarations) {
    const Html::Literal cells[] = {" td:nth-child(", " th:nth-child("};
    Html selectors;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!holds(columns[i])) continue;
      for (std::size_t cell = 0; cell < (heads ? 2u : 1u); ++cell) {
        if (!selectors.str().empty()) selectors += Html::Markup(",");
        selectors += Html::Markup(".");
        selectors.AppendUtf8(cls);
        selectors += cells[cell];
        // nth-child counts from 1, the column index from 0. Reordering a table's columns therefore
        // means generating its rules from the same new order.
        selectors.AppendUtf8(std::to_string(i + 1));
        selectors += Html::Markup(")");
      }
    }
    // With no matching column there is no selector, and a bare declaration block would not be
    // valid CSS.
    if (selectors.str().empty()) return Html();
    return selectors + Html::Markup("{") + Html::Markup(declarations) + Html::Markup("}\n");
  };
  Html style = rule([](const HtmlColumn& c) { return c.look == CellLook::kFigure; }, false, "text-align:right");
  style += rule([](const HtmlColumn& c) { return c.look == CellLook::kCode; }, false,
                "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;white-space:pre");
  // Head cells are hidden along with the body cells; otherwise the remaining heads would stand
  // over the wrong columns.
  const Html minor = rule([](const HtmlColumn& c) { return c.minor; }, true, "display:none");
  if (!minor.str().empty()) style += Html::Markup("@media (max-width:700px){") + minor + Html::Markup("}\n");
  return style;
}

}  // namespace quilo
