#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// A link's figures as the rankings take them: each as the link's row of the
/// summary shows it, the address as its cell holds it, the CPS as its text reads.
struct RankedLink {
  std::string address;
  long long bytesIn = 0;
  long long bytesOut = 0;
  long long onlineSeconds = 0;
  long long cps = 0;
  std::size_t link = 0;  ///< its index among the model's links
};

/// The four rankings of the top tens, ten links or fewer each: by on-line time,
/// bytes in, bytes out and CPS; links with equal figures in the order of the ranking before.
std::array<std::vector<RankedLink>, 4> TopTenRankings(const WindowModel& model);

/// Ranks the links by on-line time, bytes in, bytes out and CPS (OUTSTAT5), into the file.
void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
