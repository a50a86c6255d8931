#include "presetmap/MapParameterRanges.h"

#include "instrument/params/ParameterIndex.h"

namespace corvex {

namespace {

// Flags as the map has always stored them: bit 1 is set on every range.
constexpr int32_t kLayerRange = kRangeFlagLayer | 2;
constexpr int32_t kGlobalRange = 2;

constexpr int kUpper = 0, kLower = 1;
// Each layer's first block runs from the LFO rate to the first insert chain's dry/wet.
constexpr int kFirstLayerRow = ParameterIndex::kLfoRate;
constexpr int kLastLayerRow = ParameterIndex::insertfx::kDryWet;

ParameterRange range(int first, int last, int32_t flags) {
    return {static_cast<int16_t>(first), static_cast<int16_t>(last), flags};
}

} // namespace

const std::vector<ParameterRange>& soundmapParameterRanges() {
    using ParameterIndex::unfold;
    static const std::vector<ParameterRange> ranges{
        range(unfold(kFirstLayerRow, kUpper), unfold(kLastLayerRow, kUpper), kLayerRange),
        range(unfold(kFirstLayerRow, kLower), unfold(kLastLayerRow, kLower), kLayerRange),
        range(ParameterIndex::kLfoWave, ParameterIndex::kArpeggioSync, kGlobalRange),
    };
    return ranges;
}

ParameterRangeIterator::ParameterRangeIterator(const std::vector<ParameterRange>& ranges) : ranges_(ranges) {
    for (const ParameterRange& range : ranges_)
        if (range.last >= range.first) count_ += range.last - range.first + 1;
}

void ParameterRangeIterator::reset() {
    range_ = 0;
    index_ = -1;
    done_ = false;
}

bool ParameterRangeIterator::next() {
    if (done_) return false;
    if (index_ >= 0 && index_ < ranges_[range_].last) {
        ++index_;
        return true;
    }
    // The first index of the next range that holds any.
    for (size_t r = index_ < 0 ? 0 : range_ + 1; r < ranges_.size(); ++r) {
        if (ranges_[r].last < ranges_[r].first) continue;
        range_ = r;
        index_ = ranges_[r].first;
        return true;
    }
    done_ = true;
    return false;
}

} // namespace corvex
