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

std::string FragmentHref(std::string_view id) { return Href({}, id); }

std::string LinkHtml(std::string_view path, std::string_view html) {
  std::string link = "<a href=\"";
  AppendHref(link, path);
  link += "\">";
  link += html;
  link += "</a>";
  return link;
}

}  // namespace quilo
