// The sharp scaling's rule, worked out independently in floating point for the tests:
// a destination pixel shows the source pixels under it mixed by the share of its area
// each covers, byte by byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace area_rule {

// What destination pixel (x, y) of a destWidth x destHeight picture must show of a
// sourceWidth x sourceHeight one: each byte's exact mix and the least and most byte
// under it, and whether it lies inside one source pixel (then `inside` is its colour).
struct Mix {
    double bytes[4];
    int least[4];
    int most[4];
    bool within;
    std::uint32_t inside;
};

struct Span {
    double low, high;
    int first, last;
};

inline Span SpanOf(int i, int source, int dest) {
    const double low = double(i) * source / dest;
    const double high = double(i + 1) * source / dest;
    return {low, high, static_cast<int>(std::floor(low)),
            std::min(source - 1, static_cast<int>(std::ceil(high)) - 1)};
}

inline double Shared(const Span &span, int j) {
    return std::max(0.0, std::min(span.high, j + 1.0) - std::max(span.low, double(j)));
}

// colourAt(i, j): the source pixel's 32-bit colour.
template <typename ColourAt>
Mix MixAt(int x, int y, int sourceWidth, int sourceHeight, int destWidth, int destHeight,
          ColourAt colourAt) {
    const Span across = SpanOf(x, sourceWidth, destWidth);
    const Span down = SpanOf(y, sourceHeight, destHeight);
    Mix mix{};
    mix.within = across.first == across.last && down.first == down.last;
    mix.inside = colourAt(across.first, down.first);
    const double area = (across.high - across.low) * (down.high - down.low);
    for (int k = 0; k < 4; ++k) {
        mix.least[k] = 255;
        mix.most[k] = 0;
    }
    for (int j = down.first; j <= down.last; ++j) {
        for (int i = across.first; i <= across.last; ++i) {
            const std::uint32_t colour = colourAt(i, j);
            const double share = Shared(across, i) * Shared(down, j) / area;
            for (int k = 0; k < 4; ++k) {
                const int b = static_cast<int>(colour >> (8 * k) & 0xFF);
                mix.bytes[k] += b * share;
                mix.least[k] = std::min(mix.least[k], b);
                mix.most[k] = std::max(mix.most[k], b);
            }
        }
    }
    return mix;
}

// Empty where `got` follows the rule: exactly the colour inside one source pixel, and
// across an edge each byte between the bytes under it and within `edge` of the mix
// (half a level for rounding to the nearest). Otherwise what is wrong. `bytes` says
// which bytes count (a mask of 1 << k).
inline std::string Departure(const Mix &mix, std::uint32_t got, double edge, int bytes = 0xF) {
    if (mix.within) {
        const std::uint32_t mask = (bytes & 1 ? 0xFFu : 0) | (bytes & 2 ? 0xFF00u : 0) |
                                   (bytes & 4 ? 0xFF0000u : 0) | (bytes & 8 ? 0xFF000000u : 0);
        return (got & mask) == (mix.inside & mask) ? "" : "not the game pixel's colour inside it";
    }
    for (int k = 0; k < 4; ++k) {
        if (!(bytes & 1 << k)) {
            continue;
        }
        const int b = static_cast<int>(got >> (8 * k) & 0xFF);
        if (b < mix.least[k] || b > mix.most[k] || std::fabs(b - mix.bytes[k]) > edge + 1e-9) {
            return "byte " + std::to_string(k) + " is " + std::to_string(b) + " for " +
                   std::to_string(mix.bytes[k]) + " of " + std::to_string(mix.least[k]) + " to " +
                   std::to_string(mix.most[k]);
        }
    }
    return "";
}

} // namespace area_rule
