// Text between the logic's UTF-16 strings and the toolkit's: both hold the same code units, so
// nothing is converted, only copied or viewed.
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace lv {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A view of the string's code units, valid while the string lives unchanged.
inline std::u16string_view ToU16View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace lv
