// The command text: UTF-16LE decoding and the field splitter, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/control_protocol.h"
#include "fuzz_check.h"

using namespace lv::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::u16string text;
  try {
    text = DecodeCommandText(bytes);
  } catch (const ProtocolError&) {
    FUZZ_CHECK(size == 1);  // the only message that cannot be decoded
    return 0;
  }
  FUZZ_CHECK(size != 1);
  // Two bytes to a unit, the odd last byte dropped; encoding gives the same bytes back.
  FUZZ_CHECK(text.size() == size / 2);
  FUZZ_CHECK(EncodeCommandText(text) == bytes.substr(0, size - size % 2));

  const std::vector<std::u16string> fields = SplitFields(text);
  const std::u16string_view before_nul(text.data(), std::min(text.size(), text.find(u'\0')));
  std::size_t units = 0;
  for (const auto& field : fields) {
    FUZZ_CHECK(field.find(u'\0') == std::u16string::npos);
    units += field.size();
  }
  // Fields take characters from the text and never invent any.
  FUZZ_CHECK(units <= before_nul.size());
  // An empty text, or one of blanks only, is the one that gives no field.
  bool only_blanks = true;
  for (char16_t c : before_nul) only_blanks = only_blanks && c <= 0x20;
  FUZZ_CHECK(fields.empty() == only_blanks);
  // The splitter stops at the first NUL: what follows changes nothing.
  FUZZ_CHECK(SplitFields(before_nul) == fields);

  // Quoting every field and joining them with '#' gives the same fields back.
  if (!fields.empty()) {
    std::u16string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) joined.push_back(u'#');
      joined += QuoteField(fields[i]);
    }
    FUZZ_CHECK(SplitFields(joined) == fields);
  }
  return 0;
}
