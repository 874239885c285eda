// The address of the channel's start page, with its "ver" cache-buster.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/random_generator.h"

namespace lv::launcher {

// "http://" host "/hot_update/url_redirect/jump" channel ".html?type=0&ver=" ver, nothing between.
std::string StartPageAddress(std::string_view host, int channel, int ver);

// Seeds the generator with the time in whole seconds (as the runtime's seeding does: the low
// 32 bits), draws one number and builds the address with it.
std::string NextStartPageAddress(RandomGenerator& generator, std::int64_t now_seconds,
                                 std::string_view host, int channel);

// Channel 0 is the debug build: no start page, the address box and "GO" instead.
inline bool IsDebugChannel(int channel) { return channel == 0; }

}  // namespace lv::launcher
