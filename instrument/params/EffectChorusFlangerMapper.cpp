// The chorus/flanger's rows of an effect chain.
#include "instrument/params/EffectLineMappers.h"

#include "engine/modules/types/ChorusFlanger.h"

#include <iterator>

#include "instrument/params/ParameterMapping.h"

namespace corvex {

namespace {

using namespace EffectRows;
namespace W = ChorusFlangerWord;

// The folded row of the type selector, the only row whose text this mapper formats itself.
constexpr int kTypeRow = 331;
// Shared by the type row's entry and its text, so the stage count shown matches the number of
// steps the word can take.
constexpr int kTypeSteps = 4;

// Folded rows of chain 1 of the Upper layer. Each source row names the same module input as an
// amount row plus that row's folded index (260 with 50 on input 2, 261 with 52 on input 5, and so
// on), which it pushes after a change.
constexpr EffectRow kRows[] = {
    word(48, "Chorus Flanger Dry/Wet", W::Mix, kDiscrete),
    word(49, "Chorus Flanger Delay", W::Delay, kContinuous),
    amount(50, "Chorus Flanger Delay Modulation Amount", 2),
    word(51, "Chorus Flanger Feedback", W::Feedback, kDiscrete),
    amount(52, "Chorus Flanger Feedback Modulation Amount", 5),
    word(53, "Chorus Flanger Rate", W::Rate, kContinuous),
    amount(54, "Chorus Flanger Rate Modulation Amount", 3),
    word(55, "Chorus Flanger Amount", W::Depth, kDiscrete),
    amount(56, "Chorus Flanger Amount Modulation Amount", 4),
    word(57, "Chorus Flanger Spread", W::Spread, kDiscrete),
    word(69, "Chorus Flanger Output", W::Output, kContinuous),
    source(260, "Chorus Flanger Delay Modulation Source", 2, 50),
    source(261, "Chorus Flanger Feedback  Modulation Source", 5, 52),
    source(262, "Chorus Flanger Rate  Modulation Source", 3, 54),
    source(263, "Chorus Flanger Amount  Modulation Source", 4, 56),
    stepped(329, "Chorus Flanger Bypass", W::Bypass, 2, kContinuous),
    stepped(330, "Chorus Flanger Sync", W::Sync, 2, kContinuous),
    stepped(kTypeRow, "Chorus Flanger Type", W::Taps, kTypeSteps, kDiscrete),
};

} // namespace

// Chain 0 or 1 picks the module slot, Chorus or the one after it; the row table is static and only
// pointed to.
EffectChorusFlangerMapper::EffectChorusFlangerMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer,
                                                     int chain)
    : EffectLineMapper(table, program, layer, chain, kModuleSlots[chain], kRows, static_cast<int>(std::size(kRows))) {}

// Only the folded index is compared, so the type row of every chain in either layer gets this
// text.
std::string EffectChorusFlangerMapper::getText(int index, float value) const {
    if (EffectChain::fold(index) != kTypeRow) return EffectLineMapper::getText(index, value);
    // Step k shows k + 1, so the type's steps read from "1 Stages" upward.
    return formatText("%d Stages", ParameterMapping::quantise(kTypeSteps, value) + 1);
}

} // namespace corvex
