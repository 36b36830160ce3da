#pragma once

#include <filesystem>
#include <string>

#include "support/scratch.hpp"

namespace quilo {

/// Writes a stand-in archiver at `program`. Called to store a file (the last
/// word) in an archive (the word before it), it notes how it was called in
/// called.txt and the file's lines in archived.txt; with `status` 0 it stores
/// the file and takes it away as a moving archiver does (a ZIP stand-in through
/// the real zip, the others by noting the file's name and size in the archive's
/// index beside it, which their listings show as ARJ's `l` and RAR's `lb` do),
/// else it exits with `status`. `more` is shell text run before anything else.
inline void WriteStandInArchiver(const std::filesystem::path& program, int status, const std::string& more = "") {
  std::filesystem::create_directories(program.parent_path());
  WriteBytes(program, "#!/bin/sh\n" + more +
                          "case \"$1\" in\n"
                          "  l) echo ------------; cat \"$2.idx\" 2>/dev/null; echo ------------; exit 0;;\n"
                          "  lb) cut -d' ' -f1 \"$2.idx\" 2>/dev/null; exit 0;;\n"
                          "esac\n"
                          "printf '%s\\n' \"$0\" \"$@\" >> called.txt\n"
                          "for word; do archive=$last; last=$word; done\n"
                          "cat \"$last\" >> archived.txt\n" +
                          (status != 0 ? "exit " + std::to_string(status) + "\n" : std::string()) +
                          "case \"$0\" in *zip*) exec zip -q -m \"$archive\" \"$last\";; esac\n"
                          "touch \"$archive\"\n"
                          "echo \"${last##*/} $(wc -c < \"$last\")\" >> \"$archive.idx\"\n"
                          "rm \"$last\"\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

}  // namespace quilo
