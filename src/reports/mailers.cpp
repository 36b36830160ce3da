#include "reports/mailers.hpp"

void WriteMailerReport(RunState& /*run*/) {}
