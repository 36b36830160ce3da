#include "support/scratch.hpp"

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quilo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

RunResult RunProgramIn(const std::filesystem::path& dir, const std::vector<std::string>& command) {
  ScratchDir capture;
  std::string line = "cd " + Quoted(dir.string()) + " &&";
  for (const std::string& word : command) line += " " + Quoted(word);
  line += " </dev/null >" + Quoted((capture / "out").string()) + " 2>" + Quoted((capture / "err").string());
  int raw = std::system(line.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadBytes(capture / "out");
  result.err = ReadBytes(capture / "err");
  return result;
}

RunResult RunQuiloIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                     std::string_view today) {
  static const std::string kNoFaketime = MissingProgram("faketime", "faketime");
  if (!kNoFaketime.empty()) ADD_FAILURE() << kNoFaketime << ": the test must start with SKIP_WITHOUT_FAKETIME()";
  std::vector<std::string> command = {"faketime", std::string(today) + " 12:00:00", QUILO_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgramIn(dir, command);
}

RunResult RunQuiloWithFileSizeLimit(const std::filesystem::path& dir, unsigned long bytes, std::string_view today) {
  rlimit before{};
  if (getrlimit(RLIMIT_FSIZE, &before) != 0) throw std::runtime_error("getrlimit failed");
  rlimit small = before;
  small.rlim_cur = bytes;
  auto handler = std::signal(SIGXFSZ, SIG_DFL);
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit failed");
  RunResult result = RunQuiloIn(dir, {}, today);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  return result;
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
