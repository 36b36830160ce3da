#include "analysis/model.hpp"

#include "host/files.hpp"

TextPool::TextPool() {
  texts.emplace_back();
  ids.emplace(texts.front(), 0);
}

TextId TextPool::Add(std::string_view text) {
  auto found = ids.find(text);
  if (found != ids.end()) return found->second;
  TextId id = static_cast<TextId>(texts.size());
  const std::string& stored = texts.emplace_back(text);
  ids.emplace(stored, id);
  return id;
}

std::vector<std::string> ReadCallLines(const WindowModel& model, const Call& call) {
  std::vector<std::string> lines;
  TextReader file(model.windowFile);
  file.Seek(call.lines.offset);
  std::string line;
  while (file.Offset() < call.lines.offset + call.lines.length && file.ReadLine(line)) lines.push_back(line);
  if (call.closed) lines.emplace_back();
  return lines;
}
