/*
 * Loads the setup of four parts and mixes four stereo part inputs into one stereo output pair.
 * keyRangeLoad packs each part's small fields into one word, scales its level and clamps its keys
 * to 127. keyRangeProcess reads only the level, adding each input's first connection into the
 * zeroed outputs.
 */
#include "engine/modules/types/KeyRangeMixer.h"

#include <algorithm>

#include "engine/modules/BlockBufferStore.h"

namespace corvex {

static_assert(sizeof(KeyRangeParams) <= ParameterRecord::kBodyBytes);

void keyRangeLoad(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext*) {
    if (record == nullptr) return;
    KeyRangeParams& p = record->as<KeyRangeParams>();
    for (int part = 0; part < kKeyRangeParts; ++part) {
        const int at = KeyRangeWord::FirstPart + KeyRangeWord::PartWords * part;
        // A block too short for a whole part stops here, so that part and every later one keep
        // their earlier values.
        if (at + KeyRangeWord::PartWords > wordCount) break;
        const uint16_t* g = data + 2 + at;
        // Bit 0 is the present word, followed by the 2-, 5-, 4-, 8-, 1- and 8-bit fields in this
        // order, which fill bits 0..28.
        p.bits[part] = (g[0] & 1u) | ((g[2] & 3u) << 1) | ((g[3] & 31u) << 3) | ((g[1] & 15u) << 8) |
                       ((g[7] & 255u) << 12) | ((g[6] & 1u) << 20) | ((g[5] & 255u) << 21);
        p.level[part] = static_cast<float>(g[KeyRangeWord::Level]) * (1.0f / 16384.0f);
        p.lowKey[part] = static_cast<uint8_t>(std::min<int>(g[KeyRangeWord::LowestKey], 127));
        p.highKey[part] = static_cast<uint8_t>(std::min<int>(g[KeyRangeWord::HighestKey], 127));
    }
}

void keyRangeProcess(void* module, const ConnectionDescriptor*, const PortEntry* const* sources, const uint32_t* counts) {
    auto& m = *static_cast<KeyRangeMixerModule*>(module);
    if (counts == nullptr || m.head.record == nullptr) return;
    float* out[2] = {portBuffer(m.ports[0]), portBuffer(m.ports[1])};
    for (float* o : out)
        if (o) std::fill(o, o + kBlockFrames, 0.0f);
    const KeyRangeParams& p = m.head.record->as<KeyRangeParams>();
    int first = 0;
    // Even inputs feed the left output and odd ones the right, each at its part's level: input 5
    // is part 2's right channel.
    for (int input = 0; input < 2 * kKeyRangeParts; ++input) {
        const uint32_t n = counts[input];
        const float* in = n > 0 && sources[first] ? portBuffer(*sources[first]) : nullptr;
        float* o = out[input & 1];
        if (in && o) {
            const float gain = p.level[input / 2];
            for (int i = 0; i < kBlockFrames; ++i) o[i] += in[i] * gain;
        }
        first += static_cast<int>(n);
    }
}

} // namespace corvex
