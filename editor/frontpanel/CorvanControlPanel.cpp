// The front panel.
#include "editor/frontpanel/CorvanControlPanel.h"

#include "CorvexArtwork.h"
#include "editor/ModalCalls.h"
#include "editor/frontpanel/ProjectImportRun.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/MorvanePresetManager.h"
#include "widgets/CorvanLookAndFeel.h"
#include "widgets/CvnBlueLedButton.h"
#include "widgets/CvnFlatKnob.h"
#include "widgets/CvnGreen2LedButton.h"
#include "widgets/CvnLeft4PosKnob.h"
#include "widgets/CvnLeftKnob.h"
#include "widgets/CvnLeftSlider.h"
#include "widgets/CvnLeftSwitch2Pos.h"
#include "widgets/CvnLfoButton.h"
#include "widgets/CvnLfoLed.h"
#include "widgets/CvnMiddle4PosKnob.h"
#include "widgets/CvnMiddleKnob.h"
#include "widgets/CvnMiddleSlider.h"
#include "widgets/CvnOrangeLedButton.h"
#include "widgets/CvnRedLedButton.h"
#include "widgets/CvnRightSlider.h"
#include "widgets/CvnRightSwitch2Pos.h"
#include "widgets/CvnSwitch3Pos.h"
#include "widgets/CvnWheelKnob.h"
#include "widgets/CvnWhiteLedButton.h"
#include "widgets/CvnYellowLedButton.h"
#include "widgets/MVFilmStrip.h"
#include "widgets/MorvaneAudioFilterEditor.h"

namespace corvex {

namespace {

namespace fp = frontpanel;

const juce::Colour kLabelColour{0xFFC9CCD2};
const juce::Colour kTitleColour{0xFFE8E4DA};

// Maps each widget kind to its class; a value that no case names returns null.
std::unique_ptr<juce::Component> makeWidget(fp::Widget widget, MVGuiInterface* gui, int index) {
    switch (widget) {
    case fp::Widget::LeftKnob: return std::make_unique<CvnLeftKnob>(gui, index);
    case fp::Widget::MiddleKnob: return std::make_unique<CvnMiddleKnob>(gui, index);
    case fp::Widget::Left4PosKnob: return std::make_unique<CvnLeft4PosKnob>(gui, index);
    case fp::Widget::Middle4PosKnob: return std::make_unique<CvnMiddle4PosKnob>(gui, index);
    case fp::Widget::FlatKnob: return std::make_unique<CvnFlatKnob>(gui, index);
    case fp::Widget::Wheel: return std::make_unique<CvnWheelKnob>(gui, index);
    case fp::Widget::LeftSlider: return std::make_unique<CvnLeftSlider>(gui, index);
    case fp::Widget::MiddleSlider: return std::make_unique<CvnMiddleSlider>(gui, index);
    case fp::Widget::RightSlider: return std::make_unique<CvnRightSlider>(gui, index);
    case fp::Widget::LeftSwitch2: return std::make_unique<CvnLeftSwitch2Pos>(gui, index);
    case fp::Widget::RightSwitch2: return std::make_unique<CvnRightSwitch2Pos>(gui, index);
    case fp::Widget::Switch3: return std::make_unique<CvnSwitch3Pos>(gui, index);
    case fp::Widget::OrangeLed: return std::make_unique<CvnOrangeLedButton>(gui, index);
    case fp::Widget::GreenLed: return std::make_unique<CvnGreen2LedButton>(gui, index);
    case fp::Widget::BlueLed: return std::make_unique<CvnBlueLedButton>(gui, index);
    case fp::Widget::WhiteLed: return std::make_unique<CvnWhiteLedButton>(gui, index);
    case fp::Widget::YellowLed: return std::make_unique<CvnYellowLedButton>(gui, index);
    case fp::Widget::RedLed: return std::make_unique<CvnRedLedButton>(gui, index);
    case fp::Widget::LfoLamp: return std::make_unique<CvnLfoLed>(gui, index);
    case fp::Widget::LfoButton: return std::make_unique<CvnLfoButton>(gui, index);
    }
    return nullptr;
}

juce::Rectangle<int> toRectangle(const fp::Rect& r) { return {r.x, r.y, r.width, r.height}; }

} // namespace

// Rows are made in table order, so widgets_[i] belongs to kRows[i]; the group loop and getWidget
// rely on this. dynamic_cast gives null for a widget that is not a button.
CorvanControlPanel::CorvanControlPanel(MVGuiInterface* gui, CorvanMultiFilterManager* patches, ModalCalls& calls)
    : gui_(gui), patches_(patches), calls_(calls), keyboard_(gui) {
    for (const fp::Row& row : fp::kRows) {
        // Only bound rows reach a parameter; the LEDs of the groups and of the panel's own rows stay unbound.
        auto widget = makeWidget(row.widget, gui, row.role == fp::Role::Bound ? row.index : -1);
        widget->setBounds(toRectangle(fp::boundsOf(row)));
        addAndMakeVisible(*widget);
        auto* button = dynamic_cast<juce::Button*>(widget.get());
        switch (row.role) {
        case fp::Role::PreferredSlot: preferred_[static_cast<size_t>(row.step)] = button; break;
        case fp::Role::ProjectImport: importLed_ = button; break;
        case fp::Role::ProjectExport: exportLed_ = button; break;
        default: break;
        }
        widgets_.push_back(std::move(widget));
    }
    // Listeners are added only after every row is made. The table must give a row to each of the
    // sixteen preferred slots and to the import and export LEDs, or these calls meet null.
    for (juce::Button* led : preferred_) led->addListener(this);
    importLed_->addListener(this);
    exportLed_->addListener(this);

    // Step buttons are collected by their step number, not by table position, and are added to the
    // group in step order.
    for (const fp::ButtonGroup& group : fp::kButtonGroups) {
        std::vector<juce::Button*> steps(static_cast<size_t>(group.steps), nullptr);
        for (int i = 0; i < fp::kRowCount; ++i) {
            const fp::Row& row = fp::kRows[i];
            if (row.role == fp::Role::GroupStep && row.index == group.index)
                steps[static_cast<size_t>(row.step)] = dynamic_cast<juce::Button*>(widgets_[static_cast<size_t>(i)].get());
        }
        auto made = std::make_unique<MVButtonGroup>(gui, group.index);
        for (juce::Button* step : steps) made->addButton(step);
        groups_.push_back(std::move(made));
    }

    keyboard_.setBounds(toRectangle(fp::kKeyboard));
    addAndMakeVisible(keyboard_);
    // The split marker is added as a child but left hidden, and it works on the keyboard above.
    splitMarker_ = std::make_unique<CorvanMoveSplitComponent>(gui, &keyboard_);
    splitMarker_->setBounds(toRectangle(fp::kSplitMarker));
    addChildComponent(*splitMarker_);
    smallLcd_ = std::make_unique<CorvanSmallLcd>(gui, patches);
    smallLcd_->setBounds(toRectangle(fp::kSmallLcd));
    addAndMakeVisible(*smallLcd_);

    setBackgroundImage(CorvexArtwork::front_panel_png, CorvexArtwork::front_panel_pngSize);
    setSize(fp::kWidth, fp::kHeight);
    setOpaque(true);
    // Lights the LEDs from the stored slots before listening for later changes.
    refreshPreferedLeds(MorvanePresetFilterManager::kPatches);
    if (patches_ != nullptr) patches_->addListener(this);
}

CorvanControlPanel::~CorvanControlPanel() {
    if (patches_ != nullptr) patches_->removeListener(this);
    for (juce::Button* led : preferred_) led->removeListener(this);
    importLed_->removeListener(this);
    exportLed_->removeListener(this);
    // Groups go before the widgets whose buttons they hold.
    groups_.clear();
}

juce::Font CorvanControlPanel::labelFont() {
    return juce::Font(CorvanLookAndFeel::kTypefaceName, kLabelFontHeight, juce::Font::plain);
}

juce::Font CorvanControlPanel::titleFont() {
    return juce::Font(CorvanLookAndFeel::kTypefaceName, kTitleFontHeight, juce::Font::bold);
}

// groups_[i] was built from kButtonGroups[i], so a match in the table gives the group's position.
// The search is linear.
MVButtonGroup* CorvanControlPanel::getGroup(int index) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (fp::kButtonGroups[i].index == index) return groups_[i].get();
    return nullptr;
}

void CorvanControlPanel::paint(juce::Graphics& g) {
    // The base paints first; the section titles and then the row labels are drawn over it.
    MVPanel::paint(g);
    g.setColour(kTitleColour);
    g.setFont(titleFont());
    for (const fp::Section& section : fp::kSections)
        g.drawText(section.title, toRectangle(fp::titleBoxOf(section)), juce::Justification::centredLeft, false);
    const juce::Font font = labelFont();
    g.setFont(font);
    g.setColour(kLabelColour);
    for (const fp::Row& row : fp::kRows) {
        // Each label box is as wide as its text plus 2 pixels.
        const int width = font.getStringWidth(row.label) + 2;
        g.drawText(row.label, toRectangle(fp::labelBoxOf(row, width)), juce::Justification::centred, false);
    }
}

void CorvanControlPanel::presetFilterChanged(int id, int value, int, void*) {
    // Only a current-preset change is heard, and its value carries the kind.
    if (id == MorvanePresetFilterManager::kCurrentPresetChanged) refreshPreferedLeds(value);
}

void CorvanControlPanel::refreshPreferedLeds(int kind) {
    // Any other kind, or no patch manager, leaves the LEDs as they are.
    if (kind != MorvanePresetFilterManager::kPatches || patches_ == nullptr) return;
    const juce::Array<int> lit = patches_->getPreferedPresetIndices();
    for (int k = 0; k < kPreferredSlots; ++k)
        preferred_[static_cast<size_t>(k)]->setToggleState(lit.contains(k), juce::dontSendNotification);
}

void CorvanControlPanel::buttonClicked(juce::Button* button) {
    // Without the patches or the GUI interface, a click does nothing.
    if (patches_ == nullptr || gui_ == nullptr) return;
    if (button == importLed_ || button == exportLed_) {
        // Its dialog is modal: no second import can start while one runs.
        if (button == importLed_)
            importRun_ = projecttransfer::importProject(calls_, *patches_, *gui_);
        else
            projecttransfer::exportProject(calls_, *patches_, *gui_);
        // Turned off again at once, so the LED acts as a one-shot trigger.
        button->setToggleState(false, juce::dontSendNotification);
        return;
    }
    for (int k = 0; k < kPreferredSlots; ++k) {
        if (button != preferred_[static_cast<size_t>(k)]) continue;
        // Shift held during this very click stores the patch playing now in the slot; a plain click plays the
        // slot's patch. Shift as last heard elsewhere says nothing about this click.
        const auto* led = dynamic_cast<MVParameterButton*>(button);
        // A button that is not an MVParameterButton always takes the plain-click path.
        if (led != nullptr && led->getClickModifiers().isShiftDown()) {
            const MorvanePreset* patch = patches_->getCurrentPreset();
            MorvanePresetManager* manager = patches_->getPresetManager();
            // The slot plays the patch for this run either way; only the file keeps it for the next.
            if (patch != nullptr && manager != nullptr && !manager->getPreferred().save(k, patch->getIdentifier()))
                calls_.showWarning(MorvaneAudioFilterEditor::kSettingsTitle,
                                   failedSettingsWrite(manager->getPreferred().getFile(), "preferred patches") + ".");
        } else {
            // A plain click asks the manager to select the patch stored in slot k.
            patches_->selectPreferedPreset(k);
        }
        // Refreshing after either path makes the LEDs show the slots as they now stand.
        refreshPreferedLeds(MorvanePresetFilterManager::kPatches);
        return;
    }
}

} // namespace corvex
