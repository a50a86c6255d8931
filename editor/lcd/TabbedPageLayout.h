// What the LCD's tabbed pages share (the modulations and the effects page): a column of tabs on the left and,
// filling the room right of it, the sub-page its chosen tab shows.
#pragma once

#include <array>
#include <cstddef>

#include "widgets/CvnLcdTextButton.h"
#include "widgets/PanelLayout.h"

namespace corvex {

// A sub-page's place on a page whose tabs' column ends at `pageX`.
constexpr LayoutRect subPageRightOf(int pageX) { return {pageX, 0, -pageX, 0}; }

// The page's tabs, made visible in `page`, each captioned with its name; one is down at a time, and `listener`
// hears their clicks.
template <size_t N>
void addTabs(juce::Component& page, juce::Button::Listener& listener, std::array<CvnLcdTextButton, N>& tabs) {
    constexpr int kRadioGroup = 1;
    for (CvnLcdTextButton& tab : tabs) {
        tab.setButtonText(tab.getName());
        tab.setClickingTogglesState(true);
        tab.setRadioGroupId(kRadioGroup);
        tab.addListener(&listener);
        page.addAndMakeVisible(tab);
    }
}

} // namespace corvex
