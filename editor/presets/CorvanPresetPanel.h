// The LCD's "Presets" page: three levels, Patch, Lower and Upper, each a properties panel (always shown, side
// by side) and a browsing page (one shown at a time, joined to its properties panel by a drawn outline).
// Choosing Lower or Upper shows that layer on the front panel too, and a layer shown from elsewhere moves the
// page to it while a layer is shown here. A "Whole" patch plays no Lower layer: its button and panel go grey.
#pragma once

#include <array>
#include <memory>

#include "editor/presets/CorvanMultiPanel.h"
#include "editor/presets/properties/CorvanMultiPropertiesPanel.h"
#include "editor/presets/CorvanProgramPanel.h"
#include "editor/presets/properties/CorvanProgramPropertiesPanel.h"
#include "presets/PresetFilterListeners.h"
#include "widgets/CvnLcdTextButton.h"
#include "widgets/MVPanel.h"

namespace corvex {

class CorvanMultiFilterManager;
class ModalCalls;

class CorvanPresetPanel : public MVPanel, public MorvanePresetFilterManagerListener, public juce::Button::Listener {
public:
    // The size the LCD screen's tabs give their pages.
    static constexpr int kLcdPageWidth = 956;
    static constexpr int kLcdPageHeight = 185;

    struct Layout {
        juce::Rectangle<int> patchButton, patchProperties, lowerButton, lowerProperties, upperButton,
            upperProperties, pages, pageArea;
    };
    static Layout layoutFor(int width, int height);

    // calls opens the pages' dialogs and must outlive the page; nothing is shown until initialise.
    CorvanPresetPanel(MVGuiInterface* gui, ModalCalls& calls);
    ~CorvanPresetPanel() override;

    // patches, and its two program filter managers, must outlive the page.
    void initialise(CorvanMultiFilterManager* patches);

    void buttonClicked(juce::Button* button) override;
    void presetFilterChanged(int id, int value, int value2, void* pointer) override;
    void setLowerLayerEnabled(bool enabled);
    void resized() override;
    void paint(juce::Graphics& g) override;

    juce::Component* getShownPage() const { return shownPage_; }
    CorvanMultiPanel* getPatchPage() { return &patchPage_; }
    CorvanProgramPanel* getLowerPage() { return &lowerPage_; }
    CorvanProgramPanel* getUpperPage() { return &upperPage_; }
    juce::Button* getPatchButton() { return &patchButton_; }
    juce::Button* getLowerButton() { return &lowerButton_; }
    juce::Button* getUpperButton() { return &upperButton_; }
    PresetPropertiesPanel* getPatchProperties() const { return patchProperties_.get(); }
    PresetPropertiesPanel* getLowerProperties() const { return lowerProperties_.get(); }
    PresetPropertiesPanel* getUpperProperties() const { return upperProperties_.get(); }

private:
    static constexpr int kMargin = 10;
    std::array<juce::Component*, 3> pages();
    void applyModeOf(const MorvanePreset* patch);
    void paintLevel(juce::Graphics& g, const PresetPropertiesPanel& properties, const juce::Component& page,
                    bool lower);

    MVGuiInterface* gui_;
    ModalCalls& calls_;
    CorvanMultiFilterManager* patches_ = nullptr;
    juce::Component* shownPage_ = nullptr;
    // Added in initialise: the properties panels, the buttons, then the pages.
    CorvanMultiPanel patchPage_;
    CorvanProgramPanel lowerPage_, upperPage_;
    CvnLcdTextButton patchButton_{"Patch"}, lowerButton_{"Lower"}, upperButton_{"Upper"};
    // Made in initialise, from the patch manager that they show and that the page does not have before; until
    // then they are null and the page places and paints nothing.
    std::unique_ptr<CorvanMultiPropertiesPanel> patchProperties_;
    std::unique_ptr<CorvanProgramPropertiesPanel> lowerProperties_, upperProperties_;
    juce::Rectangle<int> pageArea_;
    juce::Rectangle<int> upperPropertiesBounds_;
};

} // namespace corvex
