// The parametric equaliser's rows of an effect chain: ten bands' parameters, each with its own
// modulation input, amount and source.
#include "instrument/params/EffectLineMappers.h"

#include "engine/modules/types/ParametricEq.h"

#include <iterator>

namespace corvex {

namespace {

using namespace EffectRows;

// Band parameter k sits at folded 49 + 2k and drives the band's word; its modulation amount sits at
// 50 + 2k, its source at 300 + k, both on the band's module input.
constexpr int kFirstBandInput = 2;
// Gives the word of a band parameter. The band words follow ParametricEqWord::FirstBand in EqValue
// order, so value 0 is FirstBand itself.
constexpr int band(int value) { return ParametricEqWord::FirstBand + value; }
// Gives the module input that carries a band parameter's modulation. Value 0 lands on input 2 and
// value 3 on input 5, keeping the bands' inputs in the same order as their words.
constexpr int input(int value) { return kFirstBandInput + value; }

// Each band appears as three rows: a word row for its value, an amount row on its input, and a
// source row at 300 + k. The source row's last argument names the amount row it pairs with, so 302
// pairs with 54. The four on/off rows 335..338 take consecutive switch words from FirstSwitch in
// the order LF shelf, Peak 1, Peak 2, HF shelf, each with two steps.
constexpr EffectRow kRows[] = {
    word(48, "EQ Dry/Wet", ParametricEqWord::Mix, kDiscrete),
    word(49, "EQ LF shelf cutoff", band(EqValue::LowCutoff), kContinuous),
    amount(50, "EQ LF shelf cutoff Modulation Amount", input(EqValue::LowCutoff)),
    word(51, "EQ LF shelf gain", band(EqValue::LowGain), kContinuous),
    amount(52, "EQ LF shelf gain Modulation Amount", input(EqValue::LowGain)),
    word(53, "EQ Peak 1 frequency", band(EqValue::Peak1Frequency), kContinuous),
    amount(54, "EQ Peak 1 frequency Modulation Amount", input(EqValue::Peak1Frequency)),
    word(55, "EQ Peak 1 gain", band(EqValue::Peak1Gain), kContinuous),
    amount(56, "EQ Peak 1 gain Modulation Amount", input(EqValue::Peak1Gain)),
    word(57, "EQ Peak 1 Q", band(EqValue::Peak1Q), kContinuous),
    amount(58, "EQ Peak 1 Q Modulation Amount", input(EqValue::Peak1Q)),
    word(59, "EQ Peak 2 frequency", band(EqValue::Peak2Frequency), kContinuous),
    amount(60, "EQ Peak 2 frequency Modulation Amount", input(EqValue::Peak2Frequency)),
    word(61, "EQ Peak 2 gain", band(EqValue::Peak2Gain), kContinuous),
    amount(62, "EQ Peak 2 gain Modulation Amount", input(EqValue::Peak2Gain)),
    word(63, "EQ Peak 2 Q", band(EqValue::Peak2Q), kContinuous),
    amount(64, "EQ Peak 2 Q Modulation Amount", input(EqValue::Peak2Q)),
    word(65, "EQ HF shelf cutoff", band(EqValue::HighCutoff), kContinuous),
    amount(66, "EQ HF shelf cutoff Modulation Amount", input(EqValue::HighCutoff)),
    word(67, "EQ HF shelf gain", band(EqValue::HighGain), kContinuous),
    amount(68, "EQ HF shelf gain Modulation Amount", input(EqValue::HighGain)),
    word(69, "EQ Output", ParametricEqWord::Output, kContinuous),
    source(300, "EQ LF shelf cutoff Modulation Source", input(EqValue::LowCutoff), 50),
    source(301, "EQ LF shelf gain Modulation Source", input(EqValue::LowGain), 52),
    source(302, "EQ Peak 1 frequency Modulation Source", input(EqValue::Peak1Frequency), 54),
    source(303, "EQ Peak 1 gain Modulation Source", input(EqValue::Peak1Gain), 56),
    source(304, "EQ Peak 1 Q Modulation Source", input(EqValue::Peak1Q), 58),
    source(305, "EQ Peak 2 frequency Modulation Source", input(EqValue::Peak2Frequency), 60),
    source(306, "EQ Peak 2 gain Modulation Source", input(EqValue::Peak2Gain), 62),
    source(307, "EQ Peak 2 Q Modulation Source", input(EqValue::Peak2Q), 64),
    source(308, "EQ HF shelf cutoff Modulation Source", input(EqValue::HighCutoff), 66),
    source(309, "EQ HF shelf gain Modulation Source", input(EqValue::HighGain), 68),
    stepped(334, "EQ bypass", ParametricEqWord::Bypass, 2, kContinuous),
    stepped(335, "EQ LF Shelf On/Off", ParametricEqWord::FirstSwitch, 2, kContinuous),
    stepped(336, "EQ Peak 1 On/Off", ParametricEqWord::FirstSwitch + 1, 2, kContinuous),
    stepped(337, "EQ Peak 2 On/Off", ParametricEqWord::FirstSwitch + 2, 2, kContinuous),
    stepped(338, "EQ HF Shelf On/Off", ParametricEqWord::FirstSwitch + 3, 2, kContinuous),
};

} // namespace

// All rows go to the shared line mapper, with their count taken from the array, so a new row needs
// no other change here. chain indexes kModuleSlots and must be a valid position in it.
EffectParamEQMapper::EffectParamEQMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer, int chain)
    : EffectLineMapper(table, program, layer, chain, kModuleSlots[chain], kRows, static_cast<int>(std::size(kRows))) {}

} // namespace corvex
