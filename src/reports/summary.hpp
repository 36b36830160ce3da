#pragma once

#include <string>
#include <string_view>

#include "driver/run_state.hpp"

/// One link's totals as the top tens read them back: one line of quilo.top.
struct LinkTotals {
  std::string address;
  long long bytesIn = 0;
  long long bytesOut = 0;
  long long onlineSeconds = 0;
  std::string cpsText;
};

/// The quilo.top line of a link: address and CPS text in double quotes (a quote
/// inside written twice), the three numbers in plain decimal, joined by ",".
std::string FormatLinkTotals(const LinkTotals& totals);

/// Reads a quilo.top line back; false when it does not hold the five fields.
bool ParseLinkTotals(std::string_view line, LinkTotals& totals);

/// Totals every link into quilo.top and writes the summary link statistics (OUTSTAT1).
void WriteSummaryReport(RunState& run);
