/*
 * Opens, hides and replaces the preset browser window. toggleBrowser makes the adapter on the
 * first call that has both pointers, and makes the window on the first call that finds none.
 * closeBrowser and reopenBrowser move the window into closing_ and leave its deletion to
 * handleAsyncUpdate, which also makes a new window when reopen_ is set. The destructor deletes
 * every window before the adapter that they use.
 */
#include "presetmap/view/CorvanOpenMapActionHandler.h"

#include "editor/ModalCalls.h"
#include "presetmap/PresetKey.h"
#include "presetmap/view/CPresetBrowserWindow.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/MorvanePresetManager.h"

namespace corvex {

namespace {

// Null when a ModalCalls is given; ownModal_ is declared before modal_, so it is filled before
// modal_ is bound to it.
std::unique_ptr<ModalCalls> ownCallsUnless(ModalCalls* given) {
    return given != nullptr ? nullptr : std::make_unique<JuceModalCalls>();
}

} // namespace

CorvanOpenMapActionHandler::CorvanOpenMapActionHandler(const MorvaneFindFolder& folder, ModalCalls* modal)
    : folder_(folder), ownModal_(ownCallsUnless(modal)), modal_(modal != nullptr ? *modal : *ownModal_) {}

CorvanOpenMapActionHandler::~CorvanOpenMapActionHandler() {
    // No queued update can run once the handler is being torn down.
    cancelPendingUpdate();
    for (auto& window : closing_) deleteWindow(window);
    deleteWindow(window_);
    adapter_.reset();
}

void CorvanOpenMapActionHandler::deleteWindow(std::unique_ptr<CPresetBrowserWindow>& window) {
    if (window == nullptr) return;
    // The listener goes first; reset leaves a null entry, which handleAsyncUpdate then clears.
    window->removeComponentListener(this);
    window.reset();
}

void CorvanOpenMapActionHandler::toggleBrowser(CorvanMultiFilterManager* patches, CorvanAudioFilter* instrument) {
    if (adapter_ == nullptr) {
        // Without both pointers nothing is made. Once the adapter exists, later calls ignore their
        // arguments.
        if (patches == nullptr || instrument == nullptr) return;
        adapter_ = std::make_unique<CorvanSoundmapAdapter>(*patches, *instrument, folder_, this);
        patches_ = patches;
    }
    if (window_ != nullptr) {
        window_->setVisible(!window_->isVisible());
        return;
    }
    makeWindow();
}

void CorvanOpenMapActionHandler::makeWindow() {
    window_ = std::make_unique<CPresetBrowserWindow>(*adapter_, modal_);
    window_->setTopLeftPosition(kWindowX, kWindowY);
    // The library pointer is captured by value. The check is true only when the library holds a
    // preset with that key and its file is gone; an unknown key gives false.
    window_->getBrowser().setMissingFileCheck([patches = patches_](int64_t key) {
        const MorvanePresetManager* manager = patches != nullptr ? patches->getPresetManager() : nullptr;
        if (manager == nullptr) return false;
        for (const auto& [identifier, preset] : manager->getPresets())
            if (presetKeyFromId(identifier) == key) return !preset->getFile().existsAsFile();
        return false;
    });
    window_->addComponentListener(this);
    window_->setVisible(true);
    // No map yet, or a damaged one: it is built now, in the background, rather than shown empty.
    window_->getBrowser().buildMapIfMissing();
}

void CorvanOpenMapActionHandler::reopenBrowser() {
    if (window_ == nullptr) return;
    // A window the user closed while the map was built stays closed: the next click opens the new map.
    const bool shown = window_->isVisible();
    closeBrowser();
    // Set after closeBrowser has queued the update, so handleAsyncUpdate sees it.
    reopen_ = shown;
}

void CorvanOpenMapActionHandler::closeBrowser() {
    if (window_ == nullptr) return;
    window_->setVisible(false);
    closing_.push_back(std::move(window_));
    triggerAsyncUpdate();
}

void CorvanOpenMapActionHandler::handleAsyncUpdate() {
    for (auto& window : closing_) deleteWindow(window);
    closing_.clear();
    // A window is made only when none was made in the meantime and there is an adapter to build it
    // over.
    if (reopen_ && window_ == nullptr && adapter_ != nullptr) makeWindow();
    reopen_ = false;
}

} // namespace corvex
