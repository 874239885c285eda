/*
 * Joins the parts of a link address as they come, without escaping, and supplies the build's own
 * settings and a drawn number where the caller has none.
 */
#include "core/launcher/link_address.h"

#include "core/random_generator.h"
#include "lanternvale/build_config.h"

namespace lv::launcher {

std::string LinkAddress(std::string_view resourceHost, int channelId, LinkPage page, int ver) {
  std::string address = "http://";
  address += resourceHost;
  address += "/publish/hot_update/url_redirect/jump";
  address += std::to_string(channelId);
  address += ".html?type=";
  // The enumerator's value is what goes out: kTopUp gives "type=2".
  address += std::to_string(static_cast<int>(page));
  address += "&ver=";
  address += std::to_string(ver);
  return address;
}

std::string NextLinkAddress(LinkPage page, RandomGenerator& random) {
  return LinkAddress(config::kResourceHost, config::kChannelId, page, random.Next());
}

}  // namespace lv::launcher
