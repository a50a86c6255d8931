// The voice filter's words (type 4): curves, models, the whole-block load and the one-word setter. Its
// blocks are in VoiceFilterBlocks.cpp.
#include "engine/modules/types/VoiceFilter.h"

#include <cmath>
#include <cstddef>

#include "engine/dsp/ModuleValues.h"
#include "engine/modules/EchoCodes.h"
#include "engine/modules/ModulePools.h"

namespace corvex {

static_assert(sizeof(VoiceFilterModule) <= sizeof(VoiceModuleWrapperD), "the voice filter comes from pool 4");
static_assert(offsetof(VoiceFilterModule, ports) == offsetof(PortedModule, ports),
              "the framework finds the port where every ported module keeps it");

namespace {

// Hz at x = i / 12, formats 8 and other, the low-pass models.
constexpr float kCutoffPoints[] = {13.9f,   39.02f, 62.2f,  125.0f,    235.0f,        451.0f,  814.0f,
                                   1800.0f, 3259.559f, 6456.0f, 12186.849f, 16050.0f, 16050.0f};
// Hz at x = i / 6, format 8, the narrow high-pass model.
constexpr float kNarrowCutoffPoints[] = {3.0f, 229.192f, 696.23926f, 1263.0f, 1701.0f, 2529.0f, 2914.0f};
// At x = i / 12, format 8, the low-pass models; the stored resonance is four times the curve.
constexpr float kResonancePoints[] = {0.0001f, 0.001f, 0.03f,  0.067f, 0.17f,    0.3f,    0.42f,
                                      0.546f,  0.633f, 0.735f, 0.849f, 0.88396f, 0.88396f};
// At x = i / 10, format 8, the exponential high-pass model; also four times.
constexpr float kExponentialResonancePoints[] = {0.01f, 0.01f, 0.01f, 0.01f, 0.5f, 0.76f, 0.99f, 1.01f, 1.03f, 1.0f, 1.0f};

// Weights of the cascade's input and its four stages; the output reads stages 2 and 4 only.
struct OutputStage {
    int32_t model;
    float weights[5];
};
constexpr OutputStage kOutputStages[] = {
    {VoiceFilterModel::LowPass12dB, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
    {VoiceFilterModel::LowPass24dB, {0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
    {VoiceFilterModel::HighPassExponential, {1.0f, -2.0f, 1.0f, 0.0f, 0.0f}},
    {VoiceFilterModel::HighPassNarrow, {1.0f, -2.0f, 1.0f, 0.0f, 0.0f}},
};

constexpr int kBlockWords = 18;
constexpr int32_t kPointFormat = 8;
constexpr float kLowPass12dBGain = 1.1f;
constexpr float kLowPass24dBGain = 1.0f;
constexpr float kLoadedGainScale = 1.0f / 268435456.0f; // 2^-28

float clampedUnit(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

bool isLowPass(int32_t model) {
    return model == VoiceFilterModel::LowPass12dB || model == VoiceFilterModel::LowPass24dB;
}

float cutoffCurve(int32_t format, int32_t model, float x) {
    if (model == VoiceFilterModel::HighPassExponential) return 5.0f * std::pow(1.059f, 82.0f * clampedUnit(x));
    if (format == kPointFormat) {
        if (isLowPass(model)) return pointCurve(kCutoffPoints, x);
        if (model == VoiceFilterModel::HighPassNarrow) return pointCurve(kNarrowCutoffPoints, x);
        return x;
    }
    if (model == VoiceFilterModel::LowPass12dB) return 10.0f * std::pow(1.059f, 120.0f * clampedUnit(x));
    if (model == VoiceFilterModel::LowPass24dB) return pointCurve(kCutoffPoints, x);
    return x;
}

float resonanceCurve(int32_t format, int32_t model, float x) {
    if (format != kPointFormat) return 4.0f * x;
    if (isLowPass(model)) return 4.0f * pointCurve(kResonancePoints, x);
    if (model == VoiceFilterModel::HighPassExponential) return 4.0f * pointCurve(kExponentialResonancePoints, x);
    return x;
}

void evaluateCurves(VoiceFilterParams& p) {
    p.cutoffHz = cutoffCurve(p.format, p.model, wordValue(p.cutoffWord));
    p.resonance = resonanceCurve(p.format, p.model, wordValue(p.resonanceWord));
}

// A model without an output stage of its own keeps the stage and gain it had.
void applyModel(VoiceFilterParams& p) {
    for (const OutputStage& s : kOutputStages) {
        if (s.model != p.model) continue;
        p.secondStageWeight = s.weights[2];
        p.fourthStageWeight = s.weights[4];
    }
    if (p.model == VoiceFilterModel::LowPass12dB) p.inputGain = kLowPass12dBGain;
    if (p.model == VoiceFilterModel::LowPass24dB) p.inputGain = kLowPass24dBGain;
}

// A gain of 0 has no decibel value; the echo shows a floor instead of minus infinity.
float gainDecibels(float gain) { return 20.0f * std::log10(gain > 1e-10f ? gain : 1e-10f); }

bool storeParameter(VoiceFilterParams& p, int parameter, int16_t word, float* echo, int* code) {
    switch (parameter) {
    case VoiceFilterWord::Format:
        p.format = word;
        evaluateCurves(p);
        applyModel(p);
        *echo = float(word); *code = echo::Selection; return true;
    case VoiceFilterWord::Cutoff:
        p.cutoffWord = word;
        p.cutoffHz = cutoffCurve(p.format, p.model, wordValue(word));
        *echo = p.cutoffHz; *code = echo::Hertz; return true;
    case VoiceFilterWord::Resonance:
        p.resonanceWord = word;
        p.resonance = resonanceCurve(p.format, p.model, wordValue(word));
        *echo = p.resonance; *code = echo::Fraction; return true;
    case VoiceFilterWord::Model:
        p.model = word;
        applyModel(p);
        *echo = float(word); *code = echo::Selection; return true;
    // The rest change only with a whole block; a single word is answered with what is stored.
    case VoiceFilterWord::Spare9: *echo = p.spare9; *code = echo::Percent; return true;
    case VoiceFilterWord::Spare10: *echo = p.spare10; *code = echo::Hertz; return true;
    case VoiceFilterWord::Spare12: *echo = float(p.spare12); *code = echo::Selection; return true;
    case VoiceFilterWord::InputGain: *echo = gainDecibels(p.inputGain); *code = echo::Decibels; return true;
    case VoiceFilterWord::Spare14: *echo = float(p.spare14); *code = echo::Selection; return true;
    case VoiceFilterWord::Spare15: *echo = float(p.spare15); *code = echo::Switch; return true;
    case VoiceFilterWord::Spare16: *echo = float(p.spare16); *code = echo::Hertz; return true;
    case VoiceFilterWord::Form: *echo = float(p.form); *code = echo::Fraction; return true;
    default: return false;
    }
}

} // namespace

void loadVoiceFilterBlock(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext*) {
    // A truncated block would leave half a setting behind; the record keeps the last whole one.
    if (data == nullptr || record == nullptr || wordCount < kBlockWords) return;
    namespace W = VoiceFilterWord;
    auto word = [data](int j) { return int16_t(data[j + 2]); };
    VoiceFilterParams& p = record->as<VoiceFilterParams>();
    p.format = word(W::Format);
    p.cutoffWord = word(W::Cutoff);
    p.resonanceWord = word(W::Resonance);
    p.spare9 = wordValue(word(W::Spare9));
    p.spare10 = wordValue(word(W::Spare10));
    p.model = word(W::Model);
    p.spare12 = word(W::Spare12);
    p.inputGain = float(data[W::InputGain + 2]) * kLoadedGainScale;
    p.spare14 = word(W::Spare14);
    p.spare15 = word(W::Spare15);
    p.spare16 = word(W::Spare16);
    p.form = word(W::Form);
    evaluateCurves(p);
    // After the gain word: models 0 and 1 fix their own input gain, which the word must not undo.
    applyModel(p);
}

void setVoiceFilterParameter(int16_t value, int parameter, float* echoValue, int* echoCode, ParameterRecord* record,
                             EngineContext*) {
    if (record == nullptr) return;
    float echo = 0.0f;
    int code = echo::Decibels;
    if (!storeParameter(record->as<VoiceFilterParams>(), parameter, value, &echo, &code)) return;
    if (echoValue) *echoValue = echo;
    if (echoCode) *echoCode = code;
}

} // namespace corvex