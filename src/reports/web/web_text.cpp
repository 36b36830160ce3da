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
  HtmlByteTable() {
    for (int byte = 0; byte < 256; ++byte) {
      std::string form;
      switch (byte) {
        case '&': form = "&amp;"; break;
        case '<': form = "&lt;"; break;
        case '>': form = "&gt;"; break;
        case '"': form = "&quot;"; break;
        case '\'': form = "&#39;"; break;
        case '\n': form = "\n"; break;
        default: AppendUtf8(form, ScreenGlyphOfCp866(static_cast<unsigned char>(byte)));
      }
      length[byte] = static_cast<unsigned char>(form.size());
      plain[byte] = form.size() == 1 && static_cast<unsigned char>(form[0]) == byte;
      std::memcpy(bytes[byte].data(), form.data(), form.size());
    }
  }
  std::array<std::array<char, 8>, 256> bytes{};
  std::array<unsigned char, 256> length{};
  std::array<bool, 256> plain{};  ///< the byte is its own page form
};

const HtmlByteTable& Table() {
  static const HtmlByteTable table;
  return table;
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view cp866) {
  const HtmlByteTable& table = Table();
  constexpr std::size_t kBlock = 4096;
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
      if (byte == '\r' && i + 1 < cp866.size() && cp866[i + 1] == '\n') continue;
      std::memcpy(write, table.bytes[byte].data(), 8);
      write += table.length[byte];
    }
    out.append(converted, static_cast<std::size_t>(write - converted));
  }
}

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
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

std::string Href(std::string_view path, std::string_view fragment) {
  std::string href;
  AppendHref(href, path);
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
  Html link = Html::Markup("<link rel=\"stylesheet\" href=\"");
  link.AppendUtf8(Href(path));
  return link + Html::Markup("\">");
}

void Html::AppendLogLink(std::string_view folder, std::string_view name, std::string_view cp866) {
  text_ += "<a href=\"";
  quilo::AppendHref(text_, folder);
  quilo::AppendHref(text_, name);
  text_ += "\">";
  AppendLog(cp866);
  text_ += "</a>";
}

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

void HtmlTable::Open(std::string_view cls, CellLook usual, bool firstText) {
  html_ = Html::Markup("<table class=\"");
  html_.AppendUtf8(cls);
  switch (usual) {
    case CellLook::kFigure: html_ += Html::Markup(" fn"); break;
    case CellLook::kCode: html_ += Html::Markup(" fc"); break;
    case CellLook::kText: break;
  }
  if (firstText) html_ += Html::Markup(" ft");
  html_ += Html::Markup("\">\n<thead><tr>");
  usual_ = usual;
}

namespace {

// The look most of the columns have (text when none has more columns than it): the table's class
// gives it to their cells, which then carry no class of their own. The long tables' cells are
// mostly figures, and a class a cell costs ten bytes.
CellLook UsualLook(std::span<const HtmlColumn> columns) {
  std::size_t count[3] = {};
  for (const HtmlColumn& column : columns) ++count[static_cast<int>(column.look)];
  CellLook usual = CellLook::kText;
  for (CellLook look : {CellLook::kFigure, CellLook::kCode}) {
    if (count[static_cast<int>(look)] > count[static_cast<int>(usual)]) usual = look;
  }
  return usual;
}

// The start of a column's cells in a table whose cells mostly have the look `usual`: the class
// of its look where that differs, and "m" for a column that a phone leaves out. A class of one
// word goes without quotes, as HTML lets it: two bytes a cell of the long tables.
Html::Literal CellOpening(const HtmlColumn& column, CellLook usual, bool firstText) {
  CellLook look = column.look == usual ? CellLook::kText : column.look;
  if (column.look == CellLook::kText && usual != CellLook::kText && !firstText) {
    return column.minor ? Html::Literal("<td class=\"t m\">") : Html::Literal("<td class=t>");
  }
  switch (look) {
    case CellLook::kFigure: return column.minor ? Html::Literal("<td class=\"n m\">") : Html::Literal("<td class=n>");
    case CellLook::kCode: return column.minor ? Html::Literal("<td class=\"c m\">") : Html::Literal("<td class=c>");
    case CellLook::kText: break;
  }
  return column.minor ? Html::Literal("<td class=m>") : Html::Literal("<td>");
}

}  // namespace

HtmlTable::HtmlTable(std::string_view cls, std::span<const HtmlColumn> columns) {
  const CellLook usual = UsualLook(columns);
  // The first column, the address or the date, is mostly text where the others are not: the
  // table's class "ft" says so once, for its cells in every row.
  const bool firstText = usual != CellLook::kText && !columns.empty() && columns.front().look == CellLook::kText;
  Open(cls, usual, firstText);
  for (const HtmlColumn& column : columns) {
    html_ += (column.minor ? Html::Markup("<th class=\"m\">") : Html::Markup("<th>")) + column.head;
    opens_.push_back(CellOpening(column, usual, firstText && opens_.empty()));
  }
  html_ += Html::Markup("</thead>\n<tbody>\n");
}

HtmlTable::HtmlTable(std::string_view cls, std::initializer_list<Html> head) {
  Open(cls, CellLook::kText, false);
  for (const Html& cell : head) html_ += Html::Markup("<th>") + cell;
  opens_.assign(head.size(), Html::Literal("<td>"));
  html_ += Html::Markup("</thead>\n<tbody>\n");
}

void HtmlTable::NoRows(PageWord words) {
  // The words are text whatever the table's usual cell.
  html_ += usual_ == CellLook::kText ? Html::Markup("<tr><td colspan=\"") : Html::Markup("<tr><td class=t colspan=\"");
  html_.AppendUtf8(std::to_string(opens_.size()));
  html_ += Html::Markup("\">") + Html::Word(words) + Html::Markup("\n");
}

void HtmlTable::Foot() {
  html_ += Html::Markup("</tbody>\n<tfoot>\n");
  footed_ = true;
}

Html HtmlTable::Close() && {
  html_ += footed_ ? Html::Markup("</tfoot>\n</table>\n") : Html::Markup("</tbody>\n</table>\n");
  return std::move(html_);
}

}  // namespace quilo
