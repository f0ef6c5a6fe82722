#pragma once
// A recorded-style real-time stream: 4 MiB of the stand-in feed's packets back to back,
// each chosen from a fixed pseudo-random sequence, so every run reads the same bytes.
#include "outside/servers/MarketFeed.h"

#include <cstdint>
#include <vector>

namespace benchfeed {

struct Stream {
    std::vector<uint8_t> bytes;
    int64_t packets = 0;
};

// `pick(feed, next)` builds one packet; `next()` gives the sequence's next number.
template <class Pick>
Stream Build(Pick pick)
{
    Stream st;
    standin::MarketFeed feed(7);
    uint32_t seed = 3;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    while (st.bytes.size() < (4u << 20)) {
        std::vector<uint8_t> p = pick(feed, next);
        st.bytes.insert(st.bytes.end(), p.begin(), p.end());
        ++st.packets;
    }
    return st;
}

} // namespace benchfeed
