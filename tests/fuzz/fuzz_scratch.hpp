#pragma once

// The scratch directory that a fuzzer runs every input in: made once per
// process under the system's temporary directory, removed with everything in it
// when the process ends by itself (a crash leaves it, beside the input that made it).

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace quilo {

/// What a fuzzer's scratch directory holds before the first input: folders, and files with their bytes.
struct FuzzScratchLayout {
  std::initializer_list<std::string_view> folders;
  std::initializer_list<std::pair<std::string_view, std::string_view>> files;
};

/// Writes the bytes to the file as they are; a file that cannot be written ends the fuzzer.
inline void WriteFuzzFile(const std::string& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) abort();
}

/// The process's scratch directory "quilo-fuzz-XXXXXX", laid out as the first call says.
inline const std::string& FuzzScratchRoot(const FuzzScratchLayout& layout = {}) {
  struct Root {
    explicit Root(const FuzzScratchLayout& made) {
      std::string pattern = (std::filesystem::temp_directory_path() / "quilo-fuzz-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) abort();
      path = pattern;
      for (std::string_view folder : made.folders) std::filesystem::create_directory(path + "/" + std::string(folder));
      for (const auto& [name, bytes] : made.files) WriteFuzzFile(path + "/" + std::string(name), bytes);
    }
    ~Root() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Root root(layout);
  return root.path;
}

}  // namespace quilo
