#pragma once

#include <string>
#include <vector>

namespace quilo {

/// What the program's arguments ask for, before any file is looked at.
struct Arguments {
  enum class Mode {
    kRun,      ///< an ordinary run over the tail
    kCheck,    ///< --check: the findings and what a run would do, touching nothing
    kHelp,     ///< the usage on stdout
    kVersion,  ///< the banner
    kHistory,  ///< --history: what the history store holds
    kExport,   ///< --export and its words: the calls of some days on stdout
    kRefused,  ///< a switch that the program does not know: the usage on stderr
  };
  Mode mode = Mode::kRun;
  bool quiet = false;               ///< -q or /Q: nothing on stdout in a run that succeeds
  std::string tail;                 ///< the words left for the offset and /V, joined by single blanks
  std::string refused;              ///< why the words are refused: "unknown switch --chek"
  std::vector<std::string> rest;    ///< the words after --export
  std::string configuration;        ///< the file that -c or --config names; empty: QUILO.CFG
  std::vector<std::string> period;  ///< the period words, each switch and its value (empty for none), for ReadPeriod
};

/// Sorts the arguments into the mode, the quiet switch and the tail. --check
/// may stand anywhere; help, the version and --history are asked for by a
/// command line of that one word, --export by its first word; any other word
/// that begins with "--", a word that begins with "-" and a letter, or with "/"
/// and anything but V or Q, is no offset and refuses the run; "-1" and "X" stay offsets.
/// Two words are left for the offset and /V: a third refuses the run.
/// `-c FILE` or `--config FILE`, anywhere, names the file of settings for every mode;
/// the period words (--from, --to, --days, --month, --week), anywhere, choose the
/// window of a run or --check, an offset beside them only with --days.
Arguments ReadArguments(const std::vector<std::string>& words);

}  // namespace quilo
