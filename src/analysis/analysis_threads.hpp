#pragma once

#include <cstddef>

namespace quilo {

/// How the analysis goes on several threads: how many, the parts of the
/// window's kept lines (about how many bytes each, each begun on about how many
/// bytes of the lines before it), the runs of links whose transfer lines a
/// thread reads and the parts of the log looked over for its stamps. The results are those of one thread whatever the
/// figures.
struct AnalysisThreads {
  unsigned threads = 1;  ///< 1: the serial path, line after line on the caller's thread
  std::size_t partBytes = std::size_t{1} << 20;
  std::size_t warmUpBytes = std::size_t{32} << 10;
  std::size_t runLinks = 64;
  /// The log looked over for where its stamps change: about how many bytes a
  /// thread takes at a time (0: a few blocks, more for a large log) and the
  /// block it reads them in.
  std::size_t scanPartBytes = 0;
  std::size_t scanBlockBytes = std::size_t{1} << 20;
};

}  // namespace quilo
