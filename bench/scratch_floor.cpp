// The least that a run's scratch files cost on a filesystem: it creates one
// file per call and eight per link (the transfer log, its empty re-creation
// and the six file-type tallies), reads them back as often as the run does
// (every call file twice, every tally once) and deletes them all.
//
//   quilo_scratchfloor DIR CALLS LINKS

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Create(const std::string& name, const std::string& content) {
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0 || write(fd, content.data(), content.size()) < 0) std::exit(1);
  close(fd);
}

void ReadBack(const std::string& name) {
  char buffer[4096];
  int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) std::exit(1);
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::string dir = std::string(argv[1]) + "/";
  long calls = std::atol(argv[2]);
  long links = std::atol(argv[3]);
  const std::string call(1200, 'c');
  const std::string tally = "12345\r\n";
  const char* const kTallies[] = {".nei", ".neo", ".oti", ".oto", ".ari", ".aro"};
  for (long i = 1; i <= calls; ++i) Create(dir + std::to_string(i) + ".tmp", call);
  for (int pass = 0; pass < 2; ++pass) {
    for (long i = 1; i <= calls; ++i) ReadBack(dir + std::to_string(i) + ".tmp");
  }
  for (long k = 1; k <= links; ++k) {
    Create(dir + std::to_string(k) + ".lnk", tally);
    for (const char* suffix : kTallies) Create(dir + std::to_string(k) + suffix, tally);
  }
  for (long k = 1; k <= links; ++k) {
    for (const char* suffix : kTallies) {
      ReadBack(dir + std::to_string(k) + suffix);
      unlink((dir + std::to_string(k) + suffix).c_str());
    }
  }
  for (long i = 1; i <= calls; ++i) unlink((dir + std::to_string(i) + ".tmp").c_str());
  for (long k = 1; k <= links; ++k) {
    Create(dir + std::to_string(k) + ".lnk", "");
    unlink((dir + std::to_string(k) + ".lnk").c_str());
  }
  std::printf("%ld %ld\n", calls, links);
  return 0;
}
