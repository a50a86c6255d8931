/*
 * Builds the about box from the picture, the credits, a close button and two popup switches. Each
 * button is tagged with an id under kIdProperty, so a single buttonClicked can tell the three
 * apart. The switches start from stored string settings, which count as on when absent. Each click
 * on a switch flips it and writes kYes or kNo back. Close does not hide the panel itself; it
 * reports kAboutShown as 0 through the GUI interface.
 */
#include "editor/lcd/CorvanAboutPanel.h"

#include <utility>

#include "CorvexArtwork.h"
#include "editor/lcd/LcdArtSizes.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"
#include "widgets/MVFilmStrip.h"

namespace corvex {

namespace {

constexpr const char* kIdProperty = "morvane_id";
constexpr float kPanelAlpha = 0.9f;

// Which preference each switch shows.
const char* settingOf(int id) {
    // Any id other than kPopupOnOverId maps to the on-click setting, so only the two switch ids
    // should be passed.
    return id == CorvanAboutPanel::kPopupOnOverId ? guisettings::kShowPopupOnOver : guisettings::kShowPopupOnClick;
}

} // namespace

CorvanAboutPanel::CorvanAboutPanel(MVGuiInterface* gui, MVMillisecondClock clock)
    : gui_(gui), credits_(std::move(clock)) {
    picture_ = loadWidgetImage(CorvexArtwork::about_png, CorvexArtwork::about_pngSize);
    setSize(lcdart::kAbout.width, lcdart::kAbout.height);

    credits_.setBounds(lcdart::kCredits.x, lcdart::kCredits.y, lcdart::kCredits.width, lcdart::kCredits.height);
    // Added hidden; setVisible shows the credits together with the panel.
    addChildComponent(credits_);

    const juce::Colour grey = CorvanLookAndFeel::getInstance()->greyColour;
    const juce::Image cross = loadWidgetImage(CorvexArtwork::close_button_png, CorvexArtwork::close_button_pngSize);
    // The same cross image serves the normal, over and down states, tinted grey, then 0.2
    // brighter, then 0.4 brighter.
    closeButton_.setImages(true, false, true, cross, 1.0f, grey, cross, 1.0f, grey.brighter(0.2f), cross, 1.0f,
                            grey.brighter(0.4f));
    closeButton_.getProperties().set(kIdProperty, kCloseId);
    // The button is right-aligned: its left edge is kCloseRight minus its width, which setImages
    // has just sized from the image.
    closeButton_.setTopLeftPosition(lcdart::kCloseRight - closeButton_.getWidth(), lcdart::kCloseTop);

    popupOnOverButton_.getProperties().set(kIdProperty, kPopupOnOverId);
    popupOnOverButton_.setTopLeftPosition(lcdart::kPopupOnOverToggle.x, lcdart::kPopupOnOverToggle.y);
    popupOnClickButton_.getProperties().set(kIdProperty, kPopupOnClickId);
    popupOnClickButton_.setTopLeftPosition(lcdart::kPopupOnClickToggle.x, lcdart::kPopupOnClickToggle.y);

    for (CImageButton* toggle : {&popupOnOverButton_, &popupOnClickButton_}) {
        toggle->setImages(CorvexArtwork::about_toggle_off_png, CorvexArtwork::about_toggle_off_pngSize,
                          CorvexArtwork::about_toggle_on_png, CorvexArtwork::about_toggle_on_pngSize);
        const int id = toggle->getProperties()[kIdProperty];
        // Only text exactly equal to kYes turns a switch on. Setting the state without
        // notification keeps buttonClicked from writing the setting back.
        toggle->setToggleState(gui_->getStringSetting(settingOf(id), guisettings::kYes) == guisettings::kYes,
                               juce::dontSendNotification);
    }
    // Listeners are added only after the toggle states are set. The destructor removes all three.
    for (juce::Button* button : std::initializer_list<juce::Button*>{&closeButton_, &popupOnOverButton_,
                                                                     &popupOnClickButton_}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
}

CorvanAboutPanel::~CorvanAboutPanel() {
    closeButton_.removeListener(this);
    popupOnOverButton_.removeListener(this);
    popupOnClickButton_.removeListener(this);
}

void CorvanAboutPanel::setVisible(bool shown) {
    MVPanel::setVisible(shown);
    credits_.setVisible(shown);
}

void CorvanAboutPanel::paint(juce::Graphics& g) {
    CorvanLookAndFeel& lf = *CorvanLookAndFeel::getInstance();
    g.fillAll(lf.darkColour.withAlpha(kPanelAlpha));
    // Without a valid picture, only the dark fill is drawn.
    if (!picture_.isValid()) return;
    g.setColour(lf.greyColour);
    // The final true fills the image's alpha with the current colour, so the picture shows in grey
    // rather than in its own colours.
    g.drawImage(picture_, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
}

void CorvanAboutPanel::buttonClicked(juce::Button* button) {
    // A button carrying no id is handled as the close button.
    const int id = button->getProperties().getWithDefault(kIdProperty, kCloseId);
    if (id == kCloseId) {
        gui_->notifyParameterEdit(MVGuiInterface::kNewValue, ParameterIndex::kAboutShown, 0.0f);
    } else if (id == kPopupOnOverId || id == kPopupOnClickId) {
        // The new state comes from the current one, and both the switch and its stored setting are
        // set from it, so they change together.
        const bool on = !button->getToggleState();
        gui_->setStringSetting(settingOf(id), on ? guisettings::kYes : guisettings::kNo);
        button->setToggleState(on, juce::dontSendNotification);
    }
}

} // namespace corvex
