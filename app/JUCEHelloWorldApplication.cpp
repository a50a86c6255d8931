#include "app/JUCEHelloWorldApplication.h"

#include "widgets/MVDialogLookAndFeel.h"

namespace corvex {

void JUCEHelloWorldApplication::initialise(const juce::String&) {
    // The window's own alerts (settings that could not be written, the audio device) look as the editor's do,
    // with their icons wholly inside them.
    juce::LookAndFeel::setDefaultLookAndFeel(MVDialogLookAndFeel::getInstance());
    mainWindow_ = std::make_unique<StandaloneMainWindow>(getApplicationName(), MorvaneFindFolder::getInstance());
    quitSignals_ = std::make_unique<QuitSignals>();
}

void JUCEHelloWorldApplication::shutdown() {
    quitSignals_.reset();
    mainWindow_.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

} // namespace corvex
