#pragma once

#include <string>
#include <string_view>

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

/// A link to a page: `<a href="…">html</a>`, `html` being HTML already.
std::string LinkHtml(std::string_view path, std::string_view html);

/// A link to an element of this page by its id.
std::string FragmentHref(std::string_view id);

}  // namespace quilo
