/*
 * Breaks the system clock's time into local calendar fields.
 */
#include "host/clock.hpp"

#include <ctime>

namespace quilo {

CivilDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalMoment LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalMoment{CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min};
}

}  // namespace quilo
