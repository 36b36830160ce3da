#include "analysis/session_record.hpp"

#include "text/numbers.hpp"

namespace {

void AppendText(std::string& line, std::string_view text) {
  line += '"';
  // Runs between quotes go over whole: a log line may be megabytes long.
  for (std::size_t start = 0;;) {
    std::size_t quote = text.find('"', start);
    line.append(text.substr(start, quote == std::string_view::npos ? quote : quote - start));
    if (quote == std::string_view::npos) break;
    line += "\"\"";
    start = quote + 1;
  }
  line += '"';
}

void AppendNumber(std::string& line, long long value) { line += std::to_string(value); }

// Reads the field that starts at `at`, leaving `at` past the "," that ends it.
struct FieldReader {
  std::string_view line;
  std::size_t at = 0;
  bool ok = true;

  std::string Text() {
    std::string text;
    if (at > line.size()) {
      ok = false;
      return text;
    }
    if (at >= line.size() || line[at] != '"') {
      std::size_t end = line.find(',', at);
      text.assign(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      Skip(end);
      return text;
    }
    ++at;
    for (;;) {
      std::size_t quote = line.find('"', at);
      if (quote == std::string_view::npos) {
        text.append(line.substr(at));  // an unclosed text runs to the end of the line
        at = line.size();
        break;
      }
      text.append(line.substr(at, quote - at));
      at = quote + 1;
      if (at >= line.size() || line[at] != '"') break;
      text += '"';  // a doubled quote stands for one
      ++at;
    }
    Skip(line.find(',', at));
    return text;
  }

  long long Number() {
    if (at > line.size()) {
      ok = false;
      return 0;
    }
    std::size_t end = line.find(',', at);
    long long value = ReadInteger(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    Skip(end);
    return value;
  }

  void Skip(std::size_t comma) {
    if (comma == std::string_view::npos) {
      at = line.size() + 1;  // any further field is missing
    } else {
      at = comma + 1;
    }
  }
};

}  // namespace

std::string FormatSessionRecord(const SessionRecord& r) {
  std::string line;
  AppendText(line, r.address);
  line += ',';
  AppendText(line, r.sysop);
  line += ',';
  AppendText(line, r.phone);
  line += ',';
  AppendText(line, r.protocol);
  line += ',';
  AppendNumber(line, r.aborted);
  line += ',';
  AppendNumber(line, r.bytesIn);
  line += ',';
  AppendNumber(line, r.bytesOut);
  line += ',';
  AppendNumber(line, r.cps);
  line += ',';
  AppendText(line, r.startTime);
  line += ',';
  AppendText(line, r.endTime);
  line += ',';
  AppendText(line, r.onlineTime);
  line += ',';
  AppendText(line, r.mailer);
  line += ',';
  AppendNumber(line, r.direction);
  line += ',';
  AppendText(line, r.protectedMark);
  return line;
}

bool ParseSessionRecord(std::string_view line, SessionRecord& r) {
  FieldReader reader{line};
  r.address = reader.Text();
  r.sysop = reader.Text();
  r.phone = reader.Text();
  r.protocol = reader.Text();
  r.aborted = static_cast<int>(reader.Number());
  r.bytesIn = reader.Number();
  r.bytesOut = reader.Number();
  r.cps = static_cast<std::int32_t>(reader.Number());
  r.startTime = reader.Text();
  r.endTime = reader.Text();
  r.onlineTime = reader.Text();
  r.mailer = reader.Text();
  r.direction = static_cast<int>(reader.Number());
  r.protectedMark = reader.Text();
  return reader.ok;
}
