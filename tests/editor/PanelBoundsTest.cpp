// Where every child of the editor's panels sits, against a list kept in panel-bounds.golden: the effect
// editors alone at the size the Effects page gives them and at a larger one, and the LCD with all its pages and
// the small LCD inside the whole editor on the real instrument. A panel rewritten must keep every rectangle, every name
// and the order its children were added in (which is the order they are drawn in).
// CORVEX_WRITE_PANEL_BOUNDS=1 writes the list anew from what the panels do now.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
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
#include "editor/modulation/CorvanKeyboardPanel.h"
#include "editor/modulation/CorvanQuorbitPanel.h"
#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

const char* const kGoldenFile = CORVEX_EDITOR_TEST_DIR "/panel-bounds.golden";

std::string typeName(const juce::Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(c).name();
    std::free(demangled);
    return name;
}

// The modulation pages are laid out by their own code, which this list does not follow: they keep their own
// places but not their children's.
bool isListedWhole(const juce::Component& c) {
    return dynamic_cast<const CorvanQuorbitPanel*>(&c) == nullptr &&
           dynamic_cast<const CorvanKeyboardPanel*>(&c) == nullptr;
}

// One line per descendant, depth first in child order: its path of child numbers, type, name and bounds.
void listChildren(const juce::Component& parent, const std::string& path, std::ostringstream& out) {
    for (int i = 0; i < parent.getNumChildComponents(); ++i) {
        const juce::Component& c = *parent.getChildComponent(i);
        const std::string at = path.empty() ? std::to_string(i) : path + "." + std::to_string(i);
        const juce::Rectangle<int> b = c.getBounds();
        out << at << ' ' << typeName(c) << " '" << c.getName().toStdString() << "' " << b.getX() << ' ' << b.getY()
            << ' ' << b.getWidth() << ' ' << b.getHeight() << '\n';
        if (isListedWhole(c)) listChildren(c, at, out);
    }
}

std::string sectionOf(const std::string& title, const juce::Component& panel) {
    std::ostringstream out;
    out << "## " << title << ' ' << panel.getWidth() << 'x' << panel.getHeight() << '\n';
    listChildren(panel, "", out);
    return out.str();
}

// The sections of the kept list, by title line.
std::map<std::string, std::string> sectionsOf(const std::string& text) {
    std::map<std::string, std::string> sections;
    std::istringstream in(text);
    std::string line, title;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) title = line;
        if (!title.empty()) sections[title] += line + "\n";
    }
    return sections;
}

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
            sections.push_back(sectionOf(c.name, *editor));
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
        sections.push_back(sectionOf("LCD", editor->getLcdHolder()));
        sections.push_back(sectionOf("small LCD", editor->getControlPanel().getSmallLcd()));
        instrument->setActiveEditor(nullptr);
    }
    root.deleteRecursively();
    return sections;
}

TEST(PanelBounds, EveryChildKeepsItsPlace) {
    std::vector<std::string> sections = effectEditorSections();
    for (std::string& s : lcdSections()) sections.push_back(std::move(s));

    const juce::File golden(kGoldenFile);
    if (juce::SystemStats::getEnvironmentVariable("CORVEX_WRITE_PANEL_BOUNDS", {}).isNotEmpty()) {
        std::string all;
        for (const std::string& s : sections) all += s;
        ASSERT_TRUE(golden.replaceWithText(all, false, false, "\n"));
    }
    ASSERT_TRUE(golden.existsAsFile()) << kGoldenFile;
    const std::map<std::string, std::string> kept = sectionsOf(golden.loadFileAsString().toStdString());
    ASSERT_EQ(kept.size(), sections.size());
    for (const std::string& s : sections) {
        const std::string title = s.substr(0, s.find('\n'));
        const auto it = kept.find(title);
        ASSERT_NE(it, kept.end()) << title;
        if (it->second == s) continue;
        // The first line that differs says more than the whole section.
        std::istringstream now(s), before(it->second);
        std::string a, b;
        while (std::getline(now, a) && std::getline(before, b) && a == b) {}
        ADD_FAILURE() << title << "\n  now:  " << a << "\n  kept: " << b;
    }
}

} // namespace
} // namespace corvex
