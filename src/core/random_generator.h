// The runtime's linear congruential generator, one state per thread. It only ever feeds the
// "ver" cache-buster of addresses, so its exact sequence is what matters, not its quality.
#pragma once

#include <cstdint>

namespace lv {

class RandomGenerator {
 public:
  // Sets the state to the seed and discards one draw, as the runtime's seeding does.
  void Seed(std::uint32_t seed);
  // state = state * 22695477 + 1 (mod 2^32); yields bits 16 to 30: 0 .. 32767.
  int Next();

 private:
  // Unseeded, the generator behaves as if seeded with 1 (first draw 130), like the runtime's.
  std::uint32_t state_ = 22695478u;
};

// The calling thread's generator (the windows use it on the user-interface thread only).
RandomGenerator& ThreadRandom();

}  // namespace lv
