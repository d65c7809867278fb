// A seedable source of random numbers for the game's draws.
// One generator serves the game thread; seeding it makes a run repeatable.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static Random& instance();
    void seed(uint64_t s);
    // A uniformly drawn 32-bit integer.
    uint32_t nextU32();
    // A 32-bit integer divided by 2^32: uniform in [0, 1).
    double next01() { return nextU32() / 4294967296.0; }

private:
    uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace engine
