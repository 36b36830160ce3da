#include "settings/command_line.hpp"

#include <algorithm>
#include <string_view>

#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A word that looks like a switch: "-" and a letter, or "/" and anything.
bool IsSwitch(std::string_view word) {
  // The letter test lets "-1" through as a negative offset; a lone "-" or "/" is too short to
  // count.
  return (word.size() >= 2 && word[0] == '-' && IsAsciiLetter(word[1])) || (word.size() >= 2 && word[0] == '/');
}

// A word that begins with "--" names a mode; only the modes of the usage are known.
bool IsLongSwitch(std::string_view word) { return word.size() >= 2 && word[0] == '-' && word[1] == '-'; }

const char* const kAloneModes[] = {"--help", "--version", "--history"};

Arguments Refused(std::string why) {
  Arguments arguments;
  arguments.mode = Arguments::Mode::kRefused;
  arguments.refused = std::move(why);
  return arguments;
}

// The mode, the quiet switch and the tail of the words without the file of settings.
Arguments ReadWords(const std::vector<std::string>& words);

}  // namespace

Arguments ReadArguments(const std::vector<std::string>& given) {
  // The file of settings and the period are taken out first: the other words
  // then read as they do without them.
  std::vector<std::string> words;
  std::string configuration;
  std::vector<std::string> period;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::string& word = given[i];
    const bool last = i + 1 == given.size();
    if (word == "-c" || word == "--config") {
      if (last || given[i + 1].empty()) return Refused(word + " names no file of settings");
      if (!configuration.empty()) return Refused(word + ": a second file of settings");
      configuration = given[++i];
    } else if (word == "--from" || word == "--to" || word == "--days") {
      if (last) return Refused(word + (word == "--days" ? " names no number of days" : " names no day"));
      period.push_back(word);
      period.push_back(given[++i]);
    } else if (word == "--month" || word == "--week") {
      // The value is optional: a month ("2026-02", or a word that tries to be one) or "last". A
      // word of letters ("feb", "next") tries to be one too: as an offset beside the period it
      // would only be refused, with a reason that does not say what the period takes.
      const std::string next = last ? std::string() : given[i + 1];
      const bool dated = !next.empty() && next[0] >= '0' && next[0] <= '9' && next.find('-') != std::string::npos;
      const bool valued = next == "last" || dated || (!next.empty() && IsAsciiLetter(next[0]));
      period.push_back(word);
      period.push_back(valued ? given[++i] : std::string());
    } else {
      words.push_back(word);
    }
  }
  Arguments arguments = ReadWords(words);
  if (arguments.mode == Arguments::Mode::kRefused) return arguments;
  if (!period.empty()) {
    if (arguments.mode != Arguments::Mode::kRun && arguments.mode != Arguments::Mode::kCheck) {
      return Refused(period[0] + " chooses the window of a run or of --check");
    }
    // Only --days leaves the offset its say; the other periods end on a day of their own.
    bool daysOnly = true;
    for (std::size_t i = 0; i < period.size(); i += 2) daysOnly = daysOnly && period[i] == "--days";
    if (!daysOnly) {
      TextList tail(3);
      std::string upper = UpperAscii(arguments.tail);
      SplitText(upper, ' ', tail);
      for (const std::string& word : {tail[1], tail[2]}) {
        if (!word.empty() && word != "/V")
          return Refused("the offset " + word + " and " + period[0] + " both choose the window");
      }
    }
  }
  arguments.configuration = std::move(configuration);
  arguments.period = std::move(period);
  return arguments;
}

namespace {

Arguments ReadWords(const std::vector<std::string>& words) {
  Arguments arguments;
  if (words.size() == 1) {
    const std::string& word = words[0];
    static const char* const kHelp[] = {"-h", "-?", "/?", "/h", "/H", "--help"};
    if (std::find(std::begin(kHelp), std::end(kHelp), word) != std::end(kHelp)) {
      arguments.mode = Arguments::Mode::kHelp;
      return arguments;
    }
    if (word == "--version") {
      arguments.mode = Arguments::Mode::kVersion;
      return arguments;
    }
    if (word == "--history") {
      arguments.mode = Arguments::Mode::kHistory;
      return arguments;
    }
  }
  // The words after --export are its format and days, which are no offsets.
  if (!words.empty() && words[0] == "--export") {
    arguments.mode = Arguments::Mode::kExport;
    arguments.rest.assign(words.begin() + 1, words.end());
    return arguments;
  }
  std::vector<std::string_view> kept;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--check") {
      arguments.mode = Arguments::Mode::kCheck;
    } else if (word == "-q" || word == "/Q" || word == "/q") {
      arguments.quiet = true;
    } else if (IsLongSwitch(word)) {
      // A misspelt mode (--chek, --dry-run, "--") would otherwise be read as an offset of 0
      // and run the whole night; a mode of its own with other words beside it is no run either.
      if (std::find(std::begin(kAloneModes), std::end(kAloneModes), word) != std::end(kAloneModes)) {
        return Refused(word + " takes no other word");
      }
      if (word == "--export") return Refused("--export comes first: only -c FILE may stand before it");
      return Refused("unknown switch " + word);
    } else if (IsSwitch(word) && word != "/V" && word != "/v") {
      return Refused("unknown switch " + word);
    } else {
      kept.push_back(word);
    }
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) arguments.tail += ' ';
    arguments.tail += kept[i];
  }
  // An offset and /V are all that a run reads of the tail, split at single
  // blanks: a third word (a DAYS meant for the window, a report's name, or a
  // piece of a quoted word with blanks) would otherwise be dropped unseen.
  const std::string& tail = arguments.tail;
  if (std::size_t blank = tail.find(' '); blank != std::string::npos) {
    if (blank = tail.find(' ', blank + 1); blank != std::string::npos) {
      const std::string third = tail.substr(blank + 1, tail.find(' ', blank + 1) - blank - 1);
      return Refused("\"" + third + "\" is a word too many: a run takes OFFSET and /V");
    }
  }
  return arguments;
}

}  // namespace

}  // namespace quilo
