// Where the program keeps its settings files: one folder under the user's configuration folder.
#pragma once

#include <juce_core/juce_core.h>

namespace corvex {

class MorvaneFindFolder {
public:
    // Tests pass a temporary root; the program's instance uses settingsRoot().
    MorvaneFindFolder(const juce::File& root, const juce::String& productName);
    virtual ~MorvaneFindFolder() = default;

    static MorvaneFindFolder& getInstance();
    // The user's configuration folder: $XDG_CONFIG_HOME when it holds an absolute path, else ~/.config.
    // JUCE's application-data folder ignores the variable.
    static juce::File settingsRoot();

    // None of these touches the disk: the folder appears with the first settings file written.
    juce::File getSettingsFolder() const { return settingsFolder_; }
    juce::File getStandalonePrefsFile() const { return standalonePrefs_; }
    juce::File getPluginPrefsFile() const { return pluginPrefs_; }
    juce::File getMidiPrefsFile() const { return midiPrefs_; }

private:
    juce::File settingsFolder_;
    juce::File standalonePrefs_;
    juce::File pluginPrefs_;
    juce::File midiPrefs_;
};

// Replaces a settings file whole with the text, creating the settings folder first: false, with a message
// on stderr and the old file unchanged, when it cannot be written.
bool writeSettingsFile(const juce::File& file, const juce::String& text);

// What a failed write of a settings file left, in words for the window (no full stop), from what the disk
// holds now: "The MIDI settings could not be saved (the disk is full): "midi.prefs" keeps the ones saved before".
// Called right after the failed write, whose reason it names.
juce::String failedSettingsWrite(const juce::File& file, const juce::String& settings);

// Renames a settings file that could not be read to "<name>.unreadable" (or a numbered sibling of that), so
// that the user's bytes stay and the settings can be written afresh; the new file, or none when it failed.
juce::File setAsideUnreadable(const juce::File& file);

} // namespace corvex
