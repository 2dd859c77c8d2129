// A small fixed-seed generator for the artwork: the same sequence on every run and
// every machine, so scattered details come out the same each time.
#pragma once

#include <cstdint>

struct Random {
    std::uint32_t state;

    // A number from 0 to bound - 1.
    int Next(int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
    }
};
