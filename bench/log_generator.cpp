// Writes a deterministic mailer log of a requested size for the benchmark:
// days of calls in the English or the Russian wording (CP866, CR LF), with
// dial attempts, incoming and outgoing sessions, aborted and protected ones,
// netmail, ARCmail, TIC and other transfers, and a few undated lines.
//
//   quilo_loggen --size 200M --days 365 --end 2026-03-02 --links 3000 --language eng --seed 1 > bt.log

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp866.hpp"
#include "text/dates.hpp"

using namespace quilo;

namespace {

// A small 64-bit mixing generator whose whole state is one counter. The same seed repeats the same
// sequence, and one instance serves the entire run, so adding, removing or reordering a single
// draw changes everything generated after it.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must be positive, since zero would divide by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
};

// The two language functions fill these members by position, so a member moved here must move in
// both of their lists as well, or phrases silently swap places.
struct Wording {
  std::string dialing, outgoing, incoming, establishing, station, sysop, usingWord, protocol, protectedLine, aborted,
      average;
};

Wording English() {
  return {"Dialing node,",
          "Outgoing call:",
          "Incoming call:",
          "Establishing EMSI session",
          "Station:",
          "Sysop:",
          "using",
          "Protocol:",
          "Session is password protected",
          "Session aborted",
          "avg"};
}

Wording Russian() {
  return {Cp866("Вызываем узел,"),
          Cp866("Исходящий звонок:"),
          Cp866("Входящий звонок:"),
          Cp866("Производим EMSI сессию"),
          Cp866("Станция:"),
          Cp866("Оператор:"),
          Cp866("использует"),
          Cp866("Протокол:"),
          Cp866("Сеанс связи защищён паролём"),
          Cp866("Сеанс прерван"),
          Cp866("ср.")};
}

// A link is drawn once and reused for each of its calls, so its sysop, phone, mailer and station
// stay the same throughout the log.
struct Link {
  std::string address;
  std::string sysop;
  std::string phone;
  std::string mailer;
  std::string station;
};

// The lengths of these tables are repeated as plain numbers in the Below() calls that index them.
// A shortened table would be read past its end, and an entry added without raising the number
// would never be picked.
const char* const kFirstNames[] = {"Ivan", "Olga", "Mark", "Rita", "Sergey", "Anna", "John", "Pavel"};
const char* const kLastNames[] = {"Petrov", "Archer", "Norton", "Kozlov", "Smith", "Belova", "Sokolov"};
const char* const kMailers[] = {"Skiff 2.51/386", "Cobbler 0.1", "Tallow 4.11", "Brindle 2.51/386, serial 6768",
                                "Larkspur 1.20/OS2"};
const char* const kProtocols[] = {"Hydra", "xHydra", "ZedZap", "DirZap", "ZModem", "Janus"};
const char* const kDayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char* const kOtherFiles[] = {"NODELIST.A60", "FILES.LST", "IMAGE.GIF", "util12.arj", "README.TXT"};

// Nothing checks the drawn addresses for duplicates, so two entries of the pool may share one. The
// draws come from the run's single generator, so another count also changes the calls that follow.
std::vector<Link> MakeLinks(Random& random, int count) {
  std::vector<Link> links;
  for (int i = 0; i < count; ++i) {
    Link link;
    link.address = std::to_string(1 + random.Below(5)) + ":" + std::to_string(random.Below(6000)) + "/" +
                   std::to_string(random.Below(32000));
    if (random.Chance(30)) link.address += "." + std::to_string(1 + random.Below(200));
    link.sysop = std::string(kFirstNames[random.Below(8)]) + " " + kLastNames[random.Below(7)];
    link.phone = random.Chance(30) ? "-Unpublished-" : "7-095-555-" + std::to_string(1000 + random.Below(9000));
    link.mailer = kMailers[random.Below(5)];
    link.station = "Station " + std::to_string(i);
    links.push_back(link);
  }
  return links;
}

struct Output {
  std::string buffer;
  unsigned long long written = 0;
  // The hour wraps at 24 while the stamp stays the caller's: a call running past midnight at
  // second 86405 prints 00:00:05 under the same day.
  void Line(std::string_view stamp, int seconds, char marker, std::string_view text) {
    char clock[16];
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d ", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    buffer.append(stamp).append(clock).append(1, marker).append(" ").append(text).append("\r\n");
    Flush(false);
  }
  void Raw(std::string_view text) {
    buffer.append(text).append("\r\n");
    Flush(false);
  }
  // Unless forced, text is held back until a full MiB has gathered, which keeps the number of
  // writes low. The end of the run has to force the remainder out.
  void Flush(bool force) {
    if (!force && buffer.size() < (1 << 20)) return;
    std::fwrite(buffer.data(), 1, buffer.size(), stdout);
    written += buffer.size();
    buffer.clear();
  }
  // Counts the text still in the buffer too, because the day loop compares this with its byte
  // targets after each call.
  unsigned long long Size() const { return written + buffer.size(); }
};

// The eight hex digits are drawn even for the kinds that end up with a fixed name, so each call
// consumes that draw.
std::string FileName(Random& random, int kind) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(random.Next() & 0xFFFFFFFFULL));
  switch (kind) {
    case 0: return std::string(hex) + (random.Chance(50) ? ".PKT" : ".pkt");
    case 1: return std::string(hex) + "." + kDayCodes[random.Below(7)] + std::to_string(random.Below(10));
    case 2: return std::string(hex) + ".TIC";
    default: return kOtherFiles[random.Below(5)];
  }
}

// Writes one whole session and moves the caller's clock forward as it goes. Lines written with
// clock++ push the next line to a later second; the others share theirs.
void WriteCall(Output& out, Random& random, const Wording& w, const Link& link, std::string_view stamp, int& clock) {
  bool outgoing = random.Chance(55);
  if (outgoing) {
    int attempts = random.Chance(20) ? 2 : 1;
    // Each attempt writes its own dialing line and costs 20 to 59 seconds; a second one stands for
    // a redial before the call goes through.
    for (int i = 0; i < attempts; ++i) {
      out.Line(stamp, clock, '+', w.dialing + " " + link.address + ", " + link.phone);
      clock += 20 + random.Below(40);
    }
    out.Line(stamp, clock++, '+', w.outgoing + " " + link.address);
  } else {
    out.Line(stamp, clock++, '+', w.incoming + " 33600/ARQ/V34/LAPM/V42BIS");
  }
  out.Line(stamp, clock++, '*', w.establishing);
  out.Line(stamp, clock, '*', w.station + " " + link.station);
  out.Line(stamp, clock, '*', w.sysop + " " + link.sysop + ", " + link.phone);
  out.Line(stamp, clock++, '*',
           link.address + (random.Chance(60) ? "@fidonet" : "") + ", " + w.usingWord + " " + link.mailer);
  out.Line(stamp, clock, '*', w.protocol + " " + kProtocols[random.Below(6)] + ",");
  if (random.Chance(60)) out.Line(stamp, clock, '*', w.protectedLine);
  long long in = 0, outBytes = 0;
  int start = clock;
  int transfers = random.Below(8);
  for (int i = 0; i < transfers; ++i) {
    // Each test draws anew, so the shares multiply: 40% packets, 36% day-coded bundles (60% of the
    // remaining 60), 6% TIC and 18% other files.
    int kind = random.Below(10) < 4 ? 0 : random.Below(10) < 6 ? 1 : random.Below(4) == 0 ? 2 : 3;
    long long size = kind == 0 ? 200 + random.Below(40000) : 1000 + random.Below(900000);
    // The leading 1 keeps the duration above zero, which the cps division below depends on. A file
    // of 30000 bytes at a drawn rate of 1000 takes 31 seconds and reports 967 cps.
    int seconds = 1 + static_cast<int>(size / (500 + random.Below(3000)));
    clock += seconds;
    bool sent = random.Chance(40);
    // The second draw splits the remaining 8% evenly between skipped and failed.
    const char* status = random.Chance(92) ? "OK:" : random.Chance(50) ? "SKIP:" : "FAIL:";
    char timeText[16];
    // One short transfer in five also gets the form with an hour, so that both forms occur: 250
    // seconds reads 0:04:10 instead of 04:10.
    if (seconds >= 3600 || random.Chance(20)) {
      std::snprintf(timeText, sizeof timeText, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
      std::snprintf(timeText, sizeof timeText, "%02d:%02d", seconds / 60, seconds % 60);
    }
    out.Line(stamp, clock, random.Chance(50) ? '+' : '*',
             std::string(sent ? "SEND: [" : "RECV: [") + FileName(random, kind) + "] " + std::to_string(size) + " " +
                 status + " " + timeText + ", " + std::to_string(size / seconds) + " cps");
    (sent ? outBytes : in) += size;
  }
  if (random.Chance(5)) out.Line(stamp, clock, '!', w.aborted);
  // The added 3 keeps the divisor of the average positive even for a session without transfers,
  // which shows 00:00:03 and 0 cps.
  int online = clock - start + 3;
  char summary[160];
  std::snprintf(summary, sizeof summary, " [%lld/%lld] %02d:%02d:%02d, ", in, outBytes, online / 3600, online / 60 % 60,
                online % 60);
  out.Line(stamp, ++clock, random.Chance(50) ? '*' : ':',
           "# " + link.address + summary + w.average + " " + std::to_string((in + outBytes) / online) + " cps");
  if (random.Chance(70)) out.Raw("");
}

// Suffixes are binary multiples: 200M gives 200 << 20 = 209715200. Text without leading digits
// counts as 0, and an unknown suffix is ignored.
long long ParseSize(const char* text) {
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (*end == 'K' || *end == 'k') value <<= 10;
  if (*end == 'M' || *end == 'm') value <<= 20;
  if (*end == 'G' || *end == 'g') value <<= 30;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  long long size = 1 << 20;
  int days = 30, links = 300;
  unsigned long long seed = 1;
  bool russian = false;
  CivilDate end{2026, 3, 2};
  // Options are read in pairs; an unknown one is skipped with its value, and a last option without
  // a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view option = argv[i];
    const char* value = argv[i + 1];
    if (option == "--size")
      size = ParseSize(value);
    else if (option == "--days")
      days = std::atoi(value);
    else if (option == "--links")
      links = std::atoi(value);
    else if (option == "--seed")
      seed = std::strtoull(value, nullptr, 10);
    else if (option == "--language")
      russian = std::string_view(value) != "eng";
    else if (option == "--end")
      std::sscanf(value, "%d-%d-%d", &end.year, &end.month, &end.day);
  }
  // Days is a divisor below and links a bound for Below(), so neither may be zero.
  if (days < 1 || links < 1) return 2;
  Random random{seed};
  Wording wording = russian ? Russian() : English();
  std::vector<Link> pool = MakeLinks(random, links);
  Output out;
  long long perDay = size / days + 1;
  for (int d = days - 1; d >= 0; --d) {
    std::string stamp = FormatDayStamp(AddDays(end, -d));
    // The quota counts from the size actually reached, since the previous day usually overshoots
    // by part of a call.
    long long dayEnd = static_cast<long long>(out.Size()) + perDay;
    // The last day aims at the total instead, absorbing the earlier overshoots. If the size is
    // already reached, it gets only its heading.
    if (d == 0) dayEnd = size;
    int clock = 60;
    out.Raw("==== " + stamp + " new day ====");
    while (static_cast<long long>(out.Size()) < dayEnd) {
      // a few busy links do most of the calling, as on a real node
      int pick = random.Chance(50) ? random.Below(std::min(links, 20)) : random.Below(links);
      if (random.Chance(3)) out.Line(stamp, clock, '-', "Rescanning outbound");
      WriteCall(out, random, wording, pool[pick], stamp, clock);
      clock += 1 + random.Below(60);
      // When the quota needs more calls than a day has room for, the later ones all start at
      // 23:53:20 rather than running into the next day.
      if (clock > 86000) clock = 86000;
    }
  }
  out.Flush(true);
  return 0;
}
