// The head every module starts with: what its type's operations reach through it, and its packed header word.
#pragma once

#include <cstdint>

namespace corvex {

struct EngineContext;
struct ParameterRecord;

// Header word: bits 3..8 type code, bits 11..16 init argument (voice index, or 1 for a hosted effect).
struct ModuleHead {
    EngineContext* context;
    ParameterRecord* record;
    uint32_t header;

    int type() const { return static_cast<int>((header >> 3) & 63u); }
    int initArgument() const { return static_cast<int>((header >> 11) & 63u); }
};

} // namespace corvex
