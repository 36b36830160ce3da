#include "reports/web/site_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quilo {

namespace {

std::vector<Link> LinksOf(const std::vector<std::string>& addresses) {
  std::vector<Link> links;
  for (const std::string& address : addresses) {
    Link link;
    link.address = address;
    links.push_back(link);
  }
  return links;
}

// True when the name is safe on every filesystem: a plain name of the directory,
// of the characters that every one of them keeps, not hidden and not a device.
bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.' || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

TEST(SiteNames, AnAddressGivesAStemOfPlainCharacters) {
  struct NameCase {
    std::string address;
    const char* stem;
  };
  const NameCase kCases[] = {
      {"2:5020/1", "2-5020-1"},
      {"2:5020/1.7", "2-5020-1.7"},                    // a point
      {"2:5020/1.7@fidonet", "2-5020-1.7_40fidonet"},  // a domain
      {"21:1/100@FSXnet", "21-1-100_40fsxnet"},        // capitals become small
      {"-1:-5/-3.-1", "-1--5--3_2e-1"},                // signs, and a "." beside one
      {"2:5020/1.", "2-5020-1_2e"},
      {"../../etc/passwd", "_2e_2e-_2e_2e-etc-passwd"},
      {"/", "-"},
      {"..", "_2e_2e"},
      {".hidden", "_2ehidden"},
      {std::string("a\0b", 3), "a_00b"},
      {"a\\b c", "a_5cb_20c"},
      {"\x8f\xe0\xa8", "_8f_e0_a8"},  // CP866 letters
      {"<x>&\"'", "_3cx_3e_26_22_27"},
      {"", "_"},
      {"CON", "_63on"},  // device names that one filesystem keeps for itself
      {"nul.7", "_6eul.7"},
      {"com1", "_63om1"},
      {"com10", "com10"},
  };
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.stem);
    EXPECT_EQ(PageStemOfAddress(c.address), c.stem);
    EXPECT_TRUE(SafeName(PageStemOfAddress(c.address) + ".html"));
  }
  // Every byte an address can hold gives a safe name.
  for (int byte = 0; byte < 256; ++byte) {
    std::string address = "2:5020/1" + std::string(1, static_cast<char>(byte)) + "7";
    EXPECT_TRUE(SafeName(PageStemOfAddress(address) + ".html")) << byte;
    EXPECT_TRUE(SafeName(PageStemOfAddress(std::string(1, static_cast<char>(byte))) + ".html")) << byte;
  }
  // A long address is cut well inside every filesystem's limit.
  EXPECT_LE(PageStemOfAddress(std::string(5000, 'x')).size(), 120u);
}

TEST(SiteNames, NamesThatWouldClashWithoutRegardToCaseAreToldApartInLinkOrder) {
  std::vector<std::string> names =
      LinkPageNames(LinksOf({"2:5020/1@FidoNet", "2:5020/1@fidonet", "2:5020-1@fidonet", "report-1", "1:1/1",
                             std::string(300, 'a'), std::string(301, 'a')}),
                    {"report-1.html"});
  EXPECT_EQ(names, (std::vector<std::string>{"2-5020-1_40fidonet.html", "2-5020-1_40fidonet_x2.html",
                                             "2-5020-1_40fidonet_x3.html", "report-1_x2.html", "1-1-1.html",
                                             std::string(120, 'a') + ".html", std::string(120, 'a') + "_x2.html"}));
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(MonthPageName("2-5020-1", 2026, 3), "2-5020-1_m2026-03.html");
}

}  // namespace quilo
