/*
 * Builds the start page's address by plain joining, with a number drawn from a generator that is
 * reseeded on each call.
 */
#include "core/launcher/start_page.h"

namespace lv::launcher {

std::string StartPageAddress(std::string_view host, int channel, int ver) {
  std::string address = "http://";
  address += host;
  address += "/hot_update/url_redirect/jump";
  address += std::to_string(channel);
  address += ".html?type=0&ver=";
  address += std::to_string(ver);
  return address;
}

std::string NextStartPageAddress(RandomGenerator& generator, std::int64_t now_seconds,
                                 std::string_view host, int channel) {
  // Seeding must come before the draw. The casts wrap instead of overflowing: 4294967297 seeds 1.
  generator.Seed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_seconds)));
  return StartPageAddress(host, channel, generator.Next());
}

}  // namespace lv::launcher
