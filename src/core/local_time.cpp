/*
 * Reads the system clock once, splits it into local calendar fields and milliseconds, and writes
 * such a time as UTF-16 text. The text is made by a wide stream carrying the wanted locale, then
 * converted unit by unit. The locale of the user is loaded once and shared by later calls.
 */
#include "core/local_time.h"

#include <chrono>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <type_traits>

namespace lv {
namespace {

std::u16string FromWide(const std::wstring& text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    // Through the unsigned type of the same width: wchar_t is signed where it is 32 bits wide.
    const auto c = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(wc));
    if (c > 0xFFFF) {  // wchar_t holds whole code points where it is 32 bits wide
      // U+1F600 leaves v = 0xF600, which gives the pair 0xD83D, 0xDE00.
      const std::uint32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::u16string Put(const std::tm& tm, const std::locale& locale, const wchar_t* format) {
  std::wostringstream stream;
  // put_time takes its names and order from the stream's locale, so this must come before the
  // output.
  stream.imbue(locale);
  stream << std::put_time(&tm, format);
  return FromWide(stream.str());
}

}  // namespace

LocalTimestamp LocalNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  LocalTimestamp when;
#if defined(_WIN32)
  localtime_s(&when.tm, &seconds);
#else
  localtime_r(&seconds, &when.tm);
#endif
  const auto since_epoch = now.time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch) -
                  std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  // The casts truncate towards zero, so a time before 1970 leaves a negative rest: -250 becomes
  // 750.
  when.millisecond = static_cast<int>((ms.count() % 1000 + 1000) % 1000);
  return when;
}

const std::locale& UserLocale() {
  // Initialised on the first call only; the reference stays valid afterwards, and later changes to
  // the environment are not seen.
  static const std::locale locale = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return locale;
}

std::u16string FormatDateTime(const LocalTimestamp& when, const std::locale& locale) {
  std::u16string text = Put(when.tm, locale, L"%x");
  // The millisecond counts too: 00:00:00.001 still gets its time written.
  const bool midnight =
      when.tm.tm_hour == 0 && when.tm.tm_min == 0 && when.tm.tm_sec == 0 && when.millisecond == 0;
  if (!midnight) {
    text.push_back(u' ');
    text += Put(when.tm, locale, L"%X");
  }
  return text;
}

std::u16string FormatDateTime(const LocalTimestamp& when) {
  return FormatDateTime(when, UserLocale());
}

}  // namespace lv
