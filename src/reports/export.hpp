#pragma once

#include <string>

#include "analysis/model.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

/// What --export writes.
enum class ExportFormat { kJson, kCsv };

/// The version of the export's fields, the JSON's "format".
inline constexpr int kExportFormat = 1;

/// The calls of a model over the days from `first` to `last` (days since
/// 1970-01-01), one JSON object or CSV row per call with its session and its
/// transfers, as UTF-8 text. A call's day is the first day from where the
/// calls before it stand on whose stamp its call-start line bears.
std::string ExportCalls(const WindowModel& model, long long first, long long last, ExportFormat format,
                        const Vocabulary& vocabulary);

}  // namespace quilo
