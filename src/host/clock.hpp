#pragma once

#include "text/dates.hpp"

/// Today's local date from the system clock.
CivilDate LocalToday();
