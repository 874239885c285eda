// The policy test on code-page-936 text, and the code page conversions under it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol/control_protocol.h"
#include "fuzz_check.h"
#include "platform/code_page.h"

using namespace lv::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const bool policy = IsPolicyRequest(bytes);
  if (policy) {
    // Blanks, control characters and a NUL around a request keep it one.
    std::string padded = " \r\n" + std::string(bytes) + std::string(1, '\0') + "\t";
    FUZZ_CHECK(IsPolicyRequest(padded));
    // The request is plain ASCII: it can never be longer in characters than in bytes.
    FUZZ_CHECK(size >= kPolicyRequest.size());
  }
  // A request is recognised only as single-byte text: its UTF-16LE form is a command.
  if (size > 0 && size % 2 == 0) {
    const std::u16string as_units = DecodeCommandText(bytes);
    if (as_units == kPolicyRequest) FUZZ_CHECK(!policy);
  }

  // Decoding yields at most one character per byte, and a decoded text encodes back to bytes
  // that decode to the same text.
  const std::u16string decoded = lv::codepage::FromGbk(bytes);
  FUZZ_CHECK(decoded.size() <= size);
  const std::string again = lv::codepage::ToGbk(decoded);
  FUZZ_CHECK(lv::codepage::FromGbk(again) == decoded);

  // Any UTF-16 text, lone surrogates included, converts to the code page without failing,
  // one or two bytes for each character.
  if (size >= 2) {
    const std::u16string units = DecodeCommandText(bytes);
    const std::string ansi = lv::codepage::ToGbk(units);
    FUZZ_CHECK(ansi.size() <= units.size() * 2);
    (void)EchoReply(units);
  }
  return 0;
}
