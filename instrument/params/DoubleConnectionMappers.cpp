/*
 * Maps global panel rows onto connections that must exist in the Upper part and, unless the key
 * mode is Whole, in the Lower part too. Amount rows turn a knob value into a connection word,
 * write it in each played part and remember what the word holds, reading the Upper part back when
 * the route exists. Switch rows connect or disconnect their routes in each played part at amount
 * 0, then push their paired amount row's cached value so that amount is written again. The bend
 * range rows quantise to whole semitones first, and the LFO button writes its value into both
 * parts whatever the key mode.
 */
#include "instrument/params/DoubleConnectionMappers.h"

#include <cmath>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/VoiceFilter.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/ParameterMapping.h"
#include "instrument/params/RoutingMappers.h"

namespace corvex {

namespace {

// Amount words are read as signed 16-bit numbers over this scale: a word of 16384 reads 1.0, 8192
// reads 0.5, and words of 0x8000 and above read negative.
constexpr float kWordScale = 16384.0f;
constexpr int kUpperPart = 1;
constexpr int kLowerPart = 2;
constexpr int kKeyboardSlot = SlotIndex::VoiceControl;
constexpr int kBendPort = 5;
constexpr int kFilterSlot = SlotIndex::LowPassFilter;
constexpr int kCutoffPort = VoiceFilterInput::Cutoff;

// The Upper part always sounds; the Lower one only when the keyboard plays both layers.
int lastPartPlayed(const CorvanKernelProgram& program) {
    // The set loops run from part 1 up to this result: key mode Whole writes only the Upper part,
    // any other mode writes both.
    return program.getKeyMode() != CorvanKernelProgram::Whole ? kLowerPart : kUpperPart;
}

// findConnection gives a negative index when no connection in that part matches all five fields of
// the route.
bool present(const CorvanKernelProgram& program, int part, const ConnectionRoute& r) {
    return program.findConnection(part, r.sourceSlot, r.sourcePort, r.kind, r.destinationSlot, r.destinationPort) >= 0;
}

// E.g. an amount of 8192 in the program reads 0.5.
float amountOf(const CorvanKernelProgram& program, int part, const ConnectionRoute& r) {
    return static_cast<float>(program.getConnectionAmount(part, r.sourceSlot, r.sourcePort, r.kind,
                                                          r.destinationSlot, r.destinationPort)) /
           kWordScale;
}

void setAmount(CorvanKernelProgram& program, int part, const ConnectionRoute& r, uint16_t word) {
    program.setConnectionAmount(part, r.sourceSlot, r.sourcePort, r.kind, r.destinationSlot, r.destinationPort, word);
}

// The value the knob reads back for an amount it was given: what the amount word holds.
float heldAmount(uint16_t word) { return static_cast<float>(static_cast<int16_t>(word)) / kWordScale; }

// Whole semitones of bend range, 0..24, spread evenly over the knob.
constexpr int kBendSemitones = 24;
// Truncates value times 25, giving each semitone an equal slice of the knob and clamping the top:
// 0.5 gives 12, 0.97 gives 24, and 1.0 gives 25, clamped to 24; negative values give 0.
int bendSemitones(float value) {
    const double steps = std::trunc(static_cast<double>(value) * (kBendSemitones + 1));
    // Also catches NaN, since every comparison with it is false.
    if (!(steps > 0.0)) return 0;
    return steps >= kBendSemitones ? kBendSemitones : static_cast<int>(steps);
}
// Divides by 24, not 25, so the written amount reaches 1.0 at 24 semitones; a value made here
// reads back as the same count, since k/24 times 25 is k plus k/24, which truncates to k below 24.
float bendAmount(int semitones) { return static_cast<float>(semitones) / static_cast<float>(kBendSemitones); }
// Formats the value it is given, not what the program holds: 0.5 shows "+/- 12 semi-tones".
std::string bendText(float value) { return formatText("+/- %d semi-tones", bendSemitones(value)); }

} // namespace

// ---- Amounts ----

ParameterMapperDoubleConnectionAmount::ParameterMapperDoubleConnectionAmount(std::string key, std::string longName,
                                                                             CorvanKernelProgram& program,
                                                                             ConnectionRoute route)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), route_(route) {}

// Stores what the word holds rather than the raw value, so a later read that finds no route
// returns the same number a present route would.
void ParameterMapperDoubleConnectionAmount::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    const uint16_t word = connectionAmountWord(value);
    lastAmount_ = heldAmount(word);
    // Every played part gets the same word; in key mode Whole the Lower part's route is left as it
    // was.
    for (int part = kUpperPart; part <= lastPartPlayed(program_); ++part) setAmount(program_, part, route_, word);
}

// Only the Upper part is read, since it sounds in every key mode; the index is ignored.
float ParameterMapperDoubleConnectionAmount::getValue(int) {
    if (present(program_, kUpperPart, route_)) lastAmount_ = amountOf(program_, kUpperPart, route_);
    return lastAmount_;
}

ParameterMapper2DoubleConnectionAmount::ParameterMapper2DoubleConnectionAmount(std::string key, std::string longName,
                                                                               CorvanKernelProgram& program,
                                                                               ConnectionRoute routeA,
                                                                               ConnectionRoute routeB)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), routeA_(routeA),
      routeB_(routeB) {}

// Both routes in each played part get one word, so the two oscillators move together when set
// through this row.
void ParameterMapper2DoubleConnectionAmount::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    const uint16_t word = connectionAmountWord(value);
    lastAmount_ = heldAmount(word);
    for (int part = kUpperPart; part <= lastPartPlayed(program_); ++part) {
        setAmount(program_, part, routeA_, word);
        setAmount(program_, part, routeB_, word);
    }
}

// routeB is never read: a different amount held on it does not show on this row.
float ParameterMapper2DoubleConnectionAmount::getValue(int) {
    if (present(program_, kUpperPart, routeA_)) lastAmount_ = amountOf(program_, kUpperPart, routeA_);
    return lastAmount_;
}

// The check comes before quantising because bendSemitones would turn +infinity into 24 and NaN
// into 0 rather than ignore them. E.g. 0.3 becomes 7 semitones and writes 7/24, about 0.29.
void CvnVCOBendAmount::setValue(int index, float value) {
    if (!std::isfinite(value)) return;
    ParameterMapper2DoubleConnectionAmount::setValue(index, bendAmount(bendSemitones(value)));
}

std::string CvnVCOBendAmount::getText(int, float value) const { return bendText(value); }

// Same stepping as the oscillator bend range, applied to the single filter route.
void CvnVCFBendAmount::setValue(int index, float value) {
    if (!std::isfinite(value)) return;
    ParameterMapperDoubleConnectionAmount::setValue(index, bendAmount(bendSemitones(value)));
}

std::string CvnVCFBendAmount::getText(int, float value) const { return bendText(value); }

// ---- Switches ----

ParameterMapperDoubleConnectionSwitch::ParameterMapperDoubleConnectionSwitch(
    std::string key, std::string longName, ParameterMapping& table, CorvanKernelProgram& program,
    ConnectionRoute first, ConnectionRoute second, int routeCount, uint16_t secondValue, int amountIndex)
    : ParameterMapper(std::move(key), std::move(longName), true), table_(table), program_(program),
      routes_{first, second}, routeCount_(routeCount), secondValue_(secondValue), amountIndex_(amountIndex) {}

// A value of 0.5 or more connects; each route is made with amount 0 and secondValue_, and the push
// of the paired amount row afterwards gives it its amount.
void ParameterMapperDoubleConnectionSwitch::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    const bool on = value >= 0.5f;
    for (int part = kUpperPart; part <= lastPartPlayed(program_); ++part) {
        // Walks the routes backwards, so with two routes routes_[1] is handled before routes_[0]
        // in each part.
        for (int r = routeCount_ - 1; r >= 0; --r) {
            const ConnectionRoute& route = routes_[r];
            if (on)
                program_.connect(part, route.sourceSlot, route.sourcePort, route.kind, route.destinationSlot,
                                 route.destinationPort, 0, secondValue_);
            else
                program_.disconnect(part, route.sourceSlot, route.sourcePort, route.kind, route.destinationSlot,
                                    route.destinationPort);
        }
    }
    // Switching off leaves the amount row alone: switched on again, the routes get the same amount.
    if (on) table_.pushCachedValue(amountIndex_);
}

// Reads the last route in the Upper part only, the one made first in setValue; the Lower part is
// not consulted.
float ParameterMapperDoubleConnectionSwitch::getValue(int) {
    return present(program_, kUpperPart, routes_[routeCount_ - 1]) ? 1.0f : 0.0f;
}

std::string ParameterMapperDoubleConnectionSwitch::getText(int, float value) const {
    // Half way switches on but still reads "Off": only a value past it says "On".
    return value > 0.5f ? "On" : "Off";
}

// One route from the keyboard's bend port into input 0 of the given slot; the empty second route
// is unused with a count of 1, and row 238 is the paired amount.
ParameterMapperDoubleConnectionSwitchVCO::ParameterMapperDoubleConnectionSwitchVCO(std::string key,
                                                                                   std::string longName,
                                                                                   ParameterMapping& table,
                                                                                   CorvanKernelProgram& program,
                                                                                   int destinationSlot)
    : ParameterMapperDoubleConnectionSwitch(std::move(key), std::move(longName), table, program,
                                            {kKeyboardSlot, kBendPort, 0, destinationSlot, 0}, {}, 1, kSecondValue,
                                            kAmountIndex) {}

// The destination is fixed to the low-pass filter's cutoff with kind 0; only the source, the
// second value and the paired amount row vary.
ParameterMapperDoubleConnectionSwitchVCF::ParameterMapperDoubleConnectionSwitchVCF(
    std::string key, std::string longName, ParameterMapping& table, CorvanKernelProgram& program, int sourceSlot,
    int sourcePort, uint16_t secondValue, int amountIndex)
    : ParameterMapperDoubleConnectionSwitch(std::move(key), std::move(longName), table, program,
                                            {sourceSlot, sourcePort, 0, kFilterSlot, kCutoffPort}, {}, 1, secondValue,
                                            amountIndex) {}

// routeB becomes routes_[1], so it is made first and is the one getValue reads.
ParameterMapper2DoubleConnectionSwitch::ParameterMapper2DoubleConnectionSwitch(
    std::string key, std::string longName, ParameterMapping& table, CorvanKernelProgram& program,
    ConnectionRoute routeA, ConnectionRoute routeB, uint16_t secondValue, int amountIndex)
    : ParameterMapperDoubleConnectionSwitch(std::move(key), std::move(longName), table, program, routeA, routeB, 2,
                                            secondValue, amountIndex) {}

// ---- LFO trigger ----

ParameterMapperLFOButton::ParameterMapperLFOButton(std::string key, std::string longName,
                                                   CorvanKernelProgram& program)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program) {}

// The value goes straight into the value word of the LfoButton slot, with no scaling or stepping.
void ParameterMapperLFOButton::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    // Both layers, whatever the keyboard plays: a Lower layer that starts sounding later must not keep a
    // stale trigger.
    program_.setParameter(kUpperPart, kSlot, kWord, value);
    program_.setParameter(kLowerPart, kSlot, kWord, value);
}

// The trigger holds no state in the program to read, so it returns the kUseCachedValue marker
// instead of a value.
float ParameterMapperLFOButton::getValue(int) { return kUseCachedValue; }

} // namespace corvex
