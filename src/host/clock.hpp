#pragma once

#include "text/dates.hpp"

namespace quilo {

/// Today's local date from the system clock.
CivilDate LocalToday();

/// A moment of the local clock, to the minute.
struct LocalMoment {
  CivilDate date;
  int hour = 0;
  int minute = 0;
};

/// The local date and time of day from the system clock.
LocalMoment LocalNow();

}  // namespace quilo
