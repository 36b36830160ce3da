/*
 * Writes a hand-over record as text and reads it back, one "key value" pair a line between a fixed
 * first line and "end". FormatHandOverRecord and ParseHandOverRecord mirror each other, so a key,
 * a state name or a count changed in one must change in the other. The parser first checks that
 * the text is complete, then converts the values, and last refuses combinations of state and file
 * names that no hand-over could be resumed from.
 */
#include "maintenance/handover_record.hpp"

#include <charconv>
#include <map>

namespace quilo {

namespace {

// Both readers compare this text exactly; a changed one would leave records already on the disk
// unrecognised.
constexpr std::string_view kFirstLine = "quilo hand-over record 1";

// These words are stored in the file and compared again in ParseHandOverRecord.
const char* StateName(HandOverRecord::State state) {
  switch (state) {
    case HandOverRecord::State::kWriting: return "writing";
    case HandOverRecord::State::kReady: return "ready";
    case HandOverRecord::State::kDated: return "dated";
    case HandOverRecord::State::kArchiving: return "archiving";
  }
  return "";
}

template <typename Number>
bool ReadNumber(const std::string& text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: an empty value, "12x" or one too large for the type is
  // refused, while "-1" passes for the signed fields.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string FormatHandOverRecord(const HandOverRecord& r) {
  std::string text = std::string(kFirstLine) + "\n";
  // An empty value still gets the blank after its key, as in "handing ", because the parser
  // refuses a line without one.
  auto field = [&](std::string_view key, const std::string& value) { text += std::string(key) + " " + value + "\n"; };
  field("state", StateName(r.state));
  field("created", std::to_string(r.created));
  field("log", r.log);
  field("device", std::to_string(r.device));
  field("inode", std::to_string(r.inode));
  field("logsize", std::to_string(r.logSize));
  field("fresh", r.fresh);
  field("pending", r.pending);
  field("dated", r.dated);
  field("datedsize", std::to_string(r.datedSize));
  field("handing", r.handing);
  field("oldlines", std::to_string(r.oldLines));
  field("oldbytes", std::to_string(r.oldBytes));
  field("oldfirst", r.oldFirst);
  field("oldlast", r.oldLast);
  text += "end\n";
  return text;
}

bool BeginsHandOverRecord(std::string_view text) {
  // The line break must follow at once, so a first line ending in "record 12" does not pass for
  // "record 1".
  return text.starts_with(kFirstLine) && text.substr(kFirstLine.size()).starts_with("\n");
}

std::optional<HandOverRecord> ParseHandOverRecord(std::string_view text) {
  std::map<std::string, std::string> fields;
  bool first = true, ended = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    if (line == "end") {
      ended = true;
      break;
    }
    // Only the first blank separates, so a value may hold more: "oldfirst 03 Jan" gives "03 Jan".
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    fields[std::string(line.substr(0, blank))] = std::string(line.substr(blank + 1));
  }
  // A record of an earlier version has the first eleven fields, a record of now all fifteen.
  constexpr std::string_view kSaid[] = {"oldlines", "oldbytes", "oldfirst", "oldlast"};
  std::size_t said = 0;
  for (std::string_view key : kSaid) said += fields.count(std::string(key));
  // The text must stop right after "end", and the four later keys come together or not at all.
  // With them the map must hold 11 + 4 = 15 keys, without them 11; a record with two of the four
  // is refused.
  if (!ended || !text.empty() || (said != 0 && said != std::size(kSaid)) || fields.size() != 11 + said) {
    return std::nullopt;
  }
  HandOverRecord r;
  const std::string& state = fields["state"];
  if (state == "writing") {
    r.state = HandOverRecord::State::kWriting;
  } else if (state == "ready") {
    r.state = HandOverRecord::State::kReady;
  } else if (state == "dated") {
    r.state = HandOverRecord::State::kDated;
  } else if (state == "archiving") {
    r.state = HandOverRecord::State::kArchiving;
  } else {
    return std::nullopt;
  }
  if (!ReadNumber(fields["created"], r.created) || !ReadNumber(fields["device"], r.device) ||
      !ReadNumber(fields["inode"], r.inode) || !ReadNumber(fields["logsize"], r.logSize) ||
      !ReadNumber(fields["datedsize"], r.datedSize)) {
    return std::nullopt;
  }
  // When the four keys are absent, the counts keep their default of -1, which stands for not said.
  if (said != 0 && (!ReadNumber(fields["oldlines"], r.oldLines) || !ReadNumber(fields["oldbytes"], r.oldBytes))) {
    return std::nullopt;
  }
  r.oldFirst = fields["oldfirst"];
  r.oldLast = fields["oldlast"];
  r.log = fields["log"];
  r.fresh = fields["fresh"];
  r.pending = fields["pending"];
  r.dated = fields["dated"];
  r.handing = fields["handing"];
  // A cut keeps no old lines: its record names only the new log, and never gets further than writing.
  const bool cut = r.pending.empty() && r.dated.empty();
  // Each record needs its new log's name. One with old lines also needs the pending name, and past
  // writing the log and dated names too, since recovery from then on looks up those files.
  if (r.fresh.empty() || (cut ? r.state != HandOverRecord::State::kWriting : r.pending.empty()) ||
      (r.state != HandOverRecord::State::kWriting && (r.log.empty() || r.dated.empty()))) {
    return std::nullopt;
  }
  return r;
}

}  // namespace quilo
