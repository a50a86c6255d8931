// Type 46: the key-range and part-setup block of the kernel, and a stereo mixer of the parts.
#pragma once

#include "engine/modules/ModuleFramework.h"
#include "engine/modules/WordRange.h"

namespace corvex {

constexpr int kKeyRangeParts = 4;

// Ten words per part from FirstPart: [0] present, [1] 4 bits, [2] 2 bits, [3] 5 bits, [4] level,
// [5] 8 bits, [6] 1 bit, [7] 8 bits, [8] lowest key, [9] highest key.
namespace KeyRangeWord {
constexpr int FirstPart = 7;
constexpr int PartWords = 10;
constexpr int Present = 0;
constexpr int Level = 4;
constexpr int LowestKey = 8;
constexpr int HighestKey = 9;
} // namespace KeyRangeWord

// Keys are MIDI note numbers.
inline constexpr WordRange kKeyRangeWordRanges[] = {
    {KeyRangeWord::FirstPart + 0 * KeyRangeWord::PartWords + KeyRangeWord::LowestKey, 0, 127},
    {KeyRangeWord::FirstPart + 0 * KeyRangeWord::PartWords + KeyRangeWord::HighestKey, 0, 127},
    {KeyRangeWord::FirstPart + 1 * KeyRangeWord::PartWords + KeyRangeWord::LowestKey, 0, 127},
    {KeyRangeWord::FirstPart + 1 * KeyRangeWord::PartWords + KeyRangeWord::HighestKey, 0, 127},
    {KeyRangeWord::FirstPart + 2 * KeyRangeWord::PartWords + KeyRangeWord::LowestKey, 0, 127},
    {KeyRangeWord::FirstPart + 2 * KeyRangeWord::PartWords + KeyRangeWord::HighestKey, 0, 127},
    {KeyRangeWord::FirstPart + 3 * KeyRangeWord::PartWords + KeyRangeWord::LowestKey, 0, 127},
    {KeyRangeWord::FirstPart + 3 * KeyRangeWord::PartWords + KeyRangeWord::HighestKey, 0, 127},
};

struct KeyRangeParams {
    uint32_t bits[kKeyRangeParts]; // bit 0: the part is present
    uint8_t lowKey[kKeyRangeParts];
    uint8_t highKey[kKeyRangeParts];
    float level[kKeyRangeParts];
};

struct KeyRangeMixerModule {
    ModuleHead head;
    PortEntry ports[2];
};

void keyRangeProcess(void* module, const ConnectionDescriptor*, const PortEntry* const* sources, const uint32_t* counts);
void keyRangeLoad(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext* context);

inline constexpr ModuleOps kKeyRangeOps{nullptr, keyRangeProcess, keyRangeLoad, nullptr};

} // namespace corvex
