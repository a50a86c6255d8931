// Where every child of the browser's bar and of the type selector sits, against a list kept in
// panel-bounds.golden beside this file, at the size each makes itself and at a larger one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presetmap/view/CInstSelectorComponent.h"
#include "presetmap/view/CPresetBrowserBar.h"
#include "tests/support/ChildBoundsList.h"

namespace corvex {
namespace {

template <typename Panel>
void addSections(const char* title, std::vector<std::string>& sections) {
    Panel panel;
    sections.push_back(testing::sectionOf(title, panel));
    panel.setSize(panel.getWidth() + 101, panel.getHeight() + 53);
    sections.push_back(testing::sectionOf(title, panel));
}

TEST(PresetMapPanelBounds, EveryChildKeepsItsPlace) {
    std::vector<std::string> sections;
    addSections<CPresetBrowserBar>("browser bar", sections);
    addSections<CInstSelectorComponent>("type selector", sections);
    testing::expectSectionsAsKept(sections, CORVEX_PRESETMAP_VIEW_TEST_DIR "/panel-bounds.golden");
}

} // namespace
} // namespace corvex
