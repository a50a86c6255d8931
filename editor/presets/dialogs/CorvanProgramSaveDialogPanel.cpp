/*
 * Builds the base of the per-program save dialogs: a read-only message on the left, one
 * CorvanSaveProgramPanel on the right, and OK and Cancel. OK checks the row's refusal before
 * taking its choice, so answer_ holds a value only after an accepted OK.
 */
#include "editor/presets/dialogs/CorvanProgramSaveDialogPanel.h"

#include "editor/ModalCalls.h"
#include "widgets/PanelLayout.h"
#include "editor/presets/dialogs/SaveDialogRules.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr LayoutRect kMessage{5, 5, 190, 210};
constexpr LayoutRect kRow{210, 5, 180, 210};
constexpr LayoutRect kOk{-120, -25, 60, 20};
constexpr LayoutRect kCancel{-60, -25, 60, 20};
} // namespace

CorvanProgramSaveDialogPanel::CorvanProgramSaveDialogPanel(ModalCalls& calls, const juce::String& message,
                                                           MorvanePresetFilterManager& programs,
                                                           const juce::String& rowTitle, bool preferSaveAs,
                                                           bool warnOnSave)
    : calls_(calls), row_(programs, rowTitle, preferSaveAs, warnOnSave) {
    // Word-wrapped, read-only and without a caret, so the editor only displays the message.
    message_.setMultiLine(true, true);
    message_.setReadOnly(true);
    message_.setCaretVisible(false);
    message_.setText(message, false);
    addAndMakeVisible(message_);
    addAndMakeVisible(row_);
    for (CvnLcdTextButton* button : {&cancel_, &ok_}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    setSize(kWidth, kHeight);
}

void CorvanProgramSaveDialogPanel::buttonClicked(juce::Button* button) {
    if (button == &ok_) {
        // A blank copy name shows a warning and keeps the dialog open instead of closing.
        if (const juce::String refusal = row_.refusal(); refusal.isNotEmpty()) {
            calls_.showWarning(savedialog::kBlankNameTitle, refusal);
            return;
        }
        answer_ = row_.getChoice();
    }
    // Cancel closes with answer_ left empty.
    closeDialog();
}

void CorvanProgramSaveDialogPanel::paint(juce::Graphics& g) { g.fillAll(CorvanLookAndFeel::getInstance()->darkColour); }

void CorvanProgramSaveDialogPanel::resized() {
    const int w = getWidth(), h = getHeight();
    message_.setBounds(kMessage.within(w, h));
    row_.setBounds(kRow.within(w, h));
    ok_.setBounds(kOk.within(w, h));
    cancel_.setBounds(kCancel.within(w, h));
}

} // namespace corvex
