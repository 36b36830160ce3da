#pragma once

#include "analysis/call_summaries.hpp"
#include "analysis/model.hpp"
#include "analysis/session_record.hpp"

namespace quilo {

/// A call of the model with a session record's texts and figures, its texts
/// entered into `texts`, as the call summaries make it.
inline Call CallOf(const SessionRecord& r, TextPool& texts) { return CallOfRecord(r, texts); }

}  // namespace quilo
