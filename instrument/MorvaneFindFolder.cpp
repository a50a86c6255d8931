// Where the program keeps its settings files: one folder under the user's configuration folder.
#include "instrument/MorvaneFindFolder.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "instrument/SafeFileWrite.h"

namespace corvex {

MorvaneFindFolder::MorvaneFindFolder(const juce::File& root, const juce::String& productName)
    : settingsFolder_(root.getChildFile("Morvane").getChildFile(productName).getChildFile("Save")),
      standalonePrefs_(settingsFolder_.getChildFile("standalone.prefs")),
      pluginPrefs_(settingsFolder_.getChildFile("plugin.prefs")),
      midiPrefs_(settingsFolder_.getChildFile("midi.prefs")) {}

juce::File MorvaneFindFolder::settingsRoot() {
    // An empty or relative value is to be ignored, as if unset.
    const juce::String xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath(xdg)) return juce::File(xdg);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

MorvaneFindFolder& MorvaneFindFolder::getInstance() {
    // Never destroyed: settings are written from destructors that may run late in shutdown.
    static MorvaneFindFolder* instance = new MorvaneFindFolder(settingsRoot(), "Corvex2");
    return *instance;
}

bool writeSettingsFile(const juce::File& file, const juce::String& text) {
    // Through a flushed temporary file and a rename: a full disk leaves the old settings as they were.
    const char* bytes = text.toRawUTF8();
    if (!replaceFileSafely(file, bytes, std::strlen(bytes))) {
        // The file may have been set aside before this write: only what is there now is said to be kept.
        std::cerr << "Cannot write settings file " << file.getFullPathName() << " ("
                  << describeWriteFailure(lastWriteFailure()) << "); "
                  << (file.existsAsFile() ? "the one there is kept as it was" : "there is none there now") << "\n";
        return false;
    }
    return true;
}

juce::String failedSettingsWrite(const juce::File& file, const juce::String& settings) {
    const juce::String name = "\"" + file.getFileName() + "\"";
    return "The " + settings + " could not be saved (" + describeWriteFailure(lastWriteFailure()) + "): " +
           (file.existsAsFile() ? name + " keeps the ones saved before"
                                : "there is no " + name + " now, so they start from the defaults next time");
}

juce::File setAsideUnreadable(const juce::File& file) {
    juce::File aside = file.getSiblingFile(file.getFileName() + ".unreadable");
    for (int n = 2; aside.exists() && n < 100; ++n)
        aside = file.getSiblingFile(file.getFileName() + ".unreadable." + juce::String(n));
    // rename() keeps the bytes where they are; a copy could fail half-way on the same full disk.
    if (aside.exists() || std::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0) {
        std::cerr << "Cannot set " << file.getFullPathName() << " aside\n";
        return {};
    }
    return aside;
}

} // namespace corvex
