/*
 * Builds the body of the export dialog: a read-only explanation, a combo box of the project values
 * found in the preset manager, and OK and Cancel buttons. Either button closes the dialog, but
 * only OK sets the flag that lets getSelectedProject return the box's text. The caller therefore
 * reads the choice after the dialog has ended. resized places every child from the one rectangle
 * set that layoutFor computes.
 */
#include "editor/frontpanel/CorvanExportPanel.h"

#include "presets/CorvanMultiFilterManager.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {

struct Layout {
    juce::Rectangle<int> text, title, box, ok, cancel;
};

// The text takes the upper half; the project row is centred in what is left above the buttons.
Layout layoutFor(int w, int h) {
    // For the 250 by 220 panel: textHeight 110, rowX (250-165)/2 = 42, rowY 55/2 + 110 + 5 = 142.
    // The buttons then sit at y 190, and the 165-wide row is the 60 title, a 5 gap and the 100
    // box.
    const int textHeight = h / 2;
    const int rowX = (w - 165) / 2;
    const int rowY = (h - textHeight - 55) / 2 + textHeight + 5;
    return {{5, 5, w - 10, textHeight},
            {rowX, rowY, 60, 20},
            {rowX + 65, rowY, 100, 20},
            {w - 140, h - 30, 60, 20},
            {w - 70, h - 30, 60, 20}};
}

} // namespace

CorvanExportPanel::CorvanExportPanel(CorvanMultiFilterManager* patches) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    text.setMultiLine(true, true);
    text.setReadOnly(true);
    text.setCaretVisible(false);
    text.setFont(juce::Font(static_cast<float>(CorvanLookAndFeel::kFontHeight), juce::Font::plain));
    text.setText("Please, select the project you want to export.\n\nAll patches and programs which are linked to "
                 "this project will be automatically exported into one file.",
                 false);
    addAndMakeVisible(text);
    addAndMakeVisible(projectTitle);

    juce::StringArray projects;
    // A null manager, or one without a preset manager, leaves the list empty, so the box offers
    // nothing and the result is empty even after OK.
    if (patches != nullptr && patches->getPresetManager() != nullptr)
        patches->getPresetManager()->getAttributeValueList(CorvanMultiFilterManager::kProjectKey, projects);
    // Item IDs start at 1 because a JUCE ComboBox treats ID 0 as no selection.
    projectBox.addItemList(projects, 1);
    addAndMakeVisible(projectBox);

    for (CvnLcdTextButton* button : {&cancelButton, &okButton}) {
        // Each button shows its component name, so "OK" and "Cancel" come from the member
        // initialisers.
        button->setButtonText(button->getName());
        button->addListener(this);
        addAndMakeVisible(button);
    }
}

// Clears the look-and-feel pointer so the component no longer refers to the shared instance once
// it is gone.
CorvanExportPanel::~CorvanExportPanel() { setLookAndFeel(nullptr); }

juce::String CorvanExportPanel::getSelectedProject() const { return confirmed ? projectBox.getText() : juce::String(); }

void CorvanExportPanel::buttonClicked(juce::Button* button) {
    // Only OK sets confirmed, so every other way out leaves getSelectedProject empty.
    if (button == &okButton)
        confirmed = true;
    closeDialog();
}

void CorvanExportPanel::paint(juce::Graphics& g) { g.fillAll(CorvanLookAndFeel::getInstance()->darkColour); }

void CorvanExportPanel::resized() {
    const Layout layout = layoutFor(getWidth(), getHeight());
    text.setBounds(layout.text);
    projectTitle.setBounds(layout.title);
    projectBox.setBounds(layout.box);
    okButton.setBounds(layout.ok);
    cancelButton.setBounds(layout.cancel);
}

} // namespace corvex
