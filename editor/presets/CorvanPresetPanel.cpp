/*
 * Shows the three levels of a patch (the patch itself, its Lower program and its Upper program),
 * each as a properties panel with a radio button above it and a browsing page to its right.
 * initialise must run before the panel is usable: until then, resized stops short and paint stops
 * early because patchProperties_ is null. Clicking a level's button shows its page, makes its
 * properties panel active and tells the manager which layer is shown. The manager's messages come
 * back through presetFilterChanged, which follows layer switches and the patch's "Whole" mode.
 * paint joins the shown level's properties panel to the page area with one rounded outline.
 */
#include "editor/presets/CorvanPresetPanel.h"

#include "presets/CorvanMultiFilterManager.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr int kButtonWidth = 80, kButtonHeight = 16;
constexpr int kFrameOffset = 8;
constexpr int kRadioGroup = 1;
constexpr float kCorner = 4.0f;
constexpr float kDimmed = 0.5f;

// The first point starts the subpath, each later point adds a line, and the path is closed back to
// the start.
juce::Path closedPath(std::initializer_list<juce::Point<int>> points) {
    juce::Path path;
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.startNewSubPath(p.toFloat());
        else
            path.lineTo(p.toFloat());
        first = false;
    }
    path.closeSubPath();
    return path;
}
} // namespace

// Splits the height left after 46 px into 30% upper and 70% lower bands. With a height of 246: a =
// 60 and b = 140, the patch panel is 52 high at y 26, the program panels start at y 104 and are
// 132 high, and the page area spans y 18 to 236. With a width of 800: the pages span x 420 to 780
// and the page area x 410 to 790.
CorvanPresetPanel::Layout CorvanPresetPanel::layoutFor(int width, int height) {
    const int a = (30 * (height - 46)) / 100;
    const int b = (70 * (height - 46)) / 100;
    Layout layout;
    layout.patchButton = {160, 10, kButtonWidth, kButtonHeight};
    layout.patchProperties = {10, 26, 380, a - 8};
    layout.lowerButton = {62, a + 28, kButtonWidth, kButtonHeight};
    layout.lowerProperties = {10, a + 44, 185, b - 8};
    layout.upperButton = {257, a + 28, kButtonWidth, kButtonHeight};
    layout.upperProperties = {205, a + 44, 185, b - 8};
    layout.pages = {420, 28, width - 440, a + b - 2};
    layout.pageArea = {410, 18, width - 420, a + b + 18};
    return layout;
}

CorvanPresetPanel::CorvanPresetPanel(MVGuiInterface* gui, ModalCalls& calls)
    : gui_(gui), calls_(calls), patchPage_(gui, calls), lowerPage_(gui, calls), upperPage_(gui, calls) {
    // The product look is set on the panel so children that ask for their window's look find it;
    // the destructor clears it.
    setLookAndFeel(CorvanLookAndFeel::getInstance());
}

CorvanPresetPanel::~CorvanPresetPanel() {
    // The panel stops listening before its members are destroyed, so no message arrives halfway
    // through teardown.
    if (patches_ != nullptr) patches_->removeListener(this);
    setLookAndFeel(nullptr);
}

void CorvanPresetPanel::initialise(CorvanMultiFilterManager* patches) {
    patches_ = patches;
    patchProperties_ = std::make_unique<CorvanMultiPropertiesPanel>(patches, calls_);
    lowerProperties_ = std::make_unique<CorvanProgramPropertiesPanel>(patches->getLowerPrograms(), calls_);
    upperProperties_ = std::make_unique<CorvanProgramPropertiesPanel>(patches->getUpperPrograms(), calls_);
    for (PresetPropertiesPanel* properties :
         std::initializer_list<PresetPropertiesPanel*>{patchProperties_.get(), lowerProperties_.get(),
                                                       upperProperties_.get()})
        addAndMakeVisible(*properties);
    // The messages that would fill them came before they listened.
    patchProperties_->refresh(patches->getCurrentPreset());
    lowerProperties_->refresh(patches->getLowerPrograms()->getCurrentPreset());
    upperProperties_->refresh(patches->getUpperPrograms()->getCurrentPreset());

    // All three buttons share one radio group, so exactly one level is down at a time.
    for (CvnLcdTextButton* button : {&patchButton_, &lowerButton_, &upperButton_}) {
        button->setButtonText(button->getName());
        button->addListener(this);
        button->setClickingTogglesState(true);
        button->setRadioGroupId(kRadioGroup);
        addAndMakeVisible(*button);
    }

    // The pages are added hidden; buttonClicked shows one at a time.
    for (juce::Component* page : pages()) addChildComponent(*page);
    // The earlier resizes stopped short while the panels did not exist, so this lays out the
    // buttons and panels now; it also sets upperPropertiesBounds_, which the click below reads.
    resized();
    // This click shows the patch page first, before the pages are initialised and before the panel
    // listens, so it sends the manager no layer change.
    patchButton_.triggerClick();
    patchPage_.initialise(patches);
    lowerPage_.initialise(patches->getLowerPrograms(), patches);
    upperPage_.initialise(patches->getUpperPrograms(), patches);
    patches->addListener(this);
    // The patch may be playing "Whole" since before the page existed.
    applyModeOf(patches->getCurrentPreset());
}

std::array<juce::Component*, 3> CorvanPresetPanel::pages() { return {&patchPage_, &lowerPage_, &upperPage_}; }

void CorvanPresetPanel::buttonClicked(juce::Button* button) {
    // The level turned off by the radio group reports a click too: only the one turned on switches.
    if (!button->getToggleState()) return;
    // Only one page is visible at a time: the previous one is hidden before the new one is shown.
    if (shownPage_ != nullptr) shownPage_->setVisible(false);
    auto activate = [this](PresetPropertiesPanel* active) {
        for (PresetPropertiesPanel* properties :
             std::initializer_list<PresetPropertiesPanel*>{patchProperties_.get(), lowerProperties_.get(),
                                                           upperProperties_.get()})
            properties->setActive(properties == active);
    };
    auto show = [this](juce::Component* page) {
        page->setVisible(true);
        shownPage_ = page;
    };
    if (button == &patchButton_) {
        show(&patchPage_);
        activate(patchProperties_.get());
        // Restores the full Upper bounds, undoing the trim the Lower branch applies.
        upperProperties_->setBounds(upperPropertiesBounds_);
    } else if (button == &lowerButton_) {
        show(&lowerPage_);
        // Lower is layer 1 and Upper is layer 0, matching presetFilterChanged, which maps a
        // non-zero value to the Lower button.
        if (patches_ != nullptr) patches_->setShownLayer(1);
        activate(lowerProperties_.get());
        // Room below the Upper panel for the outline that joins the Lower panel to its page.
        upperProperties_->setBounds(upperPropertiesBounds_.withTrimmedBottom(3 * kMargin));
    } else if (button == &upperButton_) {
        show(&upperPage_);
        if (patches_ != nullptr) patches_->setShownLayer(0);
        activate(upperProperties_.get());
        upperProperties_->setBounds(upperPropertiesBounds_);
    }
    repaint();
}

void CorvanPresetPanel::applyModeOf(const MorvanePreset* patch) {
    if (patch == nullptr) return;
    const juce::String mode = patch->getAttribute(CorvanMultiFilterManager::kModeKey);
    // An empty mode leaves the Lower layer as it was; any mode other than "Whole" enables it.
    if (mode.isNotEmpty()) setLowerLayerEnabled(mode != "Whole");
}

void CorvanPresetPanel::presetFilterChanged(int id, int value, int, void* pointer) {
    // The message's pointer carries the preset it concerns.
    auto* preset = static_cast<MorvanePreset*>(pointer);
    switch (id) {
    case MorvanePresetManager::kChanged:
        // Programs carry no mode: only a patch's message can change the Lower layer's use, and only the
        // current patch's. A notice about a patch left behind may arrive after the load that left it.
        if (patches_ != nullptr && preset == patches_->getCurrentPreset()) applyModeOf(preset);
        break;
    case MorvanePresetFilterManager::kCurrentPresetChanged:
        // Only a change of the current preset in the patch list carries a mode; program lists'
        // changes are ignored here.
        if (value == MorvanePresetFilterManager::kPatches) applyModeOf(preset);
        break;
    case MorvanePresetFilterManager::kShownLayer: {
        // Ignored before initialise and while the patch level is shown, so a layer switch made
        // elsewhere does not pull the user off the patch page.
        if (patchProperties_ == nullptr || patchButton_.getToggleState()) break;
        juce::Button* target = value != 0 ? &lowerButton_ : &upperButton_;
        // Already on: the switch came from this page, and clicking again would echo it.
        if (!target->getToggleState()) target->triggerClick();
        break;
    }
    default:
        break;
    }
}

void CorvanPresetPanel::setLowerLayerEnabled(bool enabled) {
    // Does nothing when the state is unchanged, which avoids needless repaints, and nothing before
    // initialise.
    if (lowerProperties_ == nullptr || lowerButton_.isEnabled() == enabled) return;
    lowerButton_.setEnabled(enabled);
    lowerProperties_->setEnabled(enabled);
    repaint();
}

void CorvanPresetPanel::resized() {
    const Layout layout = layoutFor(getWidth(), getHeight());
    // The page area and the Upper bounds are stored even before initialise, because paint and
    // buttonClicked read them.
    pageArea_ = layout.pageArea;
    upperPropertiesBounds_ = layout.upperProperties;
    if (patchProperties_ == nullptr) return;
    patchButton_.setBounds(layout.patchButton);
    lowerButton_.setBounds(layout.lowerButton);
    upperButton_.setBounds(layout.upperButton);
    patchProperties_->setBounds(layout.patchProperties);
    lowerProperties_->setBounds(layout.lowerProperties);
    upperProperties_->setBounds(layout.upperProperties);
    for (juce::Component* page : pages()) page->setBounds(layout.pages);
}

void CorvanPresetPanel::paintLevel(juce::Graphics& g, const PresetPropertiesPanel& properties,
                                   const juce::Component& page, bool lower) {
    const CorvanLookAndFeel& look = *CorvanLookAndFeel::getInstance();
    const int x = properties.getX(), y = properties.getY(), w = properties.getWidth(), h = properties.getHeight();
    const juce::Rectangle<int> r = pageArea_;
    // The frame's top sits 7 px above the properties panel, with room for the button line above
    // it.
    const int top = y - (kFrameOffset - 1);
    if (&page == shownPage_) {
        juce::Path outline;
        // Patch outline: it runs along the panel's top, leaves its right edge through a band from
        // y + 3 to y + 23 into the page area 10 px inside its left edge, and goes round a page
        // part as tall as the page area but measured from the frame's top.
        if (&properties == patchProperties_.get()) {
            outline = closedPath({{x, top}, {x + w - 1, top}, {x + w - 1, y + 3}, {r.getX() + 10, y + 3},
                                  {r.getX() + 10, top}, {r.getRight(), top}, {r.getRight(), top + r.getHeight()},
                                  {r.getX() + 10, top + r.getHeight()}, {r.getX() + 10, y + 23}, {x + w - 1, y + 23},
                                  {x + w - 1, y + h}, {x, y + h}});
        } else if (lower) {
            // Lower sits low on the page, so its joining band runs near its bottom, from y + h −
            // 20 to y + h − 5. In the layout example that is y 216 to 231, inside the page area,
            // which ends at 236.
            outline = closedPath({{x, top}, {x + w - 1, top}, {x + w - 1, y + h - 20}, {r.getX() + 10, y + h - 20},
                                  {r.getX() + 10, r.getY()}, {r.getRight(), r.getY()}, {r.getRight(), r.getBottom()},
                                  {r.getX() + 10, r.getBottom()}, {r.getX() + 10, y + h - 5}, {x + w - 1, y + h - 5},
                                  {x + w - 1, y + h}, {x, y + h}});
        } else {
            // Upper joins through the same top band as the patch, but its page part uses the page
            // area's own top and bottom.
            outline = closedPath({{x, top}, {x + w - 1, top}, {x + w - 1, y + 3}, {r.getX() + 10, y + 3},
                                  {r.getX() + 10, r.getY()}, {r.getRight(), r.getY()}, {r.getRight(), r.getBottom()},
                                  {r.getX() + 10, r.getBottom()}, {r.getX() + 10, y + 23}, {x + w - 1, y + 23},
                                  {x + w - 1, y + h}, {x, y + h}});
        }
        // Rounding the finished path rounds every joint alike, including the corners where the
        // band meets the page.
        outline = outline.createPathWithRoundedCorners(kCorner);
        g.setColour(look.darkColour.withAlpha(0.2f));
        g.fillPath(outline);
        g.setColour(look.greyColour);
        g.strokePath(outline, juce::PathStrokeType(1.0f));
        return;
    }
    // Levels not shown get a plain filled box instead; Lower's box is drawn at half alpha while
    // its button is disabled.
    const float alpha = lower && !lowerButton_.isEnabled() ? kDimmed : 1.0f;
    const auto f = [](int v) { return static_cast<float>(v); };
    // The patch level alone gets an extra dark frame, shifted 2 px right, under its box.
    if (&properties == patchProperties_.get()) {
        g.setColour(look.darkColour);
        g.drawRoundedRectangle(f(x + 2), f(top), f(w - 3), f(h + 5), kCorner, 1.0f);
    }
    g.setColour(look.darkColour.withMultipliedAlpha(alpha));
    g.fillRoundedRectangle(f(x), f(top), f(w - 1), f(h + 7), kCorner);
    g.setColour(look.greyColour.withMultipliedAlpha(alpha));
    g.drawRoundedRectangle(f(x + 1), f(y - 6), f(w - 3), f(h + 5), kCorner, 1.0f);
}

void CorvanPresetPanel::paint(juce::Graphics& g) {
    // The base panel paints first, so the frames are drawn over its background.
    MVPanel::paint(g);
    if (patchProperties_ == nullptr) return;
    paintLevel(g, *patchProperties_, patchPage_, false);
    paintLevel(g, *lowerProperties_, lowerPage_, true);
    paintLevel(g, *upperProperties_, upperPage_, false);
    const CorvanLookAndFeel& look = *CorvanLookAndFeel::getInstance();
    const float lowerAlpha = lowerButton_.isEnabled() ? 1.0f : kDimmed;
    for (const PresetPropertiesPanel* properties :
         std::initializer_list<const PresetPropertiesPanel*>{lowerProperties_.get(), upperProperties_.get()}) {
        // Draws a 3 px vertical stub, centred on each program panel, from 26 px to 15 px above its
        // top, linking it to its button; Lower's stub dims with its button.
        const float cx = static_cast<float>(properties->getX() + properties->getWidth() / 2);
        const float y = static_cast<float>(properties->getY());
        g.setColour(look.greyColour.withMultipliedAlpha(properties == lowerProperties_.get() ? lowerAlpha : 1.0f));
        g.drawLine(cx, y - 15.0f, cx, y - 26.0f, 3.0f);
    }
}

} // namespace corvex
