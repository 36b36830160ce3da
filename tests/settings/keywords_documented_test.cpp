// The keywords of QUILO.CFG are written in four places: the table that reads
// them, README's table, quilo(1)'s CONFIGURATION entries and the example
// QUILO.CFG. A keyword added, renamed or dropped in one must be in all four.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "settings/settings.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace {

using Words = std::set<std::string>;

const std::filesystem::path kTree = std::filesystem::path(QUILO_SOURCES) / "..";

// "OUTSTAT1 .. OUTSTAT7" as the docs write the seven report names: each of them.
void AddEntry(Words& words, std::string entry) {
  if (entry == "OUTSTAT1 .. OUTSTAT7") {
    for (char n = '1'; n <= '7'; ++n) words.insert(std::string("OUTSTAT") + n);
  } else {
    words.insert(entry);
  }
}

Words KeywordsRead() {
  Words words;
  for (std::string_view word : SettingsKeywords()) words.insert(std::string(word));
  return words;
}

// The first cells of the table under "| keyword | meaning |".
Words KeywordsOfReadme() {
  std::istringstream readme(ReadBytes(kTree / "README.md"));
  Words words;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| keyword | meaning |") {
      inTable = true;
    } else if (inTable && line.starts_with("|---")) {
      continue;
    } else if (inTable && line.starts_with("| ")) {
      AddEntry(words, line.substr(2, line.find(" |", 2) - 2));
    } else if (inTable) {
      break;
    }
  }
  return words;
}

// The tags of CONFIGURATION's entries: the line after each .TP, without its
// fonts and without the argument that follows the keyword.
Words KeywordsOfManPage() {
  std::istringstream page(ReadBytes(kTree / "docs" / "quilo.1"));
  Words words;
  bool inSection = false, tag = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) {
      inSection = line == ".SH CONFIGURATION";
    } else if (inSection && line == ".TP") {
      tag = true;
    } else if (tag) {
      tag = false;
      if (line.starts_with(".BI ") || line.starts_with(".B ")) {
        std::string rest = line.substr(line.find(' ') + 1);
        AddEntry(words, rest.substr(0, rest.find(' ')));
      } else {
        // \fBOUTSTAT1\fR .. \fBOUTSTAT7\fR \fIname\fR
        std::string plain;
        for (std::size_t i = 0; i < line.size(); ++i) {
          if (line.compare(i, 2, "\\f") == 0) {
            i += 2;
          } else {
            plain += line[i];
          }
        }
        AddEntry(words, plain.substr(0, plain.rfind(' ')));
      }
    }
  }
  return words;
}

// The settings of the example: a line that begins with a keyword, or with ";"
// right before one (a setting taken away); "; " begins a comment.
Words KeywordsOfExample() {
  std::istringstream example(ReadBytes(std::filesystem::path(QUILO_EXAMPLES) / "QUILO.CFG"));
  Words words;
  for (std::string line; std::getline(example, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(";")) line.erase(0, 1);
    if (line.empty() || line[0] == ' ') continue;
    words.insert(line.substr(0, line.find(' ')));
  }
  return words;
}

}  // namespace

TEST(SettingsKeywords, AreTheSameInReadmeManualPageAndExample) {
  const Words read = KeywordsRead();
  ASSERT_GE(read.size(), 20u);
  EXPECT_EQ(KeywordsOfReadme(), read) << "README.md's QUILO.CFG table";
  EXPECT_EQ(KeywordsOfManPage(), read) << "docs/quilo.1's CONFIGURATION entries";
  EXPECT_EQ(KeywordsOfExample(), read) << "examples/QUILO.CFG";
}

// The example keeps the CR LF line ends of a node's files of settings: an
// editor or a checkout that turned them into LF would go unseen, since the
// reader takes both.
TEST(SettingsKeywords, TheExampleEndsEveryLineInCrLf) {
  const std::string example = ReadBytes(std::filesystem::path(QUILO_EXAMPLES) / "QUILO.CFG");
  ASSERT_TRUE(example.ends_with("\r\n"));
  std::size_t lines = 0, crLf = 0;
  for (std::size_t i = 0; i < example.size(); ++i) {
    if (example[i] != '\n') continue;
    ++lines;
    if (i > 0 && example[i - 1] == '\r') ++crLf;
  }
  EXPECT_EQ(crLf, lines);
}

}  // namespace quilo
