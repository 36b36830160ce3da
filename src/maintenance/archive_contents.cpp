/*
 * Holds what differs between the archivers: how each is called, how its listing is read, and which
 * name a dated file can take in the archive. Listings become ArchiveEntry values whose names stay
 * as printed; StoredName brings names to one form whenever two are compared, which FreeDatedName
 * relies on.
 */
#include "maintenance/archive_contents.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    // Neighbouring blanks give end equal to start, so no empty word is kept. The words are views
    // into the line and must not outlive its text.
    if (end > start) words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

std::optional<Archiver> ArchiverOf(ArchiverKind arc) {
  switch (arc) {
    case ArchiverKind::kRar: return Archiver{"RAR", {"rar.exe", "rar"}, {"mf", "-ep"}, {"lb"}, ".rar"};
    case ArchiverKind::kArj: return Archiver{"ARJ", {"arj.exe", "arj"}, {"m"}, {"l"}, ".arj"};
    case ArchiverKind::kHa: return Archiver{"HA", {"ha.exe", "ha"}, {"aem"}, {"l"}, ".ha"};
    // Info-ZIP's zip takes the same "-m archive file" as pkzip; the archive is read by the host itself.
    case ArchiverKind::kZip: return Archiver{"ZIP", {"pkzip.exe", "pkzip", "zip"}, {"-m"}, {}, ".zip"};
    case ArchiverKind::kUnknown: break;
  }
  return std::nullopt;
}

std::string StoredName(std::string_view path) {
  // Both separators count, since paths come in DOS and host form: "temp\20240131.log" and
  // "temp/20240131.log" both give "20240131.LOG".
  std::size_t slash = path.find_last_of("/\\");
  return UpperAscii(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<ArchiveEntry> EntriesOfListing(std::string_view kind, std::string_view listing) {
  std::vector<ArchiveEntry> entries;
  if (kind == "ARJ") {
    // Between the first two rulers: name, original size, compressed size, …
    int rulers = 0;
    for (std::string_view line : SplitLines(listing)) {
      if (line.starts_with("------------")) {
        ++rulers;
        continue;
      }
      // Only lines after the first ruler and before the second are table rows; headings and totals
      // fall outside.
      if (rulers != 1) continue;
      std::vector<std::string_view> words = Words(line);
      if (words.empty()) continue;
      ArchiveEntry entry{std::string(words[0]), std::nullopt, std::nullopt};
      std::uint64_t size = 0;
      // The size is taken only when the number ends where the word ends: "1234" sets it, "12x"
      // leaves it unset, which callers read as not told.
      if (words.size() > 1 && std::from_chars(words[1].data(), words[1].data() + words[1].size(), size).ptr ==
                                  words[1].data() + words[1].size()) {
        entry.size = size;
      }
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  for (std::string_view line : SplitLines(listing)) {
    // The whole line is the name, so blanks inside it survive; only line ends and blanks at the
    // end are cut.
    if (kind == "RAR") {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
      if (!line.empty()) entries.push_back(ArchiveEntry{std::string(line), std::nullopt, std::nullopt});
      continue;
    }
    // Headings and numbers become entries too, none with a size, so a match here rests on the name
    // alone.
    for (std::string_view word : Words(line))
      entries.push_back(ArchiveEntry{std::string(word), std::nullopt, std::nullopt});
  }
  return entries;
}

std::optional<std::string> FreeDatedName(std::string_view datedName, const std::vector<std::string>& taken) {
  // The extension is replaced, not extended: "20240131.log" tries "20240131.l01" first, and goes
  // on to ".l02" if "20240131.L01" is taken.
  std::string_view stem = datedName.substr(0, datedName.rfind('.'));
  for (int number = 1; number <= 99; ++number) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".l%02d", number);
    std::string name = std::string(stem) + suffix;
    if (std::find(taken.begin(), taken.end(), StoredName(name)) == taken.end()) return name;
  }
  return std::nullopt;
}

}  // namespace quilo
