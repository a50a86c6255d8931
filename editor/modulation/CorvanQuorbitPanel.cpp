// The X/Y modulation page.
#include "editor/modulation/CorvanQuorbitPanel.h"

#include "editor/LfoShapeItems.h"
#include "editor/modulation/QuorbitTrails.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
namespace P = ParameterIndex;

// One title per LFO group, indexed like lfos_ and groups_; the array must hold exactly kLfos
// entries.
const char* const kGroupTitles[] = {"Lfo 1", "Lfo 2", "Axe Rotation"};
// The connectors are drawn faint and thin so they do not compete with the group frames.
constexpr float kConnectorAlpha = 0.4f;
constexpr float kConnectorThickness = 0.5f;
constexpr int kOutlineInset = 3;

// A label that names the widget beside it.
juce::Label& styled(juce::Label& label) {
    label.setFont(juce::Font(static_cast<float>(CorvanLookAndFeel::kFontHeight)));
    label.setJustificationType(juce::Justification::centred);
    return label;
}

// Builds an open polyline through count points; count must be at least 1, because corners[0] is
// always read. Three corners, for example, give two joined segments.
juce::Path connector(const juce::Point<int>* corners, size_t count) {
    juce::Path path;
    path.startNewSubPath(corners[0].toFloat());
    for (size_t i = 1; i < count; ++i) path.lineTo(corners[i].toFloat());
    return path;
}
} // namespace

// LFO i edits kQuorbitShape + i and kQuorbitRate + i, so each set of three LFO parameters must be
// consecutive.
CorvanQuorbitPanel::Lfo::Lfo(MVGuiInterface* gui, int i)
    : shapeLabel("Shape label " + juce::String(i), "Shape"),
      shape("Lfo Shape Combo " + juce::String(i), gui, P::kQuorbitShape + i),
      rateLabel("Rate label " + juce::String(i), "Rate"), rate(gui, P::kQuorbitRate + i) {
    addLfoShapeItems(shape);
    shape.setUp(-1);
}

CorvanQuorbitPanel::CorvanQuorbitPanel(MVGuiInterface* gui)
    : freeRun_("Free Run", gui, P::kQuorbitFreeRun), sync_("Sync.", gui, P::kQuorbitSync),
      lfos_{{{gui, 0}, {gui, 1}, {gui, 2}}}, angleLabel_("Angle label", "Angle"), angle_(gui, P::kQuorbitAngle),
      screen_(gui), xOutput_(gui, "X Output", P::kQuorbitXDestination, P::kQuorbitXAmount, -1, -1),
      yOutput_(gui, "Y Output", P::kQuorbitYDestination, P::kQuorbitYAmount, -1, -1) {
    addAndMakeVisible(freeRun_);
    addAndMakeVisible(sync_);
    // styled returns the same label it receives, so each label gets its font and centring as it is
    // added.
    for (Lfo& lfo : lfos_)
        for (juce::Component* c : std::initializer_list<juce::Component*>{&styled(lfo.shapeLabel), &lfo.shape,
                                                                          &styled(lfo.rateLabel), &lfo.rate})
            addAndMakeVisible(c);
    // Only the titles are set here; resized fills in the group bounds, and paint reads both.
    for (size_t j = 0; j < kLfos; ++j) groups_[j].title = kGroupTitles[j];
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&styled(angleLabel_), &angle_, &screen_, &xOutput_, &yOutput_})
        addAndMakeVisible(c);
}

CorvanQuorbitPanel::~CorvanQuorbitPanel() = default;

void CorvanQuorbitPanel::setVisible(bool shouldBeVisible) {
    // JUCE does not call a child's setVisible when its parent is hidden, so the screen has to be
    // told directly.
    screen_.setVisible(shouldBeVisible);
    MVPanel::setVisible(shouldBeVisible);
}

void CorvanQuorbitPanel::resized() {
    // Every place comes from quorbit::pageLayout; the group rectangles are kept only so paint can
    // frame them.
    const quorbit::PagePlaces p = quorbit::pageLayout(getWidth(), getHeight());
    freeRun_.setBounds(p.freeRun);
    sync_.setBounds(p.sync);
    for (size_t j = 0; j < kLfos; ++j) {
        groups_[j].bounds = p.groups[j];
        lfos_[j].shapeLabel.setBounds(p.lfos[j].shapeLabel);
        lfos_[j].shape.setBounds(p.lfos[j].shape);
        lfos_[j].rateLabel.setBounds(p.lfos[j].rateLabel);
        lfos_[j].rate.setBounds(p.lfos[j].rate);
    }
    angleLabel_.setBounds(p.angleLabel);
    angle_.setBounds(p.angle);
    screen_.setBounds(p.screen);
    yOutput_.setBounds(p.yOutput);
    xOutput_.setBounds(p.xOutput);
    // The connector paths depend on the layout's corner points, so they are rebuilt on every
    // resize rather than once at construction.
    toYOutput_ = connector(p.toYOutput.data(), p.toYOutput.size());
    toXOutput_ = connector(p.toXOutput.data(), p.toXOutput.size());
}

void CorvanQuorbitPanel::paint(juce::Graphics& g) {
    auto* lnf = CorvanLookAndFeel::getInstance();
    const juce::Colour grey(CorvanLookAndFeel::kGrey);
    g.setColour(grey);
    lnf->drawGroupOutline(g, "Quorbit", kOutlineInset, kOutlineInset, getWidth() - 2 * kOutlineInset,
                          getHeight() - 2 * kOutlineInset, 1.0f, CorvanLookAndFeel::kFontHeight);
    for (const Group& group : groups_) {
        const juce::Rectangle<int>& b = group.bounds;
        // Each group frame is inset 3 px at the sides, 5 px at the top and 3 px at the bottom. For
        // a group at x 10, y 20, 100 wide and 60 high, the frame is drawn at x 13, y 25, 94 wide
        // and 52 high.
        lnf->drawGroupOutline(g, group.title, b.getX() + 3, b.getY() + 5, b.getWidth() - 6, b.getHeight() - 8, 1.0f,
                              CorvanLookAndFeel::kFontHeight);
    }
    // The connectors are stroked last, at 40% of the grey, on top of the frames.
    g.setColour(grey.withAlpha(kConnectorAlpha));
    const juce::PathStrokeType stroke(kConnectorThickness);
    g.strokePath(toYOutput_, stroke);
    g.strokePath(toXOutput_, stroke);
}

} // namespace corvex
