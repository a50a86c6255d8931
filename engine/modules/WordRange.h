// The values a module may take at a word it reads as a selection, a count or an index: a stream whose
// block holds another value there is refused before the kernel hears of it.
#pragma once

#include <cstdint>

namespace corvex {

struct WordRange {
    int word; // block word, as the module's setter numbers it
    int16_t low;
    int16_t high;
};

// A table of ranges and its length, as a module header declares it.
struct WordRanges {
    const WordRange* ranges = nullptr;
    int count = 0;
};

template <int N>
constexpr WordRanges wordRangesOf(const WordRange (&ranges)[N]) {
    return {ranges, N};
}

} // namespace corvex
