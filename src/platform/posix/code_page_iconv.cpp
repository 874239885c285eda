#include <cerrno>
#include <iconv.h>
#include <stdexcept>

#include "platform/code_page.h"

namespace lv::codepage {
namespace {

// One converter per thread and direction: iconv descriptors keep shift state and are not
// safe to share, and opening them on every call costs more than the conversion itself.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv's own error value is the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns false with errno set when it stopped early.
  bool Run(const char*& in, size_t& in_left, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (in_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t rc = iconv(cd_, const_cast<char**>(&in), &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

Converter& ToGbkConverter() {
  thread_local Converter converter("CP936", "UTF-16LE");
  return converter;
}

Converter& FromGbkConverter() {
  thread_local Converter converter("UTF-16LE", "CP936");
  return converter;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string ToGbk(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    // Convert the run up to the next lone surrogate ourselves: iconv's handling of those varies.
    size_t end = pos;
    while (end < text.size()) {
      char16_t c = text[end];
      if (IsHighSurrogate(c) && end + 1 < text.size() && IsLowSurrogate(text[end + 1])) {
        end += 2;
      } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        break;
      } else {
        ++end;
      }
    }
    std::string bytes = ToUtf16LeBytes(text.substr(pos, end - pos));
    const char* in = bytes.data();
    size_t in_left = bytes.size();
    while (!ToGbkConverter().Run(in, in_left, out)) {
      // An unmappable character: one '?', and skip the whole character (two units for a pair).
      out.push_back('?');
      size_t consumed_units = (bytes.size() - in_left) / 2;
      char16_t c = text[pos + consumed_units];
      size_t skip = IsHighSurrogate(c) ? 4 : 2;
      in += skip;
      in_left -= skip;
    }
    pos = end;
    if (pos < text.size()) {  // a lone surrogate
      out.push_back('?');
      ++pos;
    }
  }
  return out;
}

std::u16string FromGbk(std::string_view bytes) {
  std::string utf16;
  utf16.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  size_t in_left = bytes.size();
  while (!FromGbkConverter().Run(in, in_left, utf16)) {
    utf16.append("?\0", 2);
    if (errno == EINVAL) break;  // a lead byte with nothing after it
    ++in;
    --in_left;
  }
  return FromUtf16LeBytes(utf16);
}

}  // namespace lv::codepage
