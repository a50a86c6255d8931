/*
 * Two mappers turn the normalised 0..1 values of the instrument's global rows into calls on the
 * kernel program and its kernel, and read those values back. CorvanMultiParamsMapper handles the
 * level, tuning, detune, hold, voice-assign, pitch-wheel and reference-tone rows, and
 * PlayModeMapper handles key mode, split key, poly mode and arpeggio mode. Stepped rows go in
 * through ParameterMapping::quantise and come back through stepToValue, so a read-back sits at the
 * centre of its step. When one row's change alters another row, the mapper writes that row through
 * the table, whose setValue never calls a mapper's setValue.
 */
#include "instrument/params/MultiMappers.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/SoftwareKernel.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/ParameterMapping.h"

namespace corvex {

namespace {

struct RowName {
    int index;
    const char* key;
    const char* longName;
};

// Searched by findRow for the global rows; both hold rows share the long name "Hold", so only
// their keys tell them apart.
constexpr RowName kMultiNames[] = {
    {ParameterIndex::kVolume, "Volume", "Volume"},
    {ParameterIndex::kBalance, "Balance", "Balance"},
    {ParameterIndex::kMasterTune, "MasTune", "Master Tune"},
    {ParameterIndex::kDetune, "MasDTune", "Detune"},
    {ParameterIndex::kUpperHold, "UHhold", "Hold"},
    {ParameterIndex::kLowerHold, "LHold", "Hold"},
    {ParameterIndex::kNotePriority, "PlPrio", "PlPrio"},
    {ParameterIndex::kUnisonVoices, "UniVPN", "Unison"},
    {ParameterIndex::kPitchWheel, "PWheel", "Pitch Wheel"},
    {ParameterIndex::kPolyphony, "Polyphon", "Polyphony"},
    {ParameterIndex::kReferenceTone, "A440on", "A440on"},
};

constexpr RowName kPlayModeNames[] = {
    {ParameterIndex::kKeyMode, "MultiMod", ""},
    {ParameterIndex::kSplitKey, "SplitKey", ""},
    {ParameterIndex::kPolyMode, "PolyMod", ""},
    {ParameterIndex::kArpeggioMode, "ArpegMod", ""},
};

// Linear search that returns the first row with this index, or nullptr when none has it; the name
// getters then answer an empty string.
template <size_t N>
const RowName* findRow(const RowName (&rows)[N], int index) {
    for (const RowName& r : rows)
        if (r.index == index) return &r;
    return nullptr;
}

// Master tuning spans 13 Hz either side of 440.
constexpr float kTuningCentre = 440.0f;
// With the centre at 440, a value of 0 gives 427 Hz, 1 gives 453 Hz and 0.75 gives 446.5 Hz.
constexpr float kTuningSpan = 26.0f;

constexpr int kPriorities = 3;
constexpr int kUnisonChoices = 3; // 2, 3 or 4 voices a note
constexpr int kLowestUnison = 2;
// Polyphony is quantise(31, v) + 2: v = 0.5 gives trunc(15.5) + 2 = 17 voices, and v = 1 is held
// to the last step, 30 + 2 = 32.
constexpr int kPolyphonyChoices = 31; // 2..32 voices
constexpr int kLowestPolyphony = 2;
constexpr int kKeyModes = 3;
constexpr int kSplitKeys = 128;
constexpr int kPolyModes = 5;
constexpr int kArpeggioModes = 5; // 0 is off

// The kernel's detune level curve, a decibel line per range of the setting; read backwards to turn the
// kernel's linear amount into the knob's position.
struct LevelSegment {
    float from, slope, offset;
};
// Each segment is dB = slope * setting + offset from its from point on, and the lines meet: -100
// dB at 0, -80 dB at 0.05, -12 dB at 0.5, 0 dB at 0.75 and +12 dB at 1.
constexpr LevelSegment kDetuneCurve[] = {{0.0f, 400.0f, -100.0f}, {0.05f, 151.11111f, -87.55556f}, {0.5f, 48.0f, -36.0f}};

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 0.75 and 0.25 sit either side of the 0.5 threshold that setHold and the reference-tone case use,
// so a read-back that is set again keeps the same state.
float onOffValue(bool on) { return on ? 0.75f : 0.25f; }
int otherHoldRow(int layer) { return layer == 0 ? ParameterIndex::kLowerHold : ParameterIndex::kUpperHold; }

} // namespace

// Names come per row from getName and getLongName, so the base key and long name are empty;
// discrete is true, so the table's refreshParameter never pushes cached values back through this
// mapper.
CorvanMultiParamsMapper::CorvanMultiParamsMapper(CorvanKernelProgram& program, ParameterMapping& table)
    : ParameterMapper("", "", true), program_(program), table_(table) {}

// Inverts kDetuneCurve: the amount goes to decibels, segments are tried from the highest down, and
// the first whose start lies at or below that level is solved for the setting. Zero, negative and
// NaN amounts give 0. Example: 0.1 is -20 dB, below the top segment's -12 dB start, so the middle
// one gives (-20 + 87.556) / 151.111 ≈ 0.447; 1.0 is 0 dB and gives 36 / 48 = 0.75. The clamp
// holds results to 0..1.
float CorvanMultiParamsMapper::detuneSettingOf(float amount) {
    if (!(amount > 0.0f)) return 0.0f;
    const double db = 20.0 * std::log10(static_cast<double>(amount));
    for (int s = static_cast<int>(std::size(kDetuneCurve)) - 1; s >= 0; --s) {
        const LevelSegment& seg = kDetuneCurve[s];
        const double start = static_cast<double>(seg.slope) * seg.from + seg.offset;
        if (db >= start || s == 0) return clampUnit(static_cast<float>((db - seg.offset) / seg.slope));
    }
    return 0.0f;
}

// A value above 0.5 turns the layer's hold on. In Dual the other layer follows, and the other hold
// row takes the same value through the table's setValue, which stores it and tells the listener
// without calling this mapper again, so the two rows cannot recurse.
void CorvanMultiParamsMapper::setHold(int layer, float value) {
    const bool on = value > 0.5f;
    program_.setHold(layer, on);
    // Only Dual stacks both layers on the same keys; in Whole and Split a pedal holds its own layer.
    // The kernel program's key mode is asked rather than the key-mode row's cache, which a loaded
    // multi may not have rewritten.
    if (program_.getKeyMode() != CorvanKernelProgram::Dual) return;
    program_.setHold(1 - layer, on);
    table_.setValue(otherHoldRow(layer), value);
}

// The kernel program takes all three voice-assign values together, so each caller passes the two
// unchanged ones read back from the program; applyVoiceAssign then puts them into effect.
void CorvanMultiParamsMapper::setAssignParameters(int polyphony, int priority, int unison) {
    program_.setAssignParameters(polyphony, priority, unison);
    program_.applyVoiceAssign();
}

// NaN is ignored and every other value is held to 0..1 before any case sees it; an index this
// mapper does not serve does nothing.
void CorvanMultiParamsMapper::setValue(int index, float value) {
    if (std::isnan(value)) return;
    const float v = clampUnit(value);
    switch (index) {
    case ParameterIndex::kVolume: program_.setScaledWord(v); break;
    case ParameterIndex::kBalance: program_.setLayerBalance(v); break;
    case ParameterIndex::kMasterTune: program_.kernel().setTuning((v - 0.5f) * kTuningSpan + kTuningCentre); break;
    case ParameterIndex::kDetune: program_.kernel().setDetune(v); break;
    case ParameterIndex::kUpperHold: setHold(0, v); break;
    case ParameterIndex::kLowerHold: setHold(1, v); break;
    case ParameterIndex::kNotePriority:
        setAssignParameters(program_.polyphony(), ParameterMapping::quantise(kPriorities, v), program_.unisonVoices());
        break;
    case ParameterIndex::kUnisonVoices:
        setAssignParameters(program_.polyphony(), program_.notePriority(),
                            ParameterMapping::quantise(kUnisonChoices, v) + kLowestUnison);
        break;
    case ParameterIndex::kPitchWheel: program_.setBend(v); break;
    case ParameterIndex::kPolyphony:
        setAssignParameters(ParameterMapping::quantise(kPolyphonyChoices, v) + kLowestPolyphony,
                            program_.notePriority(), program_.unisonVoices());
        break;
    case ParameterIndex::kReferenceTone: program_.kernel().setTestTone(v > 0.5f); break;
    default: break;
    }
}

// Reads each row back from the program or kernel; the default answer kUseCachedValue sends the
// table to the row's cached value. The tuning read-back inverts the setter, 446.5 Hz giving 0.75,
// and is not clamped.
float CorvanMultiParamsMapper::getValue(int index) {
    switch (index) {
    case ParameterIndex::kVolume: return program_.getScaledWord();
    case ParameterIndex::kBalance: return program_.getLayerBalance();
    case ParameterIndex::kMasterTune: return (program_.kernel().getTuning() - kTuningCentre) / kTuningSpan + 0.5f;
    // The kernel keeps only the linear amount, which passes 1.0 above 0 dB: a knob wants its position.
    case ParameterIndex::kDetune: return detuneSettingOf(program_.kernel().getDetune());
    case ParameterIndex::kUpperHold: return onOffValue(program_.getHold(0));
    case ParameterIndex::kLowerHold: return onOffValue(program_.getHold(1));
    // stepToValue answers the centre of the step, so quantise maps the read-back to the same step:
    // priority 1 reads 1.5 / 3 = 0.5.
    case ParameterIndex::kNotePriority: return ParameterMapping::stepToValue(program_.notePriority(), kPriorities);
    case ParameterIndex::kUnisonVoices:
        return ParameterMapping::stepToValue(program_.unisonVoices() - kLowestUnison, kUnisonChoices);
    case ParameterIndex::kPitchWheel: return program_.getBend();
    case ParameterIndex::kPolyphony:
        return ParameterMapping::stepToValue(program_.polyphony() - kLowestPolyphony, kPolyphonyChoices);
    case ParameterIndex::kReferenceTone: return program_.kernel().getTestTone() ? 0.75f : 0.25f;
    default: return kUseCachedValue;
    }
}

std::string CorvanMultiParamsMapper::getName(int index) const {
    const RowName* r = findRow(kMultiNames, index);
    return r ? r->key : std::string();
}

std::string CorvanMultiParamsMapper::getLongName(int index) const {
    const RowName* r = findRow(kMultiNames, index);
    return r ? r->longName : std::string();
}

// Texts come from the given value, not from the program. Master tune 0.5 reads "440.00 Hz", pitch
// wheel 0.75 reads "+50%" and 0 reads "-100%", and unison 1.0 reads "4 voices"; other rows take
// the base text.
std::string CorvanMultiParamsMapper::getText(int index, float value) const {
    if (index == ParameterIndex::kMasterTune)
        return formatText("%.2f Hz", (value - 0.5f) * kTuningSpan + kTuningCentre);
    if (index == ParameterIndex::kPitchWheel) return formatText("%+d%%", static_cast<int>((value - 0.5f) * 200.0f));
    if (index == ParameterIndex::kUnisonVoices)
        return formatText("%d voices", ParameterMapping::quantise(kUnisonChoices, value) + kLowestUnison);
    if (index == ParameterIndex::kPolyphony)
        return formatText("%d voices", ParameterMapping::quantise(kPolyphonyChoices, value) + kLowestPolyphony);
    return ParameterMapper::getText(index, value);
}

PlayModeMapper::PlayModeMapper(CorvanKernelProgram& program, ParameterMapping& table)
    : ParameterMapper("", "", true), program_(program), table_(table) {}

// Listeners hear -1.0, their cue to read the row again; the cache then takes the row's read-back, so
// the signal is never kept (or saved) as if it were the row's value.
void PlayModeMapper::askToReread(int index) {
    table_.setValue(index, kUseCachedValue);
    table_.storeCachedValue(index, getValue(index));
}

// NaN is ignored; values are not clamped here, as quantise holds every step to 0..steps-1. After
// each mode change the neighbouring mode row is asked to read its value again.
void PlayModeMapper::setValue(int index, float value) {
    if (std::isnan(value)) return;
    switch (index) {
    case ParameterIndex::kKeyMode:
        program_.setKeyMode(ParameterMapping::quantise(kKeyModes, value));
        askToReread(ParameterIndex::kPolyMode);
        break;
    case ParameterIndex::kSplitKey:
        // Outside Split the key waits in the kernel program: setting Split later applies it.
        program_.setSplitKey(ParameterMapping::quantise(kSplitKeys, value));
        if (program_.getKeyMode() == CorvanKernelProgram::Split) program_.setSplitPoint();
        break;
    case ParameterIndex::kPolyMode: {
        const int mode = ParameterMapping::quantise(kPolyModes, value);
        program_.setVoiceAssignMode(mode);
        // Any poly mode but 0 turns the arpeggiator off; applyVoiceAssign runs once, after both
        // settings, and the arpeggio row then reads the change back.
        if (mode > 0) program_.setArpeggiatorMode(0);
        program_.applyVoiceAssign();
        askToReread(ParameterIndex::kArpeggioMode);
        break;
    }
    case ParameterIndex::kArpeggioMode: {
        const int mode = ParameterMapping::quantise(kArpeggioModes, value);
        program_.setArpeggiatorMode(mode);
        // In Split the arpeggio takes the Lower layer and the Upper one keeps its poly mode.
        if (mode > 0 && program_.getKeyMode() != CorvanKernelProgram::Split) program_.setVoiceAssignMode(0);
        program_.applyVoiceAssign();
        askToReread(ParameterIndex::kPolyMode);
        break;
    }
    default: break;
    }
}

// Step centres again: key mode 2 reads 2.5 / 3 ≈ 0.833 and split key 64 reads 64.5 / 128 ≈ 0.504,
// and both quantise back to the same step.
float PlayModeMapper::getValue(int index) {
    switch (index) {
    case ParameterIndex::kKeyMode: return ParameterMapping::stepToValue(program_.getKeyMode(), kKeyModes);
    case ParameterIndex::kSplitKey: return ParameterMapping::stepToValue(program_.getSplitKey(), kSplitKeys);
    case ParameterIndex::kPolyMode: return ParameterMapping::stepToValue(program_.getVoiceAssignMode(), kPolyModes);
    case ParameterIndex::kArpeggioMode:
        return ParameterMapping::stepToValue(program_.getArpeggiatorMode(), kArpeggioModes);
    default: return kUseCachedValue;
    }
}

std::string PlayModeMapper::getName(int index) const {
    const RowName* r = findRow(kPlayModeNames, index);
    return r ? r->key : std::string();
}

} // namespace corvex
