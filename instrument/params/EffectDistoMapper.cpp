// The distortion's rows of an effect chain.
#include "instrument/params/EffectLineMappers.h"

#include "engine/modules/types/Distortion.h"

#include <iterator>

namespace corvex {

namespace {

using namespace EffectRows;
namespace W = DistortionWord;

// Drive and feedback each pair an amount row with a source row on the same DistortionInput (280
// with 50, 281 with 52); quality and bypass are two-step words, and symmetry has no modulation.
constexpr EffectRow kRows[] = {
    word(48, "Distortion Dry/Wet", W::Mix, kDiscrete),
    word(49, "Distortion Drive", W::Drive, kDiscrete),
    amount(50, "Distortion Drive Modulation Amount", DistortionInput::Drive),
    word(51, "Distortion Feedback", W::Feedback, kDiscrete),
    amount(52, "Distortion Feedback Modulation Amount", DistortionInput::Feedback),
    word(53, "Distortion Symetry", W::Symmetry, kDiscrete),
    stepped(67, "Distortion Quality", W::Quality, 2, kDiscrete),
    word(69, "Distortion Output", W::Output, kContinuous),
    source(280, "Distortion Drive Modulation Source", DistortionInput::Drive, 50),
    source(281, "Distortion Feedback Modulation Source", DistortionInput::Feedback, 52),
    stepped(332, "Distortion Bypass", W::Bypass, 2, kContinuous),
};

} // namespace

// As with the other effects, chain 0 uses the Distortion slot and chain 1 the slot after it.
EffectDistoMapper::EffectDistoMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer, int chain)
    : EffectLineMapper(table, program, layer, chain, kModuleSlots[chain], kRows, static_cast<int>(std::size(kRows))) {}

} // namespace corvex
