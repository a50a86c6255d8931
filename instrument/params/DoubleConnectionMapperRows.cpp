// Global rows of the bender and LFO section, which act on both layers at once.
#include <memory>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/VoiceFilter.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/params/DoubleConnectionMappers.h"
#include "instrument/params/ParameterRows.h"

namespace corvex {

namespace {

// Each oscillator slot is the destination of its bend route and of its LFO route, and is passed to
// its own bend switch row.
constexpr int kOscillator1Slot = SlotIndex::Oscillator1;
constexpr int kOscillator2Slot = SlotIndex::Oscillator2;
// kBend is the keyboard slot's output port that carries the bend; every bend route here starts
// from that port.
constexpr int kKeyboard = SlotIndex::VoiceControl, kBend = 5;
// The LFO routes take port 0 of this slot as their source.
constexpr int kLfo = SlotIndex::LfoDelay2;

// Sources and their routes (all of kind 0).
constexpr ConnectionRoute kBendToOscillator1{kKeyboard, kBend, 0, kOscillator1Slot, OscillatorInput::Pitch};
constexpr ConnectionRoute kBendToOscillator2{kKeyboard, kBend, 0, kOscillator2Slot, OscillatorInput::Pitch};
constexpr ConnectionRoute kBendToFilter{kKeyboard, kBend, 0, SlotIndex::LowPassFilter, VoiceFilterInput::Cutoff};
// The LFO routes mirror the bend routes with the LFO slot as source, so each destination has two
// routes that differ only in their source.
constexpr ConnectionRoute kLfoToOscillator1{kLfo, 0, 0, kOscillator1Slot, OscillatorInput::Pitch};
constexpr ConnectionRoute kLfoToOscillator2{kLfo, 0, 0, kOscillator2Slot, OscillatorInput::Pitch};
constexpr ConnectionRoute kLfoToFilter{kLfo, 0, 0, SlotIndex::LowPassFilter, VoiceFilterInput::Cutoff};

// Passed to the switches as the second value of each connection they make; the bend value equals
// ParameterMapperDoubleConnectionSwitchVCO::kSecondValue, so all three bend routes are made with
// the same one.
constexpr uint16_t kBendSecondValue = 160;
constexpr uint16_t kLfoPitchSecondValue = 114;
constexpr uint16_t kLfoFilterSecondValue = 147;

} // namespace

// Places rows 236 to 245. Each switch names the row of its amount (239 names 240, 241 names 242,
// 243 names 244, the VCO switches 238 through kAmountIndex) and pushes that row's cached value
// after connecting, so these pairings must stay in step with the indices placed here.
void addDoubleConnectionRows(CorvanParameters& table) {
    // Every mapper keeps a reference to this program, so the program must outlive the table's
    // rows.
    CorvanKernelProgram& program = table.program();

    table.placeGlobalMapper(236, std::make_shared<ParameterMapperDoubleConnectionSwitchVCO>(
                                     "VCO1BndS", "VCO1BendSw", table, program, kOscillator1Slot));
    table.placeGlobalMapper(237, std::make_shared<ParameterMapperDoubleConnectionSwitchVCO>(
                                     "VCO2BndS", "VCO2BendSw", table, program, kOscillator2Slot));
    // One knob drives both oscillators' bend routes; the Oscillator 1 route is the one read back.
    table.placeGlobalMapper(238, std::make_shared<CvnVCOBendAmount>("VCOBndAm", "VCOBendAmt", program,
                                                                    kBendToOscillator1, kBendToOscillator2));
    table.placeGlobalMapper(239, std::make_shared<ParameterMapperDoubleConnectionSwitchVCF>(
                                     "VCFBendS", "VCFBendSw", table, program, kBendToFilter.sourceSlot,
                                     kBendToFilter.sourcePort, kBendSecondValue, 240));
    table.placeGlobalMapper(240, std::make_shared<CvnVCFBendAmount>("VCFBndAm", "VCFBendAmt", program, kBendToFilter));

    // The routes are passed Oscillator 2 first: a two-route switch makes its second route first
    // and reads it back, so both this switch and row 242 read the Oscillator 1 route.
    table.placeGlobalMapper(241, std::make_shared<ParameterMapper2DoubleConnectionSwitch>(
                                     "VCOLFOSw", "VCOLFOSw", table, program, kLfoToOscillator2, kLfoToOscillator1,
                                     kLfoPitchSecondValue, 242));
    table.placeGlobalMapper(242, std::make_shared<ParameterMapper2DoubleConnectionAmount>(
                                     "VCOLFOAm", "VCOLFOAmt", program, kLfoToOscillator1, kLfoToOscillator2));
    table.placeGlobalMapper(243, std::make_shared<ParameterMapperDoubleConnectionSwitchVCF>(
                                     "VCFBndSw", "VCFBndSw", table, program, kLfoToFilter.sourceSlot,
                                     kLfoToFilter.sourcePort, kLfoFilterSecondValue, 244));
    // A plain amount rather than a bend range, so the LFO's filter depth is not stepped in
    // semitones.
    table.placeGlobalMapper(244, std::make_shared<ParameterMapperDoubleConnectionAmount>("VCFLFOAm", "VCFLFOAmt",
                                                                                         program, kLfoToFilter));

    // The trigger has no route and no paired amount row.
    table.placeGlobalMapper(245, std::make_shared<ParameterMapperLFOButton>("LFOTrBtn", "LFOTrBtn", program));
}

} // namespace corvex
