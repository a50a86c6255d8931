/*
 * Turns a cursor's distances to up to four snapshots into inverse-distance weights and blends each
 * map parameter by the kind the support gave it. setSupport must run first, since blendSnapshots
 * reads the kinds it records by block position.
 */
#include "presetmap/CMorphEngine.h"

#include <cmath>

namespace corvex {

float morphWeight(float dx, float dy) {
    float d = std::sqrt(dx * dx + dy * dy);
    // Clamps the distance so a cursor exactly on a snapshot gets a large finite weight: dx=3, dy=4
    // gives 0.2, and dx=dy=0 gives 1000000.
    if (d < 0.000001f) d = 0.000001f;
    return 1.0f / d;
}

void CMorphEngine::setSupport(ISoundmapSupportBase* support) {
    support_ = support;
    indices_.clear();
    kinds_.clear();
    if (support_ == nullptr) return;
    // Walks from -1 until the support returns a negative index; a null support leaves zero
    // parameters.
    for (int index = support_->getNextParameterIndex(-1); index >= 0; index = support_->getNextParameterIndex(index)) {
        indices_.push_back(index);
        kinds_.push_back(support_->getParameterMorphKind(index));
    }
}

float CMorphEngine::blendValue(int kind, const float (&values)[kMorphSlots], const float (&weights)[kMorphSlots],
                               float sum) {
    float acc = 0.0f;
    switch (kind) {
    case kMorphMean:
    case kMorphRounded:
        for (int i = 0; i < kMorphSlots; ++i)
            if (weights[i] > 0.0f) acc += weights[i] * values[i];
        acc /= sum;
        // Rounds half up: 2.5 becomes 3 and -2.5 becomes -2.
        if (kind == kMorphRounded) acc = std::floor(acc + 0.5f);
        break;
    case kMorphHeaviest: {
        float best = 0.0f;
        // Only a weight above the best so far wins, so a tie goes to the lower slot, and weights
        // that are all zero or negative leave 0.
        for (int i = 0; i < kMorphSlots; ++i)
            if (weights[i] > best) {
                acc = values[i];
                best = weights[i];
            }
        break;
    }
    default:
        break;
    }
    return acc;
}

void CMorphEngine::blendSnapshots(PresetData& result, const PresetData (&blocks)[kMorphSlots],
                                  const float (&weights)[kMorphSlots]) const {
    // Summed in this order, so that a blend is the same whichever slots are empty.
    const float sum = (((weights[0] + 0.0f) + weights[1]) + weights[2]) + weights[3];
    const int count = getParameterCount() < result.count ? getParameterCount() : result.count;
    for (int n = 0; n < count; ++n) {
        float values[kMorphSlots];
        for (int i = 0; i < kMorphSlots; ++i)
            values[i] = blocks[i].values != nullptr && n < blocks[i].count ? blocks[i].values[n] : 0.0f;
        result.values[n] = blendValue(kinds_[static_cast<size_t>(n)], values, weights, sum);
    }
}

} // namespace corvex
