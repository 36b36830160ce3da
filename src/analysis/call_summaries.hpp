#pragma once

#include <string>
#include <vector>

#include "analysis/link_transfers.hpp"
#include "analysis/model.hpp"
#include "analysis/window_extraction.hpp"
#include "settings/vocabulary.hpp"

/// The session records of the window's calls and their transfer lines.
struct CallSessions {
  TextPool texts;
  std::vector<Call> calls;   ///< in call order, with their session records
  TransferLines transfers;   ///< grouped by the link that each remote-mailer line named
  LineWords lastSplit;       ///< what the last line of the last call left in the word lists
};

/// Reads every call's lines from the window file once: condenses each call into
/// its session record and attributes every transfer line to the link that the
/// latest remote-mailer line named. `transfersFile` is the scratch name that the
/// transfer lines go to when they are too many to wait in memory.
CallSessions SummariseCalls(const Window& window, const Vocabulary& vocabulary, int sysopColumn,
                            std::string transfersFile);
