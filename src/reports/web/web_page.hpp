#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/web/web_figures.hpp"
#include "reports/web/web_words.hpp"

/// A report that the page shows: its number (1..7) and the file it was written to.
struct ReportFile {
  int number = 0;
  std::string name;
};

/// The page up to its reports: the head with the window's totals and the four charts.
std::string WebPageHead(const WebFigures& figures, const PageWords& words);

/// Writes the web page: a self-contained HTML5 file in UTF-8, with the style
/// sheet and the charts inline, then the text of every report given, in its order.
void WriteWebPage(std::string_view name, const WebFigures& figures, const std::vector<ReportFile>& reports,
                  const PageWords& words);
