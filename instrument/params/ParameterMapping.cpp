/*
 * Holds one shared mapper and one atomic cached value per parameter index, and routes reads and
 * writes between them. setValue stores and tells the listener without calling the mapper,
 * setParameter calls the mapper and then stores, and getParameter prefers the mapper's read-back,
 * falling back to the cache when the mapper answers kUseCachedValue. That value, -1, is a mark
 * passed to listeners but never kept in the cache. Relaxed atomics keep each float whole across
 * the message and audio threads but order nothing between rows.
 */
#include "instrument/params/ParameterMapping.h"

#include <algorithm>
#include <cmath>

namespace corvex {

namespace {
// Rejects an index outside the table and NaN or infinite values.
bool usable(int index, float value) { return ParameterIndex::isValid(index) && std::isfinite(value); }
} // namespace

void ParameterMapping::setMapper(int index, std::shared_ptr<ParameterMapper> mapper) {
    if (ParameterIndex::isValid(index)) rows_[index] = std::move(mapper);
}

void ParameterMapping::pushCachedValue(int index) {
    if (ParameterMapper* m = mapper(index)) m->setValue(index, getCachedValue(index));
}

// Example: a mark on a row whose mapper reads back 0.4 leaves 0.4 in the cache, yet the listener
// is still told -1.
void ParameterMapping::setValue(int index, float value) {
    if (!usable(index, value)) return;
    if (value == ParameterMapper::kUseCachedValue) {
        // The row's meaning changed: the mark goes to the listener, never into the cache. The row holds what
        // its mapper now reads back, or keeps its stored value where the mapper has none to give.
        if (ParameterMapper* m = mapper(index)) {
            const float now = m->getValue(index);
            if (now != ParameterMapper::kUseCachedValue) storeCachedValue(index, now);
        }
    } else {
        cached_[index].store(value, std::memory_order_relaxed);
    }
    if (listener_) listener_->valueChanged(index, value);
}

// The mapper runs before the cache changes, so a mapper reading this row's cache during its
// setValue still sees the previous value.
void ParameterMapping::setParameter(int index, float value) {
    if (!usable(index, value)) return;
    if (ParameterMapper* m = mapper(index)) m->setValue(index, value);
    // The mapper ignores the "read again" mark; the cache must not take it either.
    if (value != ParameterMapper::kUseCachedValue) cached_[index].store(value, std::memory_order_relaxed);
}

float ParameterMapping::getParameter(int index) {
    ParameterMapper* m = mapper(index);
    if (m == nullptr) return getCachedValue(index);
    const float v = m->getValue(index);
    return v == ParameterMapper::kUseCachedValue ? getCachedValue(index) : v;
}

float ParameterMapping::getCachedValue(int index) const {
    return ParameterIndex::isValid(index) ? cached_[index].load(std::memory_order_relaxed) : 0.0f;
}

void ParameterMapping::storeCachedValue(int index, float value) {
    if (usable(index, value)) cached_[index].store(value, std::memory_order_relaxed);
}

bool ParameterMapping::refreshParameter(int index) {
    ParameterMapper* m = mapper(index);
    if (m == nullptr) return false;
    const bool discrete = m->isDiscrete(index);
    if (!discrete) m->setValue(index, getCachedValue(index));
    return discrete;
}

// Read-backs that are the mark or not finite are skipped, so those rows keep what they had.
void ParameterMapping::cacheProgramValues() {
    for (int index = 0; index < ParameterIndex::kCount; ++index) {
        ParameterMapper* m = mapper(index);
        if (m == nullptr) continue;
        const float value = m->getValue(index);
        if (value != ParameterMapper::kUseCachedValue && std::isfinite(value)) storeCachedValue(index, value);
    }
}

void ParameterMapping::followLoad(int layer) {
    for (int index = 0; index < ParameterIndex::kCount; ++index)
        if (ParameterMapper* m = mapper(index); m != nullptr && ParameterIndex::layerOf(index) == layer)
            m->followLoad(index);
}

std::string ParameterMapping::getName(int index) const {
    const ParameterMapper* m = mapper(index);
    return m ? m->getName(index) : std::string();
}

std::string ParameterMapping::getLongName(int index) const {
    const ParameterMapper* m = mapper(index);
    return m ? m->getLongName(index) : std::string();
}

std::string ParameterMapping::getText(int index) const {
    const ParameterMapper* m = mapper(index);
    return m ? m->getText(index, getCachedValue(index)) : std::string();
}

bool ParameterMapping::isDiscrete(int index) const {
    const ParameterMapper* m = mapper(index);
    return m != nullptr && m->isDiscrete(index);
}

// Examples: a signed row's -2 becomes -0.999, and an unsigned row's -0.5 becomes 0.
float ParameterMapping::withinRange(int index, float value) const {
    if (value == ParameterMapper::kUseCachedValue) return value;
    const ParameterMapper* m = mapper(index);
    const float lowest = m != nullptr && m->isSigned(index) ? ParameterMapper::kLowestSignedValue : 0.0f;
    return std::clamp(value, lowest, 1.0f);
}

// A host knows only 0..1, so a signed row's -1..1 is laid onto it as (value + 1) / 2: the centre line at 0.5,
// the top at 1. A host's 0 stands for -1, which the row holds at its lowest value, -0.999 (0.0005 read back).
float ParameterMapping::hostValue(int index, float value) const {
    // Example: a signed row's -0.5 becomes 0.25 and 1 stays 1; unsigned rows pass through
    // untouched and unclamped.
    const ParameterMapper* m = mapper(index);
    if (m == nullptr || !m->isSigned(index)) return value;
    return (std::clamp(value, ParameterMapper::kLowestSignedValue, 1.0f) + 1.0f) * 0.5f;
}

// Example: a host's 0.25 gives -0.5 on a signed row, and 0 gives -1, held to -0.999.
float ParameterMapping::valueFromHost(int index, float hostValue) const {
    const float host = std::clamp(hostValue, 0.0f, 1.0f);
    const ParameterMapper* m = mapper(index);
    if (m == nullptr || !m->isSigned(index)) return host;
    return std::clamp(host * 2.0f - 1.0f, ParameterMapper::kLowestSignedValue, 1.0f);
}

bool ParameterMapping::isMapperFor(int index, int slot, int word) const {
    const ParameterMapper* m = mapper(index);
    return m != nullptr && m->isMapperFor(slot, word);
}

// The step is trunc(steps * value) held to 0..steps-1, so 1.0 lands on the last step rather than
// one past it: with 5 steps, 0.39 gives trunc(1.95) = 1 and 1.0 gives 4. Negative values and -inf
// give 0, +inf gives the last step, and NaN or a step count of 0 or less give 0.
int ParameterMapping::quantise(int steps, float value) {
    if (steps <= 0 || std::isnan(value)) return 0;
    const double product = std::trunc(static_cast<double>(steps) * static_cast<double>(value));
    if (product < 0.0) return 0;
    if (product > steps - 1) return steps - 1;
    return static_cast<int>(product);
}

// Answers the centre of the step so that quantise maps it back: step 1 of 5 gives 1.5 / 5 = 0.3,
// and a step past the last is held to the last.
float ParameterMapping::stepToValue(int step, int steps) {
    if (steps <= 0) return 0.0f;
    const int clamped = step < steps - 1 ? step : steps - 1;
    return static_cast<float>((static_cast<double>(clamped) + 0.5) / steps);
}

} // namespace corvex
