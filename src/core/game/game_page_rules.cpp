/*
 * Two stateless substring searches over an address: a hit means yes for maximizing, no for
 * refreshing.
 */
#include "core/game/game_page_rules.h"

namespace lv::game {

bool AddressRequestsMaximized(std::u16string_view address) {
  return address.find(u"windowsize=max") != std::u16string_view::npos;
}

bool ShouldRefreshOnKey(std::u16string_view location) {
  return location.find(u"about:blank") == std::u16string_view::npos;
}

}  // namespace lv::game
