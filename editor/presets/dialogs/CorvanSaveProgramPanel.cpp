/*
 * Builds one program's save row from three radio toggles, a characteristics panel and an overwrite
 * warning. The panel and the warning start hidden; buttonClicked shows them according to
 * savedialog::rowShows. updateChoice, run once by the constructor, enables Save only when the
 * program can be overwritten and selects the default kind. getChoice and refusal read the selected
 * kind back, and a toggled but disabled Save counts as Do Not Save.
 */
#include "editor/presets/dialogs/CorvanSaveProgramPanel.h"

#include "widgets/PanelLayout.h"
#include "editor/presets/dialogs/SaveDialogRules.h"
#include "presets/MorvanePresetFilterManager.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr int kRadioGroup = 1;
constexpr LayoutRect kDoNotSave{13, 19, -26, 20};
constexpr LayoutRect kSave{13, 34, -26, 20};
constexpr LayoutRect kSaveAs{13, 49, -26, 20};
constexpr LayoutRect kCharacteristics{8, 74, -16, -87};
constexpr LayoutRect kWarning{13, 74, -26, -87};
constexpr int kTitleFontHeight = 14;
} // namespace

CorvanSaveProgramPanel::CorvanSaveProgramPanel(MorvanePresetFilterManager& programs, const juce::String& title,
                                               bool preferSaveAs, bool warnOnSave)
    : programs_(programs), characteristics_(programs), preferSaveAs_(preferSaveAs), title_(title),
      warnOnSave_(warnOnSave) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    // JUCE radio groups are resolved among one parent's children, so group 1 here links only these
    // three toggles.
    for (juce::ToggleButton* button : {&doNotSave_, &save_, &saveAs_}) {
        button->setRadioGroupId(kRadioGroup);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    warning_.setMultiLine(true, true);
    warning_.setReadOnly(true);
    warning_.setCaretVisible(false);
    warning_.setFont(juce::Font(static_cast<float>(CorvanLookAndFeel::kFontHeight), juce::Font::plain));
    warning_.setText(savedialog::kOverwriteWarning, false);
    // Both are added hidden; buttonClicked decides which one shows.
    addChildComponent(warning_);
    addChildComponent(characteristics_);
    // Must come after the children are added, since it toggles them and then sets their
    // visibility.
    updateChoice();
}

CorvanSaveProgramPanel::~CorvanSaveProgramPanel() { setLookAndFeel(nullptr); }

void CorvanSaveProgramPanel::updateChoice() {
    const MorvanePreset* program = programs_.getCurrentPreset();
    save_.setEnabled(savedialog::canOverwrite(program));
    switch (savedialog::defaultKind(program, preferSaveAs_)) {
    case ProgramSaveChoice::kSave:
        // Synchronous notification runs buttonClicked at once when the state changes.
        save_.setToggleState(true, juce::sendNotificationSync);
        break;
    case ProgramSaveChoice::kSaveAs:
        saveAs_.setToggleState(true, juce::sendNotificationSync);
        break;
    case ProgramSaveChoice::kDoNotSave:
    // Any other kind falls back to Do Not Save.
    default:
        doNotSave_.setToggleState(true, juce::sendNotificationSync);
        break;
    }
    // Selecting what is already selected sends nothing; the view must follow the choice all the same.
    buttonClicked(nullptr);
}

ProgramSaveChoice::Kind CorvanSaveProgramPanel::getSelectedKind() const {
    // A disabled Save counts as not chosen. With save_ toggled but disabled, the radio group keeps
    // saveAs_ off, so the result is kDoNotSave.
    if (save_.getToggleState() && save_.isEnabled())
        return ProgramSaveChoice::kSave;
    if (saveAs_.getToggleState())
        return ProgramSaveChoice::kSaveAs;
    return ProgramSaveChoice::kDoNotSave;
}

ProgramSaveChoice CorvanSaveProgramPanel::getChoice() const {
    // Save As takes its whole answer from the characteristics panel; the other kinds carry only
    // the kind.
    if (getSelectedKind() == ProgramSaveChoice::kSaveAs)
        return characteristics_.toSaveAsChoice();
    ProgramSaveChoice choice;
    choice.kind = getSelectedKind();
    return choice;
}

juce::String CorvanSaveProgramPanel::refusal() const {
    // Only Save As with a blank entered name is refused, and the message is built from the row
    // title.
    if (getSelectedKind() == ProgramSaveChoice::kSaveAs && savedialog::isBlankName(characteristics_.getEnteredName()))
        return savedialog::blankProgramName(title_);
    return {};
}

// Ignores which button was clicked, so updateChoice can pass nullptr; the view is worked out from
// the selected kind alone.
void CorvanSaveProgramPanel::buttonClicked(juce::Button*) {
    const savedialog::RowShows shows = savedialog::rowShows(getSelectedKind(), preferSaveAs_, warnOnSave_);
    characteristics_.setVisible(shows.characteristics);
    warning_.setVisible(shows.warning);
}

void CorvanSaveProgramPanel::paint(juce::Graphics& g) {
    CorvanLookAndFeel& lf = *CorvanLookAndFeel::getInstance();
    g.setColour(lf.greyColour);
    // Frames the row with its title, inset 4 px at the sides and bottom and 7 px at the top.
    lf.drawGroupOutline(g, title_, 4, 7, getWidth() - 8, getHeight() - 11, 1.0f, kTitleFontHeight);
}

void CorvanSaveProgramPanel::resized() {
    const int w = getWidth(), h = getHeight();
    doNotSave_.setBounds(kDoNotSave.within(w, h));
    save_.setBounds(kSave.within(w, h));
    saveAs_.setBounds(kSaveAs.within(w, h));
    characteristics_.setBounds(kCharacteristics.within(w, h));
    warning_.setBounds(kWarning.within(w, h));
}

} // namespace corvex
