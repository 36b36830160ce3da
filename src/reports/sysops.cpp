/*
 * Declares the address, sysop and phone columns and lets WriteFirstCallsReport fill them from each
 * link's first call. The sysop column is the one marked to be trimmed on the site.
 */
#include "reports/sysops.hpp"

#include "reports/layout.hpp"

namespace quilo {

std::span<const FirstCallColumn> SysopColumns() {
  static const FirstCallColumn kColumns[] = {
      AddressColumn(),
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 31}}, " SysOp", &PageWords::sysop, &RemoteTexts::sysop, true},
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 18}, {FieldKind::kBlank, 1}},
       " Phone",
       &PageWords::phone,
       &RemoteTexts::phone},
  };
  return kColumns;
}

void WriteSysopReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  WriteFirstCallsReport(model, frame, file, SysopColumns());
}

}  // namespace quilo
