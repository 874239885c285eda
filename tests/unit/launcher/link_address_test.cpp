#include "core/launcher/link_address.h"

#include <gtest/gtest.h>

#include "core/random_generator.h"
#include "lanternvale/build_config.h"

namespace {

using lv::launcher::LinkPage;

TEST(LinkAddress, EachButtonSendsItsTypeOnTheResourceHost) {
  struct Case {
    LinkPage page;
    const char* expected;
  };
  const Case cases[] = {
      {LinkPage::kOfficialSite,
       "http://res.example:81/publish/hot_update/url_redirect/jump32.html?type=1&ver=0"},
      {LinkPage::kTopUp,
       "http://res.example:81/publish/hot_update/url_redirect/jump32.html?type=2&ver=17"},
      {LinkPage::kCustomerService,
       "http://res.example:81/publish/hot_update/url_redirect/jump32.html?type=3&ver=32767"},
      {LinkPage::kGameCentre,
       "http://res.example:81/publish/hot_update/url_redirect/jump32.html?type=4&ver=5"},
  };
  const int vers[] = {0, 17, 32767, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lv::launcher::LinkAddress("res.example:81", 32, cases[i].page, vers[i]),
              cases[i].expected);
  }
  // Channel 0 (debug builds) and a longer channel number go in as plain decimals.
  EXPECT_EQ(lv::launcher::LinkAddress("h", 0, LinkPage::kTopUp, 1),
            "http://h/publish/hot_update/url_redirect/jump0.html?type=2&ver=1");
  EXPECT_EQ(lv::launcher::LinkAddress("h", 1234, LinkPage::kTopUp, 1),
            "http://h/publish/hot_update/url_redirect/jump1234.html?type=2&ver=1");
}

// The start page seeds the generator and draws once; the link buttons then take the next
// numbers of the same sequence, one per click, without seeding again.
TEST(LinkAddress, ClicksTakeSuccessiveNumbersOfTheStartPagesSequence) {
  lv::RandomGenerator start_page;
  start_page.Seed(1700000000);
  EXPECT_EQ(start_page.Next(), 27381);  // the start page's "ver"

  const std::string prefix = "http://" + std::string(lv::config::kResourceHost) +
                             "/publish/hot_update/url_redirect/jump" +
                             std::to_string(lv::config::kChannelId) + ".html?type=";
  EXPECT_EQ(lv::launcher::NextLinkAddress(LinkPage::kCustomerService, start_page),
            prefix + "3&ver=8621");
  EXPECT_EQ(lv::launcher::NextLinkAddress(LinkPage::kCustomerService, start_page),
            prefix + "3&ver=85");
  EXPECT_EQ(lv::launcher::NextLinkAddress(LinkPage::kOfficialSite, start_page),
            prefix + "1&ver=10834");
}

}  // namespace
