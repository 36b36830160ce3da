/*
 * Declares the address and mailer columns and hands them to WriteFirstCallsReport, which writes
 * one row per link from the texts of that link's first call.
 */
#include "reports/mailers.hpp"

#include "reports/layout.hpp"

namespace quilo {

std::span<const FirstCallColumn> MailerColumns() {
  static const FirstCallColumn kColumns[] = {
      AddressColumn(),
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 52}}, " Mailer", &PageWords::mailer, &RemoteTexts::mailer},
  };
  return kColumns;
}

void WriteMailerReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  WriteFirstCallsReport(model, frame, file, MailerColumns());
}

}  // namespace quilo
