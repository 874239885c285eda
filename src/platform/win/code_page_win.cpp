// Code page 936 through the system's own conversion. The code page is named explicitly: the
// process's ANSI code page depends on the user's locale and must not change the bytes we send.
#include <windows.h>

#include "platform/code_page.h"

namespace lv::codepage {
namespace {

constexpr UINT kCodePage = 936;

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Appends the conversion of a run without surrogates. No best-fit: a character the code page
// lacks becomes '?' instead of a look-alike.
void AppendRun(std::u16string_view run, std::string& out) {
  if (run.empty()) return;
  const int units = static_cast<int>(run.size());
  int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide(run.data()), units, nullptr,
                                 0, "?", nullptr);
  if (size <= 0) {
    out.append(run.size(), '?');
    return;
  }
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(size));
  WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide(run.data()), units, out.data() + start,
                      size, "?", nullptr);
}

// Strict conversion of a whole buffer; false when some byte is not valid in the code page.
bool ConvertStrict(std::string_view bytes, std::u16string& out) {
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  int size = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size <= 0) return false;
  std::u16string converted(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length,
                      reinterpret_cast<wchar_t*>(converted.data()), size);
  out += converted;
  return true;
}

}  // namespace

std::string ToGbk(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t run_start = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    if (!IsSurrogate(text[pos])) {
      ++pos;
      continue;
    }
    // The code page has nothing outside the basic plane: a pair is one missing character
    // (the system conversion would write two '?'), and so is a lone surrogate.
    AppendRun(text.substr(run_start, pos - run_start), out);
    out.push_back('?');
    bool pair =
        IsHighSurrogate(text[pos]) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1]);
    pos += pair ? 2 : 1;
    run_start = pos;
  }
  AppendRun(text.substr(run_start), out);
  return out;
}

std::u16string FromGbk(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  if (ConvertStrict(bytes, out)) return out;
  // Something is invalid: go character by character so that only the offending bytes
  // become '?'.
  size_t pos = 0;
  while (pos < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    if (IsDBCSLeadByteEx(kCodePage, byte)) {
      if (pos + 1 == bytes.size()) {  // a lead byte cut off at the end
        out.push_back(u'?');
        break;
      }
      if (ConvertStrict(bytes.substr(pos, 2), out)) {
        pos += 2;
        continue;
      }
    } else if (ConvertStrict(bytes.substr(pos, 1), out)) {
      ++pos;
      continue;
    }
    out.push_back(u'?');
    ++pos;
  }
  return out;
}

}  // namespace lv::codepage
