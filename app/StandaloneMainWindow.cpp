#include "app/StandaloneMainWindow.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/StandaloneAudioPreferences.h"
#include "app/StandalonePrefs.h"
#include "app/WindowSizeHints.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "instrument/MorvaneFindFolder.h"
#include "instrument/SafeFileWrite.h"
#include "presetmap/CorvanSoundmapAdapter.h"
#include "presetmap/view/CorvanOpenMapActionHandler.h"
#include "presets/CorvanPresetServices.h"
#include "presets/ProjectFile.h"

namespace corvex {

namespace {
// Several of the engine's constants assume this rate; a device that cannot run at it keeps its own.
constexpr double kPreferredSampleRate = 44100.0;
} // namespace

StandaloneMainWindow::StandaloneMainWindow(const juce::String& title, const MorvaneFindFolder& folder,
                                           DeviceTypeHook deviceTypes)
    : juce::DocumentWindow(title, juce::Colours::black,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      folder_(folder), title_(title) {
    removeUnfinishedSettingsWrites();
    filter_ = CorvanAudioFilter::createPluginFilter(folder_, std::make_unique<CorvanPresetServices>(folder_));
    if (filter_ == nullptr) {
        // Never expected; a window without an instrument would have nothing to stream.
        std::cerr << "The instrument could not start\n";
        std::abort();
    }
    filter_->setEditorFactory([&folder](AudioFilterBase& instrument) -> AudioFilterEditor* {
        CorvanAudioFilterEditor::Options options;
        options.folder = &folder;
        options.mapHandler = std::make_unique<CorvanOpenMapActionHandler>(folder);
        return new CorvanAudioFilterEditor(&dynamic_cast<CorvanAudioFilter&>(instrument), std::move(options));
    });
    std::unique_ptr<AudioFilterEditor> editor;
    if (filter_->getActiveEditor() == nullptr) {
        editor.reset(filter_->createEditor());
        editor_ = dynamic_cast<CorvanAudioFilterEditor*>(editor.get());
        if (editor_ != nullptr) {
            const juce::ScopedLock lock(filter_->getCallbackLock());
            filter_->setActiveEditor(editor_);
        }
    }
    removeUnfinishedExports();
    setMenuBar(this);
    // The window takes the editor's size: the front panel alone, or with the LCD open as the state left it.
    if (editor != nullptr) setContentOwned(editor.release(), true);

    if (deviceTypes) deviceTypes(deviceManager_);
    openDevice();
    deviceManager_.setFilter(filter_.get());

    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr) {
        const juce::Rectangle<int> area = display->userArea;
        setTopLeftPosition(area.getX() + area.getWidth() / 2 - getWidth() / 2,
                           area.getY() + area.getHeight() / 2 - getHeight() / 2);
    }
    keepOnScreen();
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setVisible(true);
    // A "midi.prefs" or "plugin.prefs" set aside at start: the player learns why those settings start afresh.
    juce::StringArray notices{filter_->settingsNotice()};
    if (editor_ != nullptr) notices.add(editor_->takePreferencesNotice());
    tellSettingsProblems(notices);
}

StandaloneMainWindow::~StandaloneMainWindow() {
    {
        const juce::ScopedLock lock(filter_->getCallbackLock());
        if (filter_->getActiveEditor() == editor_) filter_->setActiveEditor(nullptr);
    }
    clearContentComponent();
    editor_ = nullptr;
    deviceManager_.setFilter(nullptr);
    // The instrument writes "midi.prefs" as it goes.
    filter_.reset();
    deviceManager_.closeAudioDevice();
    setMenuBar(nullptr);
}

void StandaloneMainWindow::openDevice() {
    bool refused = false;
    const std::unique_ptr<juce::XmlElement> saved = readStandalonePrefs(folder_.getStandalonePrefsFile(), &refused);
    juce::AudioDeviceManager::AudioDeviceSetup preferred;
    preferred.sampleRate = kPreferredSampleRate;
    const juce::String error = deviceManager_.initialise(0, 2, saved.get(), true, {}, saved ? nullptr : &preferred);
    // On a first start a keyboard that is plugged in should simply play; afterwards the saved choice rules.
    if (saved == nullptr)
        for (const juce::MidiDeviceInfo& input : juce::MidiInput::getAvailableDevices())
            deviceManager_.setMidiInputDeviceEnabled(input.identifier, true);
    if (refused) setAsideStandalonePrefs();
    if (deviceManager_.getCurrentAudioDevice() != nullptr) return;

    deviceError_ = "No audio device could be opened: " +
                   (error.isNotEmpty() ? error : juce::String("no ALSA or JACK output was found"));
    // The window adds a second sentence; a device's own error may already end its first.
    if (!deviceError_.endsWithChar('.')) deviceError_ << '.';
    std::cerr << deviceError_ << "\n";
    showDeviceState();
}

// A write cut short by a kill or a crash leaves its hidden temporary beside the file it was to replace; the
// banks' own are removed when the library scans them.
void StandaloneMainWindow::removeUnfinishedSettingsWrites() {
    const juce::String settingsFiles = juce::String("*.prefs;") + CorvanSoundmapAdapter::kCacheFileName + ";" +
                                       CorvanSoundmapAdapter::kBackgroundFileName;
    removeLeftoverTemporaries(folder_.getSettingsFolder(), settingsFiles, false);
}

// Project files go wherever the player chose; the editor remembers the folder of the last one.
void StandaloneMainWindow::removeUnfinishedExports() {
    if (editor_ == nullptr) return;
    const juce::String folder = editor_->getStringSetting(projecttransfer::kFolderSetting, {});
    if (juce::File::isAbsolutePath(folder))
        removeLeftoverTemporaries(juce::File(folder), juce::String("*") + projectfile::kExtension, false);
}

// The user's bytes move aside under a name of their own and the device opened now is saved in their place, so
// a damaged file is neither lost nor met again at every start.
void StandaloneMainWindow::setAsideStandalonePrefs() {
    const juce::File prefs = folder_.getStandalonePrefsFile();
    const juce::File aside = setAsideUnreadable(prefs);
    if (aside == juce::File()) {
        tellSettingsProblem("\"standalone.prefs\" could not be read and is left as it is: the default audio device is used.");
        return;
    }
    const std::unique_ptr<juce::XmlElement> state = deviceManager_.createStateXml();
    const juce::String kept = "\"standalone.prefs\" could not be read: it is kept as \"" + aside.getFileName() + "\"";
    if (writeStandalonePrefs(prefs, state.get()))
        tellSettingsProblem(kept + " and the audio settings are saved afresh.");
    else
        tellSettingsProblem(kept + ". " + failedSettingsWrite(prefs, "audio settings") + ".");
}

void StandaloneMainWindow::tellSettingsProblem(const juce::String& text) {
    std::cerr << text << "\n";
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                           MorvaneAudioFilterEditor::kSettingsTitle, text, "OK", this);
}

void StandaloneMainWindow::tellSettingsProblems(const juce::StringArray& notices) {
    const juce::String text = sentences(notices);
    if (text.isNotEmpty()) tellSettingsProblem(text);
}

// One paragraph per notice, each a sentence; empty when there is none.
juce::String StandaloneMainWindow::sentences(juce::StringArray notices) {
    notices.removeEmptyStrings();
    for (juce::String& notice : notices) notice << '.';
    return notices.joinIntoString("\n\n");
}

juce::String StandaloneMainWindow::titleWithoutDevice(const juce::String& title) {
    return title + " (no audio device: choose one under File > Audio & Midi Preferences)";
}

void StandaloneMainWindow::showDeviceState() { setName(deviceError_.isEmpty() ? title_ : titleWithoutDevice(title_)); }

juce::StringArray StandaloneMainWindow::getMenuBarNames() { return {"File"}; }

juce::PopupMenu StandaloneMainWindow::getMenuForIndex(int index, const juce::String&) {
    juce::PopupMenu menu;
    if (index == 0) {
        menu.addItem(kPreferencesItem, "Audio & Midi Preferences");
        menu.addItem(kQuitItem, "Quit");
    }
    return menu;
}

void StandaloneMainWindow::menuItemSelected(int itemId, int) {
    if (itemId == kPreferencesItem)
        showAudioPreferences();
    else if (itemId == kQuitItem) {
        saveSettingsBeforeQuitting();
        if (juce::JUCEApplicationBase* app = juce::JUCEApplicationBase::getInstance()) app->systemRequestedQuit();
    }
}

// The instrument and the editor write their settings again as they go; these writes are the ones the player can
// still be told of, while the window is there to say it: in one alert that waits for its answer, since the
// program ends right after it.
void StandaloneMainWindow::saveSettingsBeforeQuitting() {
    juce::StringArray notices;
    if (!filter_->saveMidiSettings()) notices.add(filter_->settingsNotice());
    if (editor_ != nullptr) {
        editor_->savePreferences();
        notices.add(editor_->takePreferencesNotice());
    }
    const juce::String text = sentences(notices);
    if (text.isEmpty()) return;
    std::cerr << text << "\n";
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, MorvaneAudioFilterEditor::kSettingsTitle,
                                      text, "OK", this);
}

void StandaloneMainWindow::closeButtonPressed() { menuItemSelected(kQuitItem, 0); }

juce::Rectangle<int> StandaloneMainWindow::placeOnScreen(juce::Rectangle<int> window, juce::Rectangle<int> screen) {
    if (screen.isEmpty()) return window;
    const int x = std::max(screen.getX(), std::min(window.getX(), screen.getRight() - window.getWidth()));
    const int y = std::max(screen.getY(), std::min(window.getY(), screen.getBottom() - window.getHeight()));
    return window.withPosition(x, y);
}

void StandaloneMainWindow::keepOnScreen() {
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getBounds());
    if (display == nullptr) return;
    const juce::Rectangle<int> placed = placeOnScreen(getBounds(), display->userArea);
    if (placed != getBounds()) setBounds(placed);
}

void StandaloneMainWindow::fixSizeHints() {
    if (juce::ComponentPeer* peer = getPeer()) windowhints::fixSize(*peer, getBounds());
}

void StandaloneMainWindow::childBoundsChanged(juce::Component* child) {
    juce::DocumentWindow::childBoundsChanged(child);
    keepOnScreen();
}

void StandaloneMainWindow::moved() {
    juce::DocumentWindow::moved();
    fixSizeHints();
}

void StandaloneMainWindow::resized() {
    juce::DocumentWindow::resized();
    fixSizeHints();
}

// The library places the window again, and writes its hints anew, when it paints after a pause; the hints are
// stated again after every paint, which costs one request that needs no answer.
void StandaloneMainWindow::paintOverChildren(juce::Graphics& g) {
    juce::DocumentWindow::paintOverChildren(g);
    fixSizeHints();
}

void StandaloneMainWindow::showAudioPreferences() {
    for (juce::AudioIODeviceType* type : deviceManager_.getAvailableDeviceTypes()) type->scanForDevices();
    auto dialog = std::make_unique<StandaloneAudioPreferences>(deviceManager_, folder_.getStandalonePrefsFile());
    dialog->setVisible(true);
    dialog->runModalLoop();
    if (dialog->saveFailed())
        tellSettingsProblem(failedSettingsWrite(folder_.getStandalonePrefsFile(), "audio settings") + ".");
    // A device chosen in the dialog clears the message shown while none could be opened.
    if (deviceManager_.getCurrentAudioDevice() != nullptr && deviceError_.isNotEmpty()) {
        deviceError_.clear();
        showDeviceState();
    }
}

} // namespace corvex
