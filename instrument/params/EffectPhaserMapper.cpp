// The phaser's rows of an effect chain.
#include "instrument/params/EffectLineMappers.h"

#include "engine/modules/types/PhaserInsert.h"

#include <iterator>

namespace corvex {

namespace {

using namespace EffectRows;
namespace W = PhaserInsertWord;
namespace In = PhaserInsertInput;

// This is the offset handed to the Stages row: step 0 of its five is stored as this many stages,
// not as zero.
constexpr int kFewestStages = 2;

// The rows follow the same folded layout as the other chain effects: 48 is dry/wet, parameter and
// modulation-amount pairs run from 49, and 69 is the output. Sources 310..313 each name the amount
// row they pair with, and the switch rows are 339..342. Rows 57..68 are left unused by the phaser.
constexpr EffectRow kRows[] = {
    word(48, "Phaser Dry/Wet", W::Mix, kDiscrete),
    word(49, "Phaser Sweep Start", W::Centre, kContinuous),
    amount(50, "Phaser Sweep Start Modulation Amount", In::Centre),
    word(51, "Phaser Feedback", W::Feedback, kDiscrete),
    amount(52, "Phaser Feedback Modulation Amount", In::Feedback),
    word(53, "Phaser Sweep Amount", W::Depth, kDiscrete),
    amount(54, "Phaser Sweep Amount Modulation Amount", In::Depth),
    word(55, "Phaser Sweep Rate", W::Rate, kContinuous),
    amount(56, "Phaser Sweep Rate Modulation Amount", In::Rate),
    word(69, "Phaser Output", W::Level, kContinuous),
    source(310, "Phaser Sweep Start Modulation Source", In::Centre, 50),
    source(311, "Phaser Feedback Modulation Source", In::Feedback, 52),
    source(312, "Phaser Sweep Amount Modulation Source", In::Depth, 54),
    source(313, "Phaser Sweep Rate Modulation Source", In::Rate, 56),
    stepped(339, "Phaser Bypass", W::Bypass, 2, kContinuous),
    stepped(340, "Phaser LFO Shape", W::Wave, 4, kContinuous),
    // The module counts its stages from two: five steps give 2..6 stages.
    stepped(341, "Phaser Stages Number", W::Stages, 5, kContinuous, kFewestStages),
    stepped(342, "Phaser Sync", W::TempoSync, 2, kContinuous),
};

} // namespace

// Hands the phaser's rows and this chain's module slot to the shared line mapper, which serves
// every row.
EffectPhaserMapper::EffectPhaserMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer, int chain)
    : EffectLineMapper(table, program, layer, chain, kModuleSlots[chain], kRows, static_cast<int>(std::size(kRows))) {}

} // namespace corvex
