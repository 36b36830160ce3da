#pragma once

#include <cstddef>

namespace quilo {

/// How the analysis goes on several threads: how many, the parts of the
/// window's kept lines (about how many bytes each, each begun on about how many
/// bytes of the lines before it) and the runs of links whose transfer lines a
/// thread reads. The results are those of one thread whatever the figures.
struct AnalysisThreads {
  unsigned threads = 1;  ///< 1: the serial path, line after line on the caller's thread
  std::size_t partBytes = std::size_t{1} << 20;
  std::size_t warmUpBytes = std::size_t{32} << 10;
  std::size_t runLinks = 64;
};

}  // namespace quilo
