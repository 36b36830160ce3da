#include "reports/sysops.hpp"

#include "reports/layout.hpp"

namespace quilo {

void WriteSysopReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const BoxTable kTable{{
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 22}},
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 31}},
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 18}, {FieldKind::kBlank, 1}},
  }};
  WriteFirstCallsReport(model, frame, file, kTable, {" Address", " SysOp", " Phone"}, {&Call::sysop, &Call::phone});
}

}  // namespace quilo
