#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quilo {

// What the settings must know of the reports: their numbers and the keywords
// that name their files. The report table (reports/registry.hpp) adds, by
// number, what each report is; a new report is a row here and one there.

/// A report as QUILO.CFG knows it.
struct ReportKey {
  int number;                ///< 1.., the digit of its default file quiloN.out
  std::string_view keyword;  ///< the keyword that names its file
  bool onWhenAbsent = true;  ///< written when QUILO.CFG lacks its keyword; false: off unless named
};

/// Every report, in the order of their numbers.
inline constexpr std::array<ReportKey, 8> kReportKeys{{
    {1, "OUTSTAT1"},
    {2, "OUTSTAT2"},
    {3, "OUTSTAT3"},
    {4, "OUTSTAT4"},
    {5, "OUTSTAT5"},
    {6, "OUTSTAT6"},
    {7, "OUTSTAT7"},
    // The failed calls came after the seven: a QUILO.CFG of before does not ask for them.
    {8, "OUTSTAT8", false},
}};

/// The number of the failed calls' report, which the site's link pages show too.
inline constexpr int kFailedCallsReport = 8;

/// The count of reports: they are numbered 1 to kReportCount.
inline constexpr int kReportCount = static_cast<int>(kReportKeys.size());

/// A value for each report, by its number (slot 0 unused).
template <typename T>
using ByReport = std::array<T, kReportKeys.size() + 1>;

}  // namespace quilo
