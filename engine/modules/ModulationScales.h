// The scale of each connection's block-rate modulation, worked out when the connection list changes.
#pragma once

#include <cstdint>
#include <cstddef>

#include "engine/dsp/ConnectionDescriptor.h"

namespace corvex {

constexpr int kModulationRangeCount = 13;

// Scale of one unit of modulation at each destination kind (semitones, percent, ...).
inline constexpr float ModulationRangeTable[kModulationRangeCount] = {
    1.0f, 7.0f, 9.0f, 48.0f, 72.4f, 100.0f, 108.0f,
    11.9f, 35.99f, 27.1f, 24.0f, 0.34481f, 56.1f,
};

constexpr int kAmountCurveCount = 16;
constexpr int kAmountCurvePoints = 7;

// Point k of a curve belongs to amount k/6. Curve 0 is never applied; it keeps the row so that
// every value of the 4-bit curve field indexes the table.
inline constexpr float AmountCurveTable[kAmountCurveCount][kAmountCurvePoints] = {
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.0833f, 0.125f, 0.25f, 0.33333f, 0.66666f, 1.0f},
    {0.0f, 0.0637f, 0.2808f, 0.4996f, 0.7243f, 0.9431f, 1.0f},
    {0.0f, 0.0833f, 0.27778f, 0.44444f, 0.66667f, 0.916667f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {0.0f, 0.047f, 0.269f, 0.51f, 0.735f, 0.947f, 1.0f},
    {-1.0f, -0.666f, -0.333f, 0.0f, 0.333f, 0.666f, 1.0f},
};

// The words a scale was made from come with it, so a record changed behind the list's back is
// noticed and scaled afresh instead of with a stale number.
struct ModulationScale {
    uint32_t words = 0;
    float scale = 0.0f;
};

struct ModulationScaleTable {
    const ConnectionDescriptor* descriptors = nullptr;
    const ModulationScale* scales = nullptr;
    int count = 0;
};

// The range factor times the curved amount: what one unit of the source moves the input by.
float connectionScale(const ConnectionDescriptor& d);
inline uint32_t scaleWords(const ConnectionDescriptor& d) { return uint32_t(d.words[2]) | (uint32_t(d.words[3]) << 16); }
inline ModulationScale makeModulationScale(const ConnectionDescriptor& d) { return {scaleWords(d), connectionScale(d)}; }

// The table in force on this thread, or null.
const ModulationScaleTable* modulationScalesInForce();

// The scale of a connection: from the table when it holds the connection with the same words,
// else worked out afresh.
inline float modulationScaleOf(const ModulationScaleTable* table, const ConnectionDescriptor* d) {
    if (table != nullptr) {
        const auto at = reinterpret_cast<uintptr_t>(d);
        const auto base = reinterpret_cast<uintptr_t>(table->descriptors);
        if (at >= base && at < base + uintptr_t(table->count) * sizeof(ConnectionDescriptor)) {
            const ModulationScale& s = table->scales[(at - base) / sizeof(ConnectionDescriptor)];
            if (s.words == scaleWords(*d)) return s.scale;
        }
    }
    return connectionScale(*d);
}

// Puts a list's table in force on this thread while its modules run, and the one before back after.
class ScopedModulationScales {
public:
    explicit ScopedModulationScales(const ModulationScaleTable& table);
    ~ScopedModulationScales();
    ScopedModulationScales(const ScopedModulationScales&) = delete;
    ScopedModulationScales& operator=(const ScopedModulationScales&) = delete;

private:
    ModulationScaleTable table_;
    const ModulationScaleTable* previous_;
};

} // namespace corvex
