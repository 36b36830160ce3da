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

}  // namespace quilo
