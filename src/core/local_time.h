// The local wall-clock time and its text in the user's locale, as the diagnostics and the
// support log write it.
#pragma once

#include <ctime>
#include <locale>
#include <string>

namespace lv {

// A local wall-clock time with millisecond precision.
struct LocalTimestamp {
  std::tm tm{};
  int millisecond = 0;
};

LocalTimestamp LocalNow();

// The user's locale (from the environment), or the classic one when that cannot be loaded.
const std::locale& UserLocale();

// The locale's short date, one blank and its long time; only the date at exactly midnight.
std::u16string FormatDateTime(const LocalTimestamp& when, const std::locale& locale);
std::u16string FormatDateTime(const LocalTimestamp& when);

}  // namespace lv
