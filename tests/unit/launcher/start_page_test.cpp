#include "core/launcher/start_page.h"

#include <gtest/gtest.h>

namespace lv::launcher {
namespace {

TEST(StartPage, AddressJoinsItsPartsWithNothingBetween) {
  EXPECT_EQ(StartPageAddress("127.0.0.1:18580", 32, 12345),
            "http://127.0.0.1:18580/hot_update/url_redirect/jump32.html?type=0&ver=12345");
  EXPECT_EQ(StartPageAddress("cdn.example.test", 7, 0),
            "http://cdn.example.test/hot_update/url_redirect/jump7.html?type=0&ver=0");
}

TEST(StartPage, VerIsTheFirstDrawAfterSeedingWithTheSeconds) {
  // seed 0: the seeding draw leaves state 1, the next state 22695478 gives 346.
  // seed 1: the seeding draw leaves state 22695478, the next draw gives 130.
  struct Case {
    std::int64_t seconds;
    int ver;
  };
  for (const Case& c : {Case{0, 346}, Case{1, 130}}) {
    RandomGenerator generator;
    EXPECT_EQ(NextStartPageAddress(generator, c.seconds, "h", 32),
              "http://h/hot_update/url_redirect/jump32.html?type=0&ver=" + std::to_string(c.ver))
        << c.seconds;
  }
}

TEST(StartPage, SameSecondGivesTheSameVerAndEveryVerIsInRange) {
  RandomGenerator a, b;
  const std::int64_t now = 1797465600;  // a time past 2026
  EXPECT_EQ(NextStartPageAddress(a, now, "h", 32), NextStartPageAddress(b, now, "h", 32));
  EXPECT_EQ(NextStartPageAddress(a, now, "h", 32), NextStartPageAddress(a, now, "h", 32));
  for (std::int64_t s = now; s < now + 2000; ++s) {
    const std::string address = NextStartPageAddress(a, s, "h", 32);
    const int ver = std::stoi(address.substr(address.rfind('=') + 1));
    ASSERT_GE(ver, 0);
    ASSERT_LE(ver, 32767);
  }
  // Seconds past 2^32 wrap like the runtime's 32-bit seed.
  EXPECT_EQ(NextStartPageAddress(a, now + (std::int64_t{1} << 32), "h", 32),
            NextStartPageAddress(b, now, "h", 32));
}

}  // namespace
}  // namespace lv::launcher
