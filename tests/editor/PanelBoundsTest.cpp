// Where every child of the editor's panels sits, against a list kept in panel-bounds.golden: the effect
// editors alone at the size the Effects page gives them and at a larger one, and the LCD with all its pages, the
// small LCD and the toolbar inside the whole editor on the real instrument.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/CorvanAudioFilterEditor.h"
#include "editor/frontpanel/CorvanControlPanel.h"
#include "editor/effects/CorvanAnalogChorusFlangerPanel.h"
#include "editor/effects/CorvanAnalogDelayPanel.h"
#include "editor/effects/CorvanAnalogFxReverbPanel.h"
#include "editor/effects/CorvanAnalogPhaserPanel.h"
#include "editor/effects/CorvanChorusFlangerPanel.h"
#include "editor/effects/CorvanDistortionPanel.h"
#include "editor/effects/CorvanParamEqPanel.h"
#include "editor/effects/CorvanPhaserPanel.h"
#include "editor/effects/CorvanRingModPanel.h"
#include "editor/lcd/CorvanExtraPanel.h"
#include "editor/lcd/LcdPage.h"
#include "editor/toolbar/CorvanToolbar.h"
#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/ChildBoundsList.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

const char* const kGoldenFile = CORVEX_EDITOR_TEST_DIR "/panel-bounds.golden";

using EditorMaker = std::function<std::unique_ptr<juce::Component>(MVGuiInterface*)>;
template <typename Editor>
EditorMaker maker() {
    return [](MVGuiInterface* gui) { return std::make_unique<Editor>(gui, 1); };
}

std::vector<std::string> effectEditorSections() {
    struct Case {
        const char* name;
        EditorMaker make;
        int width, height;
    };
    // The insert editors get 598 x 182 and the master ones 588 x 177 on the Effects page.
    const Case cases[] = {
        {"insert chorus/flanger", maker<CorvanChorusFlangerPanel>(), 598, 182},
        {"insert distortion", maker<CorvanDistortionPanel>(), 598, 182},
        {"insert parametric EQ", maker<CorvanParamEqPanel>(), 598, 182},
        {"insert phaser", maker<CorvanPhaserPanel>(), 598, 182},
        {"insert ring modulator", maker<CorvanRingModPanel>(), 598, 182},
        {"master chorus/flanger", maker<CorvanAnalogChorusFlangerPanel>(), 588, 177},
        {"master delay", maker<CorvanAnalogDelayPanel>(), 588, 177},
        {"master reverb", maker<CorvanAnalogFxReverbPanel>(), 588, 177},
        {"master phaser", maker<CorvanAnalogPhaserPanel>(), 588, 177},
    };
    std::vector<std::string> sections;
    FakeGui gui;
    for (const Case& c : cases) {
        for (const auto& [w, h] : {std::pair{c.width, c.height}, std::pair{701, 233}}) {
            auto editor = c.make(&gui);
            editor->setSize(w, h);
            sections.push_back(testing::sectionOf(c.name, *editor));
        }
    }
    return sections;
}

// The whole editor on the factory bank: the LCD holds every page, laid out when it opens, whichever it shows.
std::vector<std::string> lcdSections() {
    std::vector<std::string> sections;
    juce::File root = juce::File::createTempFile("panel-bounds");
    {
        MorvaneFindFolder folder{root, "Corvex2"};
        auto instrument =
            CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(44100.0, 64);
        testing::deliverPostedMessages();
        instrument->setLcdPageValue(lcdpage::toValue(lcdpage::kPresets));
        ScriptedModalCalls calls;
        CorvanAudioFilterEditor::Options options;
        options.calls = &calls;
        options.folder = &folder;
        options.clock = [] { return juce::uint32(1000); };
        auto editor = std::make_unique<CorvanAudioFilterEditor>(instrument.get(), std::move(options));
        instrument->setActiveEditor(editor.get());
        testing::deliverPostedMessages();
        sections.push_back(testing::sectionOf("LCD", editor->getLcdHolder()));
        sections.push_back(testing::sectionOf("small LCD", editor->getControlPanel().getSmallLcd()));
        sections.push_back(testing::sectionOf("toolbar", editor->getToolbar()));
        instrument->setActiveEditor(nullptr);
    }
    root.deleteRecursively();
    return sections;
}

TEST(PanelBounds, EveryChildKeepsItsPlace) {
    std::vector<std::string> sections = effectEditorSections();
    for (std::string& s : lcdSections()) sections.push_back(std::move(s));

    testing::expectSectionsAsKept(sections, kGoldenFile);
}

} // namespace
} // namespace corvex
