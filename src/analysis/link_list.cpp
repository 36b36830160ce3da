#include "analysis/link_list.hpp"

#include <string>
#include <unordered_set>

#include "analysis/session_record.hpp"
#include "host/files.hpp"
#include "text/sorts.hpp"

void BuildLinkList(RunState& run) {
  const std::string addresses = ScratchName(run, "quilo.ttt");
  std::string line;
  {
    TextReader sessions(ScratchName(run, "quilo.ses"));
    TextWriter work(addresses);
    SessionRecord record;
    for (std::int32_t call = 1; call <= run.callCount && sessions.ReadLine(line); ++call) {
      ParseSessionRecord(line, record);
      work.WriteLine(record.address);
    }
    work.Close();
  }

  // An address takes the place of its first call; the exact text decides, so
  // addresses that differ only in case or in a domain are links of their own.
  run.linkList.assign(1, std::string());
  std::unordered_set<std::string> known;
  {
    TextReader work(addresses);
    for (std::int32_t call = 1; call <= run.callCount && work.ReadLine(line); ++call) {
      if (known.insert(line).second) run.linkList.push_back(line);
    }
  }
  RemoveFile(addresses);
  run.linkCount = static_cast<std::int32_t>(run.linkList.size() - 1);
  SortByAddress(run.linkList);
}
