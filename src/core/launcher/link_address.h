// Addresses of the launcher's four link pages, opened in the user's default web browser.
#pragma once

#include <string>
#include <string_view>

namespace lv {
class RandomGenerator;
}  // namespace lv

namespace lv::launcher {

// The four link buttons and the "type" number each one sends.
enum class LinkPage : int {
  kOfficialSite = 1,
  kTopUp = 2,
  kCustomerService = 3,
  kGameCentre = 4,
};

// "http://" host "/publish/hot_update/url_redirect/jump" channel ".html?type=" N "&ver=" ver.
std::string LinkAddress(std::string_view resourceHost, int channelId, LinkPage page, int ver);

// The address for the build's resource host and channel, taking the next number of the running
// generator as "ver". The generator is not seeded here: only the start page does that.
std::string NextLinkAddress(LinkPage page, RandomGenerator& random);

}  // namespace lv::launcher
