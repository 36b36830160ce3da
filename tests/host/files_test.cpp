/*
 * Checks the line reader, the replacing and appending writer, and the lookup of names without
 * regard to case, on real files in a scratch directory per test. WriteBytes and ReadBytes go round
 * the classes under test, so line ends and odd bytes are compared exactly as they lie on disk. The
 * writer and the remove, rename and exists calls are also given names in another case than the
 * entry's, which shows that they look names up as HostName does.
 */
#include "host/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/host_error.hpp"
#include "support/scratch.hpp"

namespace quilo {

namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  TextReader reader(file.string());
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(TextReader, SplitsAtLfAndDropsTheCrBeforeIt) {
  ScratchDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A single 0x1A, the DOS end-of-file mark, is dropped only as the very last byte: "a" with two
  // of them keeps one, and one ahead of "b" stays. Just one CR goes before each LF. The literal is
  // split before "b" because a hex escape would take that letter as a further digit, and the
  // explicit lengths carry the NUL bytes.
  const Case kCases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"a\x1a", {"a"}},
      {"a\x1a\x1a", {"a\x1a"}},
      {"\x1a"
       "b\n",
       {"\x1a"
        "b"}},
      {"a\rb\r\r\n", {"a\rb\r"}},
      {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
      {"\n\n", {"", ""}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bytes);
    WriteBytes(dir / "t.txt", c.bytes);
    EXPECT_EQ(LinesOf(dir / "t.txt"), c.lines);
  }
}

TEST(TextReader, ReadsLinesLongerThanItsBuffer) {
  ScratchDir dir;
  // 3 << 20 is 3,145,728 bytes, so the line has to be put together from several fills of the
  // buffer.
  std::string longLine(3 << 20, 'x');
  WriteBytes(dir / "long.txt", longLine + "\r\nshort");
  auto lines = LinesOf(dir / "long.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], longLine);
  EXPECT_EQ(lines[1], "short");
}

TEST(TextWriter, EndsEveryLineWithCrLfAndAppends) {
  ScratchDir dir;
  std::string name = (dir / "w.txt").string();
  {
    TextWriter writer(name);
    writer.WriteLine("a");
    writer.WriteLine(std::string("\0\xff", 2));
    writer.Close();
  }
  {
    TextWriter writer(name, TextWriter::Mode::kAppend);
    writer.WriteLine("");
    writer.Close();
  }
  // The nine bytes are 3 for "a", 4 for the NUL and 0xFF line, and 2 for the empty line that the
  // second writer appended.
  EXPECT_EQ(ReadBytes(dir / "w.txt"), std::string("a\r\n\0\xff\r\n\r\n", 9));
}

// A report, the joined report or the page takes its old file's place whole, by
// a rename when it is complete: until then readers see the old file, and one
// that has the old file open reads it to its end.
TEST(TextWriter, AReplacingFileTakesTheOldOnesPlaceWhenClosed) {
  ScratchDir dir;
  WriteBytes(dir / "old.txt", "old\r\n");
  ASSERT_EQ(chmod((dir / "old.txt").c_str(), 0640), 0);
  std::filesystem::create_symlink("old.txt", dir / "link.txt");
  // Opened before the replacement, this stream keeps the old file's content even after the name
  // points to the new one.
  std::ifstream reader(dir / "old.txt", std::ios::binary);
  const std::string big(3 << 20, 'x');  // more than the writer holds back
  {
    TextWriter writer((dir / "link.txt").string());
    writer.WriteLine("new");
    writer.Write(big);
    // Part of the new text has left the writer's memory by now, so this shows that it went
    // somewhere other than the old file.
    EXPECT_EQ(ReadBytes(dir / "old.txt"), "old\r\n");
    writer.Close();
  }
  EXPECT_EQ(ReadBytes(dir / "old.txt"), "new\r\n" + big);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(std::filesystem::status(dir / "old.txt").permissions(), static_cast<std::filesystem::perms>(0640));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old\r\n");
  // A temporary file left behind would appear here as a third entry.
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"link.txt", "old.txt"}));

  // A writer that ends without Close (a full disk, a failed run) leaves the old file.
  {
    TextWriter writer((dir / "OLD.TXT").string());
    writer.WriteLine("cut short");
    writer.Write(big);
  }
  EXPECT_EQ(ReadBytes(dir / "old.txt"), "new\r\n" + big);
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"link.txt", "old.txt"}));

  // A fresh file gets the mode that the umask leaves.
  mode_t before = umask(027);
  {
    TextWriter writer((dir / "fresh.txt").string());
    writer.Close();
  }
  // The umask belongs to the whole process, so it is restored before other tests create files.
  // With 027 in force, 0666 loses group write and all rights of others, which leaves 0640.
  umask(before);
  EXPECT_EQ(std::filesystem::status(dir / "fresh.txt").permissions(), static_cast<std::filesystem::perms>(0640));

  // A file that the user may not write stays refused (root may write every file).
  if (geteuid() != 0) {
    ASSERT_EQ(chmod((dir / "fresh.txt").c_str(), 0444), 0);
    // A rename needs write permission on the directory only, so the writer has to refuse the file
    // itself, and does so on opening.
    EXPECT_THROW(TextWriter((dir / "fresh.txt").string()), HostError);
  }
}

TEST(HostName, MatchesExistingEntriesWithoutRegardToCase) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "Sub");
  WriteBytes(dir / "Sub" / "QUILO1.OUT", "old");
  std::string base = dir.path.string();
  // Backslashes become slashes, and each part takes the spelling of the entry found. Parts without
  // a match stay as given, as new.txt and none/x.TXT show.
  EXPECT_EQ(HostName(base + "\\sub\\quilo1.out"), base + "/Sub/QUILO1.OUT");
  EXPECT_EQ(HostName(base + "/SUB/new.txt"), base + "/Sub/new.txt");
  EXPECT_EQ(HostName(base + "/none/x.TXT"), base + "/none/x.TXT");

  TextWriter writer(base + "/sub/quilo1.out");
  writer.WriteLine("new");
  writer.Close();
  EXPECT_EQ(DirectoryEntries(dir / "Sub"), (std::vector<std::string>{"QUILO1.OUT"}));
  EXPECT_EQ(ReadBytes(dir / "Sub" / "QUILO1.OUT"), "new\r\n");
}

TEST(HostName, PrefersTheExactEntryAndFollowsOwnChanges) {
  ScratchDir dir;
  std::string base = dir.path.string();
  WriteBytes(dir / "a.TXT", "upper");
  EXPECT_EQ(HostName(base + "/A.txt"), base + "/a.TXT");
  WriteBytes(dir / "A.txt", "exact");
  EXPECT_EQ(HostName(base + "/A.txt"), base + "/A.txt");
  // Neither a.TXT nor A.txt is spelled exactly like the name given here; A.txt is the entry that
  // is removed.
  RemoveFile(base + "/a.txt");  // the exact A.txt goes
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"a.TXT"}));
  RenameFile(base + "/A.TXT", base + "/b.txt");
  EXPECT_EQ(DirectoryEntries(dir.path), (std::vector<std::string>{"b.txt"}));
  EXPECT_FALSE(RemoveFileIfPresent(base + "/c.txt"));
}

// The explicit length keeps the NUL in the name. A system call would stop at it and act on "a"
// instead.
TEST(HostName, RefusesANameWithANulByte) { EXPECT_THROW(HostName(std::string("a\0b", 3)), HostError); }

TEST(FileExists, FindsRegularFilesByNameOrPattern) {
  ScratchDir dir;
  std::string base = dir.path.string();
  WriteBytes(dir / "BT.LOG", "x");
  WriteBytes(dir / ".hidden", "x");
  std::filesystem::create_directory(dir / "dir.log");
  struct Case {
    const char* name;
    bool exists;
  };
  // Directories do not count, by name or by pattern, so "/dir.log" and "/d*" find nothing. A
  // pattern in a missing directory gives false and does not throw.
  const Case kCases[] = {{"/bt.log", true},  {"/*.LOG", true},   {"/b?.log", true}, {"/dir.log", false},
                         {"/*.txt", false},  {"/.HIDDEN", true}, {"/*.*", true},    {"/none/*", false},
                         {"\\BT.LOG", true}, {"/d*", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(base + c.name), c.exists);
  }
}

TEST(TextReader, RefusesDirectoriesAndMissingFiles) {
  ScratchDir dir;
  EXPECT_THROW(TextReader((dir / "none").string()), HostError);
  // POSIX lets a directory be opened for reading and fails only at the first read, so the
  // constructor has to tell it apart.
  EXPECT_THROW(TextReader(dir.path.string()), HostError);
  EXPECT_THROW(TextWriter((dir / "no" / "such.txt").string()), HostError);
}

}  // namespace quilo
