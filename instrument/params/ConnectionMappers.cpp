/*
 * Turns parameter values into the amounts of a layer's modulation connections in the kernel
 * program, and into switches that move, add or remove those connections. Amounts travel as signed
 * 16-bit words scaled by 16384, made by amountWord and read back by dividing by the same scale.
 * The filter-envelope switch and amount mapper share one selection: the switch moves the amount
 * onto the other envelope's route, and either mapper defers to whichever route the program
 * actually holds. The oscillator-modulation switch sets the destination on both amount mappers,
 * then has the table push their cached rows so each amount is rewritten under that destination.
 */
#include "instrument/params/ConnectionMappers.h"

#include <algorithm>
#include <cmath>

#include "engine/modules/types/Oscillator.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/params/ParameterIndex.h"

namespace corvex {

namespace {

// An amount of 1.0 is 16384, so the signed word spans -2.0 up to 32767/16384, just under 2.0.
constexpr float kWordScale = 16384.0f;

// An amount word is signed 14-bit fixed point; a value beyond what the word holds is clamped rather
// than wrapped, so an overshooting controller cannot flip the modulation's sign.
uint16_t amountWord(float value) {
    // Truncation goes toward zero: 0.5 gives 8192, and -0.25 gives -4096, which leaves as 61440
    // once cast to unsigned.
    const double scaled = std::trunc(static_cast<double>(value) * kWordScale);
    // Going through int16_t keeps a negative amount's two's-complement pattern; 3.0 scales to
    // 49152 and is held at 32767.
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
}

// A non-negative index from findConnection means the route is in the part's list.
bool present(const CorvanKernelProgram& program, int part, const ConnectionRoute& r) {
    return program.findConnection(part, r.sourceSlot, r.sourcePort, r.kind, r.destinationSlot, r.destinationPort) >= 0;
}

int amountOf(const CorvanKernelProgram& program, int part, const ConnectionRoute& r) {
    return program.getConnectionAmount(part, r.sourceSlot, r.sourcePort, r.kind, r.destinationSlot,
                                       r.destinationPort);
}

// A route that is absent takes nothing: the kernel program drops the amount.
void setAmount(CorvanKernelProgram& program, int part, const ConnectionRoute& r, uint16_t word) {
    program.setConnectionAmount(part, r.sourceSlot, r.sourcePort, r.kind, r.destinationSlot, r.destinationPort, word);
}

// 0 when envelope 1 drives the filter, 1 for envelope 2, -1 when neither does.
int wiredEnvelope(const CorvanKernelProgram& program, int part) {
    // Envelope 1 is asked first, so a part wired from both envelopes reports 0.
    if (present(program, part, ParameterMapper2ConnectionAmount::kEnvelope1Route)) return 0;
    if (present(program, part, ParameterMapper2ConnectionAmount::kEnvelope2Route)) return 1;
    return -1;
}

} // namespace

ParameterMapperConnectionAmount::ParameterMapperConnectionAmount(std::string key, std::string longName,
                                                                 CorvanKernelProgram& program, int part,
                                                                 ConnectionRoute route)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part), route_(route) {}

void ParameterMapperConnectionAmount::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    // Kept even when the route is absent, so getValue can still hand back the last setting.
    lastValue_ = value;
    setAmount(program_, part_, route_, amountWord(value));
}

float ParameterMapperConnectionAmount::getValue(int) {
    // The program is asked only while the route exists; a stored amount of 8192 reads as 0.5.
    if (present(program_, part_, route_)) lastValue_ = static_cast<float>(amountOf(program_, part_, route_)) / kWordScale;
    return lastValue_;
}

ParameterMapper2ConnectionAmount::ParameterMapper2ConnectionAmount(std::string key, std::string longName,
                                                                   CorvanKernelProgram& program, int part)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part) {}

int ParameterMapper2ConnectionAmount::followRoutes() {
    const int wired = wiredEnvelope(program_, part_);
    // With neither envelope wired, the choice last given through select stands.
    if (wired >= 0) selection_ = wired;
    return selection_;
}

void ParameterMapper2ConnectionAmount::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    const uint16_t word = amountWord(value);
    // Held signed so that a later read with no route keeps the sign: -0.25 is kept as -4096, not
    // 61440.
    amountWord_ = static_cast<int16_t>(word);
    // The route is chosen after followRoutes, so a wired envelope outranks the remembered
    // selection.
    setAmount(program_, part_, followRoutes() == 0 ? kEnvelope1Route : kEnvelope2Route, word);
}

float ParameterMapper2ConnectionAmount::getValue(int) {
    const ConnectionRoute& route = followRoutes() == 0 ? kEnvelope1Route : kEnvelope2Route;
    if (present(program_, part_, route)) amountWord_ = amountOf(program_, part_, route);
    // Before any set or read, the default 16000 reads as 0.9765625.
    return static_cast<float>(amountWord_) / kWordScale;
}

ParameterMapper2ConnectionSwitch::ParameterMapper2ConnectionSwitch(
    std::string key, std::string longName, CorvanKernelProgram& program, int part,
    std::shared_ptr<ParameterMapper2ConnectionAmount> amount)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part),
      amount_(std::move(amount)) {}

void ParameterMapper2ConnectionSwitch::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    // Step 0 chooses envelope 1 and step 1 envelope 2.
    const int step = ParameterMapping::quantise(2, value);
    // The routes, not the last setting, say which envelope is wired: a loaded layer may differ.
    const int wired = wiredEnvelope(program_, part_);
    if (wired >= 0) selection_ = wired;
    // Asking for the envelope already wired leaves the connection and its amount untouched.
    if (step == selection_) return;
    selection_ = step;
    // The new route takes over the old one's amount, so the knob keeps its meaning across the switch.
    const float amount = amount_->getValue(0);
    amount_->select(step);
    const ConnectionRoute& from =
        step == 0 ? ParameterMapper2ConnectionAmount::kEnvelope2Route : ParameterMapper2ConnectionAmount::kEnvelope1Route;
    const ConnectionRoute& to =
        step == 0 ? ParameterMapper2ConnectionAmount::kEnvelope1Route : ParameterMapper2ConnectionAmount::kEnvelope2Route;
    // One call moves the connection's source from the old envelope to the new one and gives it the
    // carried amount; kSecondValue and 0 go through unchanged.
    program_.setDoubleConnection(part_, from.sourceSlot, from.sourcePort, to.sourceSlot, to.sourcePort, to.kind,
                                 to.destinationSlot, to.destinationPort, amountWord(amount), kSecondValue, 0);
}

float ParameterMapper2ConnectionSwitch::getValue(int) {
    // A missing envelope 1 route reads as envelope 2, even when neither route exists.
    selection_ = present(program_, part_, ParameterMapper2ConnectionAmount::kEnvelope1Route) ? 0 : 1;
    return selection_ == 0 ? 0.0f : 1.0f;
}

std::string ParameterMapper2ConnectionSwitch::getText(int, float value) const {
    return ParameterMapping::quantise(2, value) == 0 ? "Env1" : "Env2";
}

ParameterMapperOscModAmount::ParameterMapperOscModAmount(std::string key, std::string longName,
                                                         CorvanKernelProgram& program, int part, int sourceSlot,
                                                         int sourcePort)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part),
      toOscillator1_{sourceSlot, sourcePort, 0, SlotIndex::Oscillator1, OscillatorInput::Pitch},
      toOscillator2_{sourceSlot, sourcePort, 0, SlotIndex::Oscillator2, OscillatorInput::Pitch} {}

void ParameterMapperOscModAmount::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    const uint16_t word = amountWord(value);
    // Oscillator2 writes 0 to oscillator 1 and the word to oscillator 2, Oscillator1 does the
    // reverse, and BothOscillators writes the word to both routes.
    setAmount(program_, part_, toOscillator1_, selection_ == Oscillator2 ? uint16_t{0} : word);
    setAmount(program_, part_, toOscillator2_, selection_ == Oscillator1 ? uint16_t{0} : word);
}

float ParameterMapperOscModAmount::getValue(int) {
    // Only the oscillator 1 route is read, so with the destination at oscillator 2 alone this
    // reads 0.
    return static_cast<float>(amountOf(program_, part_, toOscillator1_)) / kWordScale;
}

ParameterMapperOscMod3Switch::ParameterMapperOscMod3Switch(std::string key, std::string longName,
                                                           CorvanParameters& table, int part,
                                                           std::shared_ptr<ParameterMapperOscModAmount> lfoAmount,
                                                           std::shared_ptr<ParameterMapperOscModAmount> envelopeAmount)
    : ParameterMapper(std::move(key), std::move(longName), true), table_(table), part_(part),
      lfoAmount_(std::move(lfoAmount)), envelopeAmount_(std::move(envelopeAmount)) {}

void ParameterMapperOscMod3Switch::select(int step) {
    lfoAmount_->select(step);
    envelopeAmount_->select(step);
}

void ParameterMapperOscMod3Switch::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    // Part 1 is layer 0 and part 2 is layer 1.
    const int layer = part_ - 1;
    // Each amount is written again from its row's cached value under the new destination.
    select(ParameterMapping::quantise(3, value));
    table_.pushCachedValue(ParameterIndex::unfold(6, layer));
    table_.pushCachedValue(ParameterIndex::unfold(7, layer));
}

float ParameterMapperOscMod3Switch::getValue(int) {
    // Both amount mappers always hold the same step, so reading the envelope amount's is enough; a
    // step above 2 reads as 2.
    return ParameterMapping::stepToValue(std::min(envelopeAmount_->selection(), 2), 3);
}

void ParameterMapperOscMod3Switch::followLoad(int index) {
    // The re-read signal names no position: the choice then stays as it was.
    const float loaded = table_.getCachedValue(index);
    // A non-finite cached value is passed over as well, keeping the destination as it was.
    if (std::isfinite(loaded) && loaded != kUseCachedValue) select(ParameterMapping::quantise(3, loaded));
}

std::string ParameterMapperOscMod3Switch::getText(int, float value) const {
    // Step 0 is oscillator 2, step 1 both, and step 2 oscillator 1, matching the Selection values.
    switch (ParameterMapping::quantise(3, value)) {
    case ParameterMapperOscModAmount::Oscillator2:
        return "VCO 2";
    case ParameterMapperOscModAmount::BothOscillators:
        return "VCO 1 & 2";
    default:
        return "VCO 1";
    }
}

KeyFollow2EnvMapper::KeyFollow2EnvMapper(std::string key, std::string longName, CorvanKernelProgram& program,
                                         int part, int envelopeSlot)
    : ParameterMapper(std::move(key), std::move(longName), true), program_(program), part_(part),
      envelopeSlot_(envelopeSlot) {}

void KeyFollow2EnvMapper::setValue(int, float value) {
    if (!std::isfinite(value)) return;
    // Step 1 turns key follow on; step 0 removes the routes.
    const bool on = ParameterMapping::quantise(2, value) == 1;
    // The kernel program adds only a route that is missing and refuses one the list has no room for,
    // in its image and towards the kernel alike.
    for (int port : kEnvelopePorts) {
        // Each of the three envelope ports gets its own route; 16384 is an amount of 1.0 on the
        // word scale.
        if (on)
            program_.connect(part_, 1, 1, 0, envelopeSlot_, port, 16384, kSecondValue);
        else
            program_.disconnect(part_, 1, 1, 0, envelopeSlot_, port);
    }
}

float KeyFollow2EnvMapper::getValue(int) {
    // Only the first port's route is checked; 0.75 and 0.25 fall in the upper and lower half of
    // the range, which getText shows as On and Off.
    return program_.findConnection(part_, 1, 1, 0, envelopeSlot_, kEnvelopePorts[0]) >= 0 ? 0.75f : 0.25f;
}

std::string KeyFollow2EnvMapper::getText(int, float value) const {
    return ParameterMapping::quantise(2, value) == 1 ? "On" : "Off";
}

} // namespace corvex
