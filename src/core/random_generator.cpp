/*
 * Advances a 32-bit state whose unsigned overflow supplies the modulus, with a separate generator
 * for each thread.
 */
#include "core/random_generator.h"

namespace lv {

void RandomGenerator::Seed(std::uint32_t seed) {
  state_ = seed;
  Next();
}

int RandomGenerator::Next() {
  state_ = state_ * 22695477u + 1u;
  return static_cast<int>((state_ >> 16) & 0x7FFF);
}

RandomGenerator& ThreadRandom() {
  thread_local RandomGenerator generator;
  return generator;
}

}  // namespace lv
