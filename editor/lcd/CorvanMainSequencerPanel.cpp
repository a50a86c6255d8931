/*
 * Runs the Modulations page. The three tabs call buttonClicked, which records the chosen sub-page
 * in subPageIndex_ and shows only that page. The starting sub-page comes from the stored kLcdPage
 * value, falling back to Quorbit. setVisible reapplies subPageIndex_, so the other sub-pages stay
 * hidden whenever the page shows. paint draws the fan from the toggled tab to the page edge.
 */
#include "editor/lcd/CorvanMainSequencerPanel.h"

#include "editor/lcd/LcdPage.h"
#include "editor/lcd/TabbedPageLayout.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr int kTabX = 30, kTabWidth = 60, kTabHeight = 25;
constexpr int kFanInset = 5;
constexpr const char* kCaptions[CorvanMainSequencerPanel::kSubPageCount] = {"Quorbit", "Sequencer", "Keyboard"};
} // namespace

std::array<juce::Rectangle<int>, CorvanMainSequencerPanel::kSubPageCount>
CorvanMainSequencerPanel::tabBoundsFor(int height) {
    // At height 175, q = 25, so the tabs sit at y 25, 75 and 125, each 25 high, with q of space
    // above, between and below them.
    const int q = (height - 75) / 4;
    std::array<juce::Rectangle<int>, kSubPageCount> tabs;
    for (int i = 0; i < kSubPageCount; ++i)
        tabs[static_cast<size_t>(i)] = {kTabX, (i + 1) * q + i * kTabHeight, kTabWidth, kTabHeight};
    return tabs;
}

CorvanMainSequencerPanel::CorvanMainSequencerPanel(MVGuiInterface* gui)
    : tabs_{{CvnLcdTextButton(kCaptions[kQuorbit]), CvnLcdTextButton(kCaptions[kSequencer]),
             CvnLcdTextButton(kCaptions[kKeyboard])}},
      quorbitPage_(gui), sequencerPage_(gui), keyboardPage_(gui) {
    addTabs(*this, *this, tabs_);
    addAndMakeVisible(quorbitPage_);
    addChildComponent(sequencerPage_);
    addChildComponent(keyboardPage_);

    const int page = lcdpage::fromValue(gui->getParameter(ParameterIndex::kLcdPage));
    // A stored modulation page maps to 0 to 2 by subtracting kFirstModulation; any other stored
    // page opens Quorbit.
    showSubPage(lcdpage::isModulation(page) ? page - lcdpage::kFirstModulation : kQuorbit);
    // Toggled without notification, because showSubPage has already shown the page.
    tabs_[static_cast<size_t>(subPageIndex_)].setToggleState(true, juce::dontSendNotification);
}

CorvanMainSequencerPanel::~CorvanMainSequencerPanel() {
    for (CvnLcdTextButton& tab : tabs_) tab.removeListener(this);
}

juce::Component* CorvanMainSequencerPanel::getSubPage(SubPage page) {
    switch (page) {
    case kQuorbit: return &quorbitPage_;
    case kSequencer: return &sequencerPage_;
    case kKeyboard: return &keyboardPage_;
    default: return nullptr;
    }
}

void CorvanMainSequencerPanel::showSubPage(int index) {
    subPageIndex_ = index;
    // An index outside 0 to 2 hides every sub-page.
    for (int i = 0; i < kSubPageCount; ++i) getSubPage(static_cast<SubPage>(i))->setVisible(i == index);
}

void CorvanMainSequencerPanel::setVisible(bool shown) {
    for (int i = 0; i < kSubPageCount; ++i)
        getSubPage(static_cast<SubPage>(i))->setVisible(shown && i == subPageIndex_);
    MVPanel::setVisible(shown);
}

void CorvanMainSequencerPanel::buttonClicked(juce::Button* button) {
    // Any button other than the first two tabs counts as Keyboard.
    int index = kKeyboard;
    if (button == &tabs_[kQuorbit]) index = kQuorbit;
    if (button == &tabs_[kSequencer]) index = kSequencer;
    showSubPage(index);
    repaint();
}

void CorvanMainSequencerPanel::resized() {
    const auto tabs = tabBoundsFor(getHeight());
    for (size_t i = 0; i < kSubPageCount; ++i) {
        tabs_[i].setBounds(tabs[i]);
        // All three sub-pages share the bounds to the right of kPageX.
        getSubPage(static_cast<SubPage>(i))->setBounds(subPageRightOf(kPageX).within(getWidth(), getHeight()));
    }
}

void CorvanMainSequencerPanel::paint(juce::Graphics& g) {
    // The tab is chosen from the toggle states rather than from subPageIndex_, and defaults to
    // Keyboard when neither of the first two tabs is on.
    size_t chosen = kKeyboard;
    if (tabs_[kQuorbit].getToggleState()) chosen = kQuorbit;
    else if (tabs_[kSequencer].getToggleState()) chosen = kSequencer;
    const juce::Rectangle<float> tab = tabBoundsFor(getHeight())[chosen].toFloat();
    const float pageX = static_cast<float>(kPageX);
    g.setColour(CorvanLookAndFeel::getInstance()->greyColour.withAlpha(0.4f));
    // The tab's right corners are joined to the page edge at kPageX, inset by kFanInset at the top
    // and the bottom.
    g.drawLine(tab.getRight(), tab.getY(), pageX, static_cast<float>(kFanInset), 0.5f);
    g.drawLine(tab.getRight(), tab.getBottom(), pageX, static_cast<float>(getHeight() - kFanInset), 0.5f);
}

} // namespace corvex
