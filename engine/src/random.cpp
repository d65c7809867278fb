// PCG32 (XSH-RR): small state, good statistics, the same sequence on every platform.
#include "engine/random.h"

namespace engine {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

Random& Random::instance() {
    static Random r;
    return r;
}

void Random::seed(uint64_t s) {
    state_ = 0;
    nextU32();
    state_ += s;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace engine
