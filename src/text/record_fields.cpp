#include "text/record_fields.hpp"

#include "text/numbers.hpp"

void AppendQuotedField(std::string& line, std::string_view text) {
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

std::string RecordFieldReader::Text() {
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

long long RecordFieldReader::Number() {
  if (at > line.size()) {
    ok = false;
    return 0;
  }
  std::size_t end = line.find(',', at);
  long long value = ReadInteger(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
  Skip(end);
  return value;
}

void RecordFieldReader::Skip(std::size_t comma) {
  if (comma == std::string_view::npos) {
    at = line.size() + 1;  // any further field is missing
  } else {
    at = comma + 1;
  }
}
