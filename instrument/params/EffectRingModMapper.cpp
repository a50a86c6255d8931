// The ring modulator's rows of an effect chain, and the extra input it needs while it is chosen.
#include "instrument/params/EffectLineMappers.h"


#include <iterator>

#include "engine/program/CorvanKernelProgram.h"

namespace corvex {

namespace {

using namespace EffectRows;
namespace W = RingModulatorWord;
namespace In = RingModulatorInput;

// Only frequency and amount have modulation rows. Attack at 53 and Decay at 55 are plain words
// with no amount or source, and the bypass row carries an empty long name.
constexpr EffectRow kRows[] = {
    word(48, "RingMod Dry/Wet", W::Mix, kDiscrete),
    word(49, "Ring Mod freq", W::Frequency, kContinuous),
    amount(50, "Ring Mod Mod freq Modulation Amount", In::Frequency),
    word(51, "Ring Mod amount", W::Offset, kDiscrete),
    amount(52, "Ring Mod Mod amount Modulation Amount", In::Offset),
    word(53, "Ring Mod Attack", W::Attack, kDiscrete),
    word(55, "Ring Mod Decay", W::Decay, kDiscrete),
    word(69, "Ring Mod Output", W::Output, kContinuous),
    source(320, "Ring Mod Mod freq Modulation Source", In::Frequency, 50),
    source(321, "Ring Mod Mod amount Modulation Source", In::Offset, 52),
    stepped(343, "", W::Bypass, 2, kContinuous),
};

// These are the connection kind, amount and trailing argument for the feed connection. They are
// the same values the effect selector uses when it wires a chain.
constexpr int kKind = 0;
constexpr uint16_t kAmount = 16384;
constexpr uint16_t kSecond = 0;

} // namespace

EffectRingModMapper::EffectRingModMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer, int chain)
    : EffectLineMapper(table, program, layer, chain, kModuleSlots[chain], kRows, static_cast<int>(std::size(kRows))) {}

// The effect selector calls this after it has rewired the chain to this module. It adds a
// connection from kFeedSlot's kFeedPort into this module's kFeedInput, beside the chain signal
// that the selector wires into input 1.
void EffectRingModMapper::onSelected() {
    program_.connect(part(), kFeedSlot, kFeedPort, kKind, moduleSlot_, kFeedInput, kAmount, kSecond);
}

// The selector calls this before it rewires away from this module. It removes the connection with
// the same ends and kind, so the feed does not outlive the choice.
void EffectRingModMapper::onDeselected() {
    program_.disconnect(part(), kFeedSlot, kFeedPort, kKind, moduleSlot_, kFeedInput);
}

} // namespace corvex
