// The look of the editor's dialog windows and alerts: the library's own, except that a dialog's title shrinks
// until the whole of it fits beside the close button, and an alert's icon lies wholly inside its window (the
// library's is drawn partly off the top and left edges).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvex {

// Message thread only.
class MVDialogLookAndFeel : public juce::LookAndFeel_V4, private juce::DeletedAtShutdown {
public:
    // The title's font starts at this share of the title bar's height, as the library's does.
    static constexpr float kTitleShare = 0.65f;
    // Below this a title is too small to read: it is cut short instead.
    static constexpr float kSmallestTitle = 9.0f;
    // An alert keeps this column on its left for the icon; its text starts right of it.
    static constexpr int kAlertIconColumn = 80;
    static constexpr int kAlertIconMargin = 12;
    // The alert's title line: where the library starts the text.
    static constexpr int kAlertTextTop = 30;

    // Made on the first call, deleted when the GUI library shuts down.
    static MVDialogLookAndFeel* getInstance();
    ~MVDialogLookAndFeel() override;
    MVDialogLookAndFeel(const MVDialogLookAndFeel&) = delete;
    MVDialogLookAndFeel& operator=(const MVDialogLookAndFeel&) = delete;

    // The largest font, at most the bar's share and at least the smallest, in which the title is no wider than
    // the space.
    static juce::Font titleFont(const juce::String& title, int spaceWidth, int barHeight);
    // The icon's square in an alert of that size: in the icon column, level with the title, inside the border.
    static juce::Rectangle<int> alertIconArea(int alertWidth, int alertHeight);

    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;

private:
    MVDialogLookAndFeel() = default;

    static MVDialogLookAndFeel* instance;
};

} // namespace corvex
