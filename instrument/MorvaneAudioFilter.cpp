// The instrument framework: kernel, kernel program, parameter table, MIDI manager, kernel-idle timer,
// block processing and the parameter entry points.
#include "instrument/MorvaneAudioFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvex {

MorvaneAudioFilter::MorvaneAudioFilter(const MorvaneFindFolder& folder) : folder_(folder) {}

MorvaneAudioFilter::~MorvaneAudioFilter() {
    if (kernel_ != nullptr) {
        kernel_->removeListener(this);
        if (idle_ != nullptr) idle_->stopTimer();
        kernel_->setRenderExclusion(nullptr);
        kernel_->releasePrograms();
    }
    renderer_.reset();
    blockKernel_.reset();
    kernel_.reset();
    idle_.reset();
}

bool MorvaneAudioFilter::initialise() {
    const juce::File prefs = folder_.getMidiPrefsFile();
    if (!midiManager_.loadFromFile(prefs)) {
        midiPrefsFailed_ = prefs.existsAsFile();
        if (midiPrefsFailed_) setAsideMidiPrefs();
        setDefaultMidiMap();
    }

    kernel_ = createKernel();
    kernel_->initialise();
    kernel_->setRenderExclusion(this);
    kernel_->addListener(this);
    blockKernel_ = std::make_unique<CorvexBlockKernel>(*kernel_);
    renderer_ = std::make_unique<BlockRenderer>(*blockKernel_, this);

    idle_ = std::make_unique<KernelIdle>(*kernel_);
    idle_->startTimer(kKernelIdleMs);
    return true;
}

// The user's unreadable bytes move aside under a name of their own; the settings of this run are then
// written afresh at the end, so a damaged file never freezes them for good.
void MorvaneAudioFilter::setAsideMidiPrefs() {
    const juce::File prefs = folder_.getMidiPrefsFile();
    const juce::File aside = setAsideUnreadable(prefs);
    midiPrefsKept_ = aside == juce::File();
    settingsNotice_ = midiPrefsKept_
                          ? "\"midi.prefs\" could not be read and is left as it is: MIDI settings will not be saved"
                          : "\"midi.prefs\" could not be read: it is kept as \"" + aside.getFileName() +
                                "\" and the MIDI settings are saved afresh";
    std::fprintf(stderr, "MIDI settings : %s\n", settingsNotice_.toRawUTF8());
}

bool MorvaneAudioFilter::saveMidiSettings() {
    if (midiPrefsKept_) {
        std::fprintf(stderr, "MIDI settings : %s could not be read at start, so it is left as it is\n",
                     folder_.getMidiPrefsFile().getFullPathName().toRawUTF8());
        return true;
    }
    if (midiManager_.saveToFile(folder_.getMidiPrefsFile())) return true;
    settingsNotice_ = failedSettingsWrite(folder_.getMidiPrefsFile(), "MIDI settings");
    std::fprintf(stderr, "MIDI settings : %s\n", settingsNotice_.toRawUTF8());
    return false;
}

void MorvaneAudioFilter::prepareToPlay(double sampleRate, int /*samplesPerBlock*/) {
    sampleRate_ = sampleRate;
    if (kernel_ == nullptr) return;
    // The master tuning is the user's, not the device's: a restart at another rate keeps it.
    const float tuning = kernel_->getTuning();
    kernel_->setSampleRate(sampleRate);
    kernel_->setTuning(tuning);
    renderer_->setSampleRate(sampleRate);
    midiManager_.setSampleRate(sampleRate);
}

void MorvaneAudioFilter::processBlock(float* const* outputs, int numOutputs, int numSamples, bool accumulate,
                                      juce::MidiBuffer& midi) {
    // The streamer already holds the lock; taking it again (it is recursive) keeps a direct caller from
    // rendering beside a poster that runs a message inside the render exclusion.
    const juce::ScopedLock lock(callbackLock_);
    const juce::ScopedNoDenormals noDenormals;
    if (renderer_ == nullptr) return;
    const int samples = std::max(numSamples, 0);

    midiManager_.processMidiBuffer(midi, samples);
    int count = 0;
    for (const juce::MidiMessageMetadata meta : midiManager_.getBlockEvents()) {
        if (count == kMaxBlockEvents) break;
        BlockMidiEvent& e = blockEvents_[static_cast<size_t>(count++)];
        e.samplePosition = meta.samplePosition;
        e.size = meta.numBytes;
        for (int i = 0; i < 3; ++i)
            e.bytes[i] = i < meta.numBytes ? meta.data[i] : uint8_t{0};
    }

    float* left = (outputs != nullptr && numOutputs > 0) ? outputs[0] : nullptr;
    float* right = (outputs != nullptr && numOutputs > 1) ? outputs[1] : nullptr;
    renderer_->process(blockEvents_.data(), count, left, right, samples, accumulate, midiManager_.getTempo());
}

juce::String MorvaneAudioFilter::getParameterName(int index) {
    return table_ != nullptr ? juce::String(table_->getName(index)) : juce::String();
}

juce::String MorvaneAudioFilter::getParameterLongName(int index) {
    return table_ != nullptr ? juce::String(table_->getLongName(index)) : juce::String();
}

juce::String MorvaneAudioFilter::getParameterText(int index) {
    if (table_ == nullptr) return {};
    const EditLock::Scope lock(editLock_);
    return juce::String(table_->getText(index));
}

float MorvaneAudioFilter::getParameter(int index) { return hostValueOf(index, getParameterValue(index)); }

float MorvaneAudioFilter::getParameterValue(int index) {
    if (table_ == nullptr || !ParameterIndex::isValid(index)) return 0.0f;
    // A mapper answers from the program image, which a learned controller may be writing.
    const EditLock::Scope lock(editLock_);
    return table_->getParameter(index);
}

float MorvaneAudioFilter::hostValueOf(int index, float value) {
    return table_ != nullptr ? table_->hostValue(index, value) : value;
}

float MorvaneAudioFilter::valueFromHost(int index, float value) const {
    if (table_ != nullptr) return table_->valueFromHost(index, value);
    return std::clamp(value, 0.0f, 1.0f);
}

void MorvaneAudioFilter::setParameterInternal(int index, float value) {
    if (loading_.load() || table_ == nullptr) return;
    const EditLock::Scope lock(editLock_);
    applyParameter(index, value);
}

void MorvaneAudioFilter::applyParameter(int index, float value) {
    if (loading_.load() || table_ == nullptr) return;
    table_->setParameter(index, value);
}

void MorvaneAudioFilter::setParameter(int index, float value) {
    if (index < 0 || !std::isfinite(value)) return;
    setParameterValue(index, ParameterIndex::isValid(index) ? valueFromHost(index, value) : value);
}

// The table keeps each row within its range: what it caches is saved with presets and host states as it is.
void MorvaneAudioFilter::setParameterValue(int index, float value) {
    if (index < 0 || !std::isfinite(value)) return;
    // Ids past the table belong to the editor, which keeps its own values.
    if (ParameterIndex::isValid(index))
        value = table_ != nullptr ? table_->withinRange(index, value) : std::clamp(value, 0.0f, 1.0f);
    setParameterInternal(index, value);
    if (EditorHooks* editor = getActiveEditor()) editor->parameterChanged(index, value);
}

void MorvaneAudioFilter::valueChanged(int index, float value) {
    if (EditorHooks* editor = getActiveEditor()) editor->parameterChanged(index, value);
}

void MorvaneAudioFilter::kernelParameterChanged(int section, int moduleSlot, int parameter, int valueByte,
                                                float value) {
    if (EditorHooks* editor = getActiveEditor())
        editor->kernelParameterChanged(section, moduleSlot, parameter, valueByte, value);
}

void MorvaneAudioFilter::setParameterFromMidi(int index, float value) {
    // A controller sweeps what a host would.
    if (std::isfinite(value)) applyParameter(index, valueFromHost(index, value));
}

void MorvaneAudioFilter::notifyEditorOfMidiParameter(int index, float value) {
    if (EditorHooks* editor = getActiveEditor()) editor->parameterChanged(index, valueFromHost(index, value));
}

} // namespace corvex
