#include "reports/mailers.hpp"

#include "reports/layout.hpp"

namespace quilo {

void WriteMailerReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const BoxTable kTable{{
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 22}},
      {{FieldKind::kBlank, 1}, {FieldKind::kText, 52}},
  }};
  WriteFirstCallsReport(model, frame, file, kTable, {" Address", " Mailer"}, {&Call::mailer});
}

}  // namespace quilo
