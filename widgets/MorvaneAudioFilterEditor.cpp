// The base of the instrument's editor.
#include "widgets/MorvaneAudioFilterEditor.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "instrument/MorvaneAudioFilter.h"
#include "instrument/PluginPrefsFile.h"

namespace corvex {

MorvaneAudioFilterEditor::MorvaneAudioFilterEditor(MorvaneAudioFilter* instrument, const MorvaneFindFolder& folder)
    : AudioFilterEditor(instrument), prefsFile_(folder.getPluginPrefsFile()) {
    // The bubbles are added hidden and are shown only on request.
    parameterBubble_ = std::make_unique<MVBubbleParamComponent>(this);
    addChildComponent(*parameterBubble_);
    midiBubble_ = std::make_unique<MVBubbleMidiSettings>(this);
    addChildComponent(*midiBubble_);
    textBubble_ = std::make_unique<MVBubbleStringComponent>();
    addChildComponent(*textBubble_);
    loadPreferences();
    // Lets the messenger read a parameter's current value back through the instrument.
    messenger_.setRereader([this](int index) { return getParameter(index); });
}

// The window clears the instrument's editor before it deletes the editor; should anyone forget, the instrument
// must not keep calling an editor that is gone.
MorvaneAudioFilterEditor::~MorvaneAudioFilterEditor() {
    // Only clears the instrument's editor if it is still this one, so a newer editor stays
    // registered.
    if (instrument_ != nullptr && instrument_->getActiveEditor() == this) instrument_->setActiveEditor(nullptr);
    // Stopped first so the delayed save cannot fire during destruction; the save below writes
    // anything it would have.
    prefsTimer_.stopTimer();
    // Too late to say anything in the window: the window's quit has written them and said so already.
    if (!savePreferences())
        std::cerr << "Editor preferences : " << prefsFile_.getFullPathName() << " could not be written\n";
}

// An unreadable file moves aside under a name of its own, so that the user's bytes stay and the settings of
// this run are written afresh: a damaged or emptied file never freezes them for good.
void MorvaneAudioFilterEditor::loadPreferences() {
    PluginPrefsRead read = loadPluginPrefs(prefsFile_);
    // Any status other than kRead keeps the default, empty settings; only kUnreadable goes on to
    // be reported.
    if (read.status == PluginPrefsRead::kRead) prefs_ = std::move(read.values);
    if (read.status != PluginPrefsRead::kUnreadable) return;
    const juce::File aside = setAsideUnreadable(prefsFile_);
    // An empty File from setAsideUnreadable means the file could not be moved, so prefsKept_
    // blocks every later write for this run.
    prefsKept_ = aside == juce::File();
    // For example, a file moved aside gives: "plugin.prefs" followed by read.why, then that it is
    // kept under the new name and the settings are saved afresh.
    prefsNotice_ = "\"plugin.prefs\" " + read.why +
                   (prefsKept_ ? juce::String(" and is left as it is: the editor settings will not be saved")
                               : ": it is kept as \"" + aside.getFileName() + "\" and the editor settings are saved afresh");
    std::cerr << "Editor preferences : " << prefsNotice_ << "\n";
}

bool MorvaneAudioFilterEditor::savePreferences() {
    // Nothing changed, or the file is being left alone: counts as success, so the destructor
    // prints nothing.
    if (!prefsChanged_ || prefsKept_) return true;
    if (savePluginPrefs(prefsFile_, prefs_)) {
        prefsChanged_ = false;
        // A write that works re-arms the failure notice, so the next failure is reported again.
        writeFailureTold_ = false;
        return true;
    }
    // Only the first failure since the last working write sets a notice; later failures just
    // return false, and prefsChanged_ stays set so the next attempt retries.
    if (!writeFailureTold_) prefsNotice_ = failedSettingsWrite(prefsFile_, "editor settings");
    writeFailureTold_ = true;
    return false;
}

// Returns the pending notice and leaves it empty, so each notice is taken once.
juce::String MorvaneAudioFilterEditor::takePreferencesNotice() { return std::exchange(prefsNotice_, {}); }

void MorvaneAudioFilterEditor::PrefsSaveTimer::timerCallback() {
    // One-shot: the timer runs again only when changeSetting restarts it.
    stopTimer();
    editor_.savePreferences();
    const juce::String notice = editor_.takePreferencesNotice();
    if (notice.isEmpty()) return;
    std::cerr << "Editor preferences : " << notice << "\n";
    // The notice goes to stderr and to a non-blocking alert tied to the editor.
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, kSettingsTitle, notice + ".", "OK",
                                           &editor_);
}

void MorvaneAudioFilterEditor::changeSetting(const juce::String& key, const juce::String& value) {
    // Storing an equal value is no change: the flag stays as it is and the timer is not restarted.
    if (prefs_.containsKey(key) && prefs_[key] == value) return;
    prefs_.set(key, value);
    prefsChanged_ = true;
    // Each real change restarts the 5000 ms countdown, so a burst of changes is written once, five
    // seconds after the last one.
    prefsTimer_.startTimer(kPrefsSaveDelayMs);
}

void MorvaneAudioFilterEditor::addParameterListener(int index, MVParameterListener* listener) {
    messenger_.addParameterListener(index, listener);
}

void MorvaneAudioFilterEditor::removeParameterListener(int index, MVParameterListener* listener) {
    messenger_.removeParameterListener(index, listener);
}

void MorvaneAudioFilterEditor::addGuiMessageListener(int id, MVGuiMessageListener* listener) {
    messenger_.addGuiMessageListener(id, listener);
}

void MorvaneAudioFilterEditor::removeGuiMessageListener(int id, MVGuiMessageListener* listener) {
    messenger_.removeGuiMessageListener(id, listener);
}

void MorvaneAudioFilterEditor::postGuiMessage(int id, std::shared_ptr<const void> payload) {
    messenger_.postGuiMessage(id, std::move(payload));
}

void MorvaneAudioFilterEditor::postGuiMessage(int id, std::shared_ptr<const PointRecord> record) {
    // The record's ownership is shared with the type-erased pointer, not copied.
    messenger_.postGuiMessage(id, std::shared_ptr<const void>(std::move(record)));
}

MorvaneMidiManager* MorvaneAudioFilterEditor::getMidiManager() {
    return instrument_ != nullptr ? &instrument_->getMidiManager() : nullptr;
}

void MorvaneAudioFilterEditor::notifyParameterEdit(int kind, int index, float value) {
    if (instrument_ == nullptr) return;
    // Without host callbacks, gesture begin and end are dropped, but new values still reach the
    // instrument.
    AudioFilterBase::FilterNativeCallbacks* host = instrument_->getHostCallbacks();
    switch (kind) {
    case kGestureBegin:
        if (host != nullptr) host->beginParameterGesture(index);
        break;
    case kGestureEnd:
        if (host != nullptr) host->endParameterGesture(index);
        break;
    case kNewValue:
        // A host would record a value that is not a number; the instrument itself ignores one.
        if (std::isfinite(value)) instrument_->setParameterNotifyingHost(index, value);
        break;
    default: break;
    }
}

float MorvaneAudioFilterEditor::getParameter(int index) {
    // Reads as 0 when there is no instrument.
    return instrument_ != nullptr ? instrument_->getParameterValue(index) : 0.0f;
}

// Passed to the messenger to post, rather than calling the listeners from here.
void MorvaneAudioFilterEditor::parameterChanged(int index, float value) { messenger_.postParameterChanged(index, value); }

juce::String MorvaneAudioFilterEditor::getParameterName(int index) {
    return instrument_ != nullptr ? instrument_->getParameterLongName(index) : juce::String();
}

juce::String MorvaneAudioFilterEditor::getParameterText(int index) {
    return instrument_ != nullptr ? instrument_->getParameterText(index) : juce::String();
}

bool MorvaneAudioFilterEditor::refreshParameter(int index) {
    ParameterMapping* table = instrument_ != nullptr ? instrument_->getParameterTable() : nullptr;
    if (table == nullptr || table->mapper(index) == nullptr) return false;
    // True only for a mapped discrete parameter, which is left to the caller. A continuous one is
    // pushed through below and returns false, the same as an unmapped index.
    if (table->isDiscrete(index)) return true;
    // Sent through the instrument, which holds the edit lock while the mapper writes the program image.
    instrument_->setParameterInternal(index, table->getCachedValue(index));
    return false;
}

void MorvaneAudioFilterEditor::showTextBubble(const juce::String& text, juce::Component* at) {
    // While the MIDI settings bubble is open, the text bubble stays hidden.
    if (midiBubble_->isVisible()) return;
    textBubble_->setText(text);
    textBubble_->pointAt(at);
    textBubble_->toFront(false);
    textBubble_->setVisible(true);
}

void MorvaneAudioFilterEditor::setTextBubbleText(const juce::String& text) { textBubble_->setText(text); }

void MorvaneAudioFilterEditor::hideTextBubble() {
    textBubble_->setText({});
    textBubble_->setVisible(false);
}

void MorvaneAudioFilterEditor::showParameterBubble(int index, juce::Component* at) {
    if (midiBubble_->isVisible()) return;
    parameterBubble_->setParameter(index);
    parameterBubble_->pointAt(at);
    parameterBubble_->toFront(false);
    // The bubble is retargeted even when it stays hidden; it appears only when both the name and
    // the text are non-empty.
    if (getParameterName(index).isNotEmpty() && getParameterText(index).isNotEmpty())
        parameterBubble_->setVisible(true);
}

void MorvaneAudioFilterEditor::hideParameterBubble() {
    // Clears the target only when one is set.
    if (parameterBubble_->getParameterIndex() >= 0) parameterBubble_->setParameter(-1);
    parameterBubble_->setVisible(false);
}

void MorvaneAudioFilterEditor::showMidiSettings(int index, juce::Component* at) {
    // With no instrument or a non-learnable index, nothing changes, not even the parameter bubble.
    if (instrument_ == nullptr || !instrument_->isParameterMidiLearnable(index)) return;
    hideParameterBubble();
    if (index < 0) return;
    MVBubbleMidiSettings::MidiSettings& settings = midiBubble_->getSettings();
    settings.setTarget(index, instrument_->getMidiManager().getParameterController(index));
    settings.refresh();
    // A null anchor keeps the bubble where it was last placed.
    if (at != nullptr) midiBubble_->setPosition(at);
    midiBubble_->toFront(false);
    midiBubble_->setVisible(true);
}

void MorvaneAudioFilterEditor::hideMidiSettings() { midiBubble_->setVisible(false); }

juce::String MorvaneAudioFilterEditor::getStringSetting(const juce::String& key, const juce::String& defaultValue) {
    // The default applies only when the key is absent; a stored empty string is returned as it is.
    return prefs_.containsKey(key) ? prefs_[key] : defaultValue;
}

int MorvaneAudioFilterEditor::getIntSetting(const juce::String& key, int defaultValue) {
    // A stored value with no leading number reads as 0, and "12abc" reads as 12.
    return prefs_.containsKey(key) ? prefs_[key].getIntValue() : defaultValue;
}

void MorvaneAudioFilterEditor::setIntSetting(const juce::String& key, int value) { changeSetting(key, juce::String(value)); }

void MorvaneAudioFilterEditor::setStringSetting(const juce::String& key, const juce::String& value) {
    changeSetting(key, value);
}

void MorvaneAudioFilterEditor::kernelParameterChanged(int /*section*/, int moduleSlot, int parameter, int unitKind,
                                                      float value) {
    const int index = parameterBubble_->getParameterIndex();
    // Ignored when no parameter is shown, when the bubble shows interface text, or when there is
    // no instrument.
    if (index < 0 || parameterBubble_->showsInterfaceText() || instrument_ == nullptr) return;
    ParameterMapping* table = instrument_->getParameterTable();
    // Shown only when the bubble's parameter maps to this module slot and parameter.
    if (table != nullptr && table->isMapperFor(index, moduleSlot, parameter))
        parameterBubble_->showKernelValue(unitKind, value);
}

} // namespace corvex
