/*
 * Builds the dialog that asks whether to delete one patch or its whole project. It has two radio
 * toggles, a warning label shown only while the project toggle is on, and Cancel and OK. The
 * constructor fills the texts from the given names, starts on the patch choice and hides the
 * project choice when there is no project name. buttonClicked keeps the warning in step with the
 * toggles and closes the dialog on Cancel or OK. Only OK sets confirmed_, which the opener reads
 * together with isProjectChosen.
 */
#include "editor/presets/dialogs/CorvanMultiDeletePanel.h"

#include "widgets/CorvanLookAndFeel.h"
#include "widgets/PanelLayout.h"

namespace corvex {

namespace {
constexpr int kRadioGroup = 1;
constexpr LayoutRect kTitleRect{5, 5, -10, 19};
constexpr LayoutRect kPatchRect{5, 24, -10, 19};
constexpr LayoutRect kProjectRect{5, 43, -10, 19};
constexpr LayoutRect kWarningRect{5, 81, -10, 76};
constexpr LayoutRect kCancelRect{-60, -25, 60, 20};
constexpr LayoutRect kOkRect{-120, -25, 60, 20};

// Wraps text in double quotes, so patchChoiceText("Pad") gives Delete "Pad" patch.
juce::String quoted(const juce::String& text) { return "\"" + text + "\""; }
} // namespace

juce::String CorvanMultiDeletePanel::patchChoiceText(const juce::String& patchName) {
    return "Delete " + quoted(patchName) + " patch";
}

juce::String CorvanMultiDeletePanel::projectChoiceText(const juce::String& projectName) {
    return "Delete the whole " + quoted(projectName) + " project";
}

juce::String CorvanMultiDeletePanel::warningText(const juce::String& projectName) {
    return "Be very careful! You are about to delete all the patches which are linked to the " + quoted(projectName) +
           " project.\nAll programs only used by these patches will also be automatically removed.";
}

CorvanMultiDeletePanel::CorvanMultiDeletePanel(MorvanePresetFilterManager* patches, const juce::String& patchName,
                                               const juce::String& projectName)
    : patches_(patches) {
    CorvanLookAndFeel* look = CorvanLookAndFeel::getInstance();
    setLookAndFeel(look);
    const juce::Font font(static_cast<float>(look->getDefaultFontHeight()));
    title_.setFont(font);
    warning_.setFont(font);
    warning_.setText(warningText(projectName), juce::dontSendNotification);
    warning_.setJustificationType(juce::Justification::topLeft);
    patchOption_.setButtonText(patchChoiceText(patchName));
    projectOption_.setButtonText(projectChoiceText(projectName));
    // Sharing radio group 1 means turning one option on turns the other off.
    for (juce::ToggleButton* option : {&patchOption_, &projectOption_}) {
        option->setRadioGroupId(kRadioGroup);
        option->setClickingTogglesState(true);
    }
    for (juce::Button* button : std::initializer_list<juce::Button*>{&patchOption_, &projectOption_, &cancel_, &ok_})
        button->addListener(this);
    for (juce::Component* child : std::initializer_list<juce::Component*>{&title_, &patchOption_, &projectOption_,
                                                                         &warning_, &cancel_, &ok_})
        addAndMakeVisible(*child);
    // Hidden from the start because the patch choice is the initial one; buttonClicked shows it
    // only while the project option is on.
    warning_.setVisible(false);
    // A patch outside every project has no project to delete: the choice would delete nothing.
    const bool hasProject = projectName.trim().isNotEmpty();
    projectOption_.setVisible(hasProject);
    projectOption_.setEnabled(hasProject);
    // Set without notification, so buttonClicked does not run here and the warning stays hidden.
    patchOption_.setToggleState(true, juce::dontSendNotification);
    setSize(kWidth, kHeight);
}

// Detaches the shared look-and-feel set in the constructor before the panel goes.
CorvanMultiDeletePanel::~CorvanMultiDeletePanel() { setLookAndFeel(nullptr); }

void CorvanMultiDeletePanel::buttonClicked(juce::Button* button) {
    // For either toggle the warning follows the project option, and the dialog stays open.
    if (button == &projectOption_ || button == &patchOption_) {
        warning_.setVisible(projectOption_.getToggleState());
        return;
    }
    // Cancel closes with confirmed_ left false; OK sets it before closing.
    if (button == &ok_) confirmed_ = true;
    closeDialog();
}

void CorvanMultiDeletePanel::paint(juce::Graphics& g) { g.fillAll(CorvanLookAndFeel::getInstance()->darkColour); }

void CorvanMultiDeletePanel::resized() {
    const int w = getWidth(), h = getHeight();
    title_.setBounds(kTitleRect.within(w, h));
    patchOption_.setBounds(kPatchRect.within(w, h));
    projectOption_.setBounds(kProjectRect.within(w, h));
    warning_.setBounds(kWarningRect.within(w, h));
    cancel_.setBounds(kCancelRect.within(w, h));
    ok_.setBounds(kOkRect.within(w, h));
}

} // namespace corvex
