/*
 * Builds the sequencer's first column from one table of rows. Each row makes a label, combo box,
 * knob, switch, or play or stop button tied to a parameter, and also places it on one of seven
 * lines whose y values follow the panel's height. Play and stop send the sequencer trigger
 * parameter. The sync parameter is read once at construction and afterwards heard through a
 * binding; it enables or disables the rate label and knob. Children are kept in the table's order,
 * so a position in children_ is also a position in kRows.
 */
#include "editor/sequencer/CorvanSequencerFirstPanel.h"

#include <array>

#include "editor/sequencer/SequencerGraphMaths.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"
#include "widgets/CvnLcdButton.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnLcdKnob.h"
#include "widgets/CvnLcdToolBarPlayButton.h"
#include "widgets/CvnLcdToolBarStopButton.h"

namespace corvex {

namespace {
namespace P = ParameterIndex;

enum class Kind { Label, Combo, Knob, Switch, Play, Stop };
// The panel's lines, from top to bottom; their heights follow the panel's (firstPanelLines).
enum Line { kTop, kPlay, kSync, kMode, kSmooth, kAccentGroup, kAccent, kLineCount };

// One child of the panel: what to build, its component name, its label text, its parameter index
// (kNone when it has none), its x, the line whose y it takes, and its size.
struct Row {
    Kind kind;
    const char* name;
    const char* text;
    int index;
    int x;
    Line line;
    int width; // 0 or less: the panel's width plus it
    int height;
};

constexpr int kNone = -1;
// The accent's frame, drawn round its line, as wide as the panel less its left margin on both sides.
constexpr int kAccentGroupX = 15;
constexpr int kAccentGroupHeight = 31;
// Order matters: children_ is filled in this order, and resized and getWidgetFor find a child's
// row by its position. The constructor uses the Play and Stop buttons, and there is one row of
// each.
constexpr Row kRows[] = {
    {Kind::Label, "Start Label", "Start/Stop:", kNone, 15, kTop, 50, 14},
    {Kind::Combo, "Start Mode Combo", nullptr, P::kSequencerStartMode, 65, kTop, -80, 14},
    {Kind::Play, "Play", nullptr, kNone, 15, kPlay, 18, 18},
    {Kind::Stop, "Stop", nullptr, kNone, 48, kPlay, 18, 18},
    {Kind::Label, "Mode Label", "Mode:", kNone, 15, kMode, 50, 14},
    {Kind::Combo, "Start Mode Combo", nullptr, P::kSequencerMode, 65, kMode, -80, 14},
    {Kind::Label, "Rate Label", "Rate:", kNone, 81, kPlay, 40, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerRate, 121, kPlay, 19, 19},
    {Kind::Switch, "Sync.", nullptr, P::kSequencerSync, 15, kSync, 50, 14},
    {Kind::Label, "Q Label", "Q:", kNone, 80, kSync, 40, 14},
    {Kind::Combo, "Start Mode Combo", nullptr, P::kSequencerQuantize, 120, kSync, 40, 14},
    {Kind::Label, "Accent Attack Label", "A:", kNone, 22, kAccent, 18, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerAccentAttack, 40, kAccent, 19, 19},
    {Kind::Label, "Accent Decay Label", "D:", kNone, 66, kAccent, 18, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerAccentDecay, 84, kAccent, 19, 19},
    {Kind::Label, "Accent Level Label", "Level:", kNone, 110, kAccent, 36, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerAccentLevel, 146, kAccent, 19, 19},
    {Kind::Label, "Smooth Label", "Smooth:", kNone, 15, kSmooth, 50, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerSmooth, 65, kSmooth, 19, 19},
    {Kind::Label, "Swing Label", "Swing:", kNone, 99, kSmooth, 50, 14},
    {Kind::Knob, nullptr, nullptr, P::kSequencerSwing, 149, kSmooth, 19, 19},
};

struct ComboItem {
    const char* text;
    int id;
};
constexpr ComboItem kStartModes[] = {{"Free Running", 1}, {"Note On/Note Off", 2}, {"MIDI Start/Stop", 3}};
// Step 0 of the mode row has no item: the box then shows nothing.
constexpr ComboItem kModes[] = {{"Forward", 2}, {"Backward", 3}, {"Back and forth", 4}, {"Random", 5}};
// An item's id less one is the number of sequencer steps per whole note.
constexpr ComboItem kQuantisations[] = {{"1/2", 3},   {"1/4", 5},    {"1/4T", 7},   {"1/8", 9},
                                        {"1/8T", 13}, {"1/16", 17},  {"1/16T", 25}, {"1/32", 33},
                                        {"1/32T", 49}, {"1/64", 65}, {"1/128", 129}};
// Each equals the largest item id in the list it goes with.
constexpr int kModeSteps = 5;
constexpr int kQuantiseSteps = 129;

std::unique_ptr<CvnLcdComboBox> makeCombo(const Row& row, MVGuiInterface* gui) {
    auto combo = std::make_unique<CvnLcdComboBox>(row.name, gui, row.index);
    const auto add = [&](const auto& items, int steps) {
        for (const ComboItem& item : items) combo->addItem(item.text, item.id);
        combo->setUp(steps);
    };
    // Each combo parameter has its own list; a combo row with any other index gets an empty box.
    if (row.index == P::kSequencerStartMode) add(kStartModes, -1);
    if (row.index == P::kSequencerMode) add(kModes, kModeSteps);
    if (row.index == P::kSequencerQuantize) {
        add(kQuantisations, kQuantiseSteps);
        combo->setJustificationType(juce::Justification::centred);
    }
    return combo;
}

std::unique_ptr<juce::Component> makeChild(const Row& row, MVGuiInterface* gui) {
    switch (row.kind) {
    case Kind::Label: {
        auto label = std::make_unique<juce::Label>(row.name, row.text);
        label->setFont(juce::Font(static_cast<float>(CorvanLookAndFeel::getInstance()->getDefaultFontHeight())));
        label->setJustificationType(juce::Justification::centred);
        return label;
    }
    case Kind::Combo: return makeCombo(row, gui);
    case Kind::Knob: return std::make_unique<CvnLcdKnob>(gui, row.index);
    case Kind::Switch: return std::make_unique<CvnLcdButton>(row.name, gui, row.index);
    case Kind::Play: return std::make_unique<CvnLcdToolBarPlayButton>(row.name, gui);
    case Kind::Stop: return std::make_unique<CvnLcdToolBarStopButton>(row.name, gui);
    }
    return nullptr;
}

// The y of each line for a panel of height h: the gaps share what the fixed rows leave.
std::array<int, kLineCount> firstPanelLines(int h) {
    std::array<int, kLineCount> y{};
    // 105 is the sum of the fixed heights 14 + 18 + 14 + 14 + 14 + 31 (top row, play row, sync,
    // mode, smooth, accent frame), and 5.5 counts the gaps: a full one above the top, a half after
    // it, and four more. For h = 160, g = 10, which gives the tops 10, 29, 57, 81, 105, 129 and
    // 139, and the frame ends at 160.
    const int g = static_cast<int>((h - 105) / 5.5);
    y[kTop] = g;
    y[kPlay] = g + 14 + g / 2;
    y[kSync] = y[kPlay] + g + 18;
    y[kMode] = y[kSync] + g + 14;
    y[kSmooth] = y[kMode] + g + 14;
    y[kAccentGroup] = y[kSmooth] + g + 14;
    // The accent labels and knobs sit 10 below the top of the accent frame.
    y[kAccent] = y[kAccentGroup] + 10;
    return y;
}
} // namespace

CorvanSequencerFirstPanel::CorvanSequencerFirstPanel(MVGuiInterface* gui) : gui_(gui), syncBinding_(gui, this) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    for (const Row& row : kRows) {
        children_.push_back(makeChild(row, gui_));
        juce::Component* child = children_.back().get();
        addAndMakeVisible(child);
        // play_, stop_, rateLabel_ and rateKnob_ point into children_, which owns the components
        // for the panel's life.
        if (row.kind == Kind::Play) play_ = dynamic_cast<juce::Button*>(child);
        if (row.kind == Kind::Stop) stop_ = dynamic_cast<juce::Button*>(child);
        // The rate label has no parameter index, so it is found by its name.
        if (row.kind == Kind::Label && juce::String(row.name) == "Rate Label") rateLabel_ = child;
        if (row.index == P::kSequencerRate) rateKnob_ = child;
    }
    // Both pointers are set by now, because the table holds one Play row and one Stop row.
    play_->addListener(this);
    stop_->addListener(this);
    // A page made while sync is on must not offer the rate until the next echo says so.
    applySync(gui_->getParameter(P::kSequencerSync));
    // Bound after the first applySync; later sync changes arrive through parameterChanged.
    syncBinding_.bind(P::kSequencerSync);
}

CorvanSequencerFirstPanel::~CorvanSequencerFirstPanel() {
    // Unbinding first keeps sync echoes from reaching the rate widgets during teardown. children_
    // is a member and still owns the buttons while their listeners are removed.
    syncBinding_.unbind();
    play_->removeListener(this);
    stop_->removeListener(this);
    setLookAndFeel(nullptr);
}

// Returns the first child, in table order, whose row has this parameter index, or nullptr if there
// is none; rows without a parameter carry kNone, which is -1.
juce::Component* CorvanSequencerFirstPanel::getWidgetFor(int index) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (kRows[i].index == index) return children_[i].get();
    return nullptr;
}

void CorvanSequencerFirstPanel::buttonClicked(juce::Button* button) {
    // Play sends 1 and stop sends 0 to the sequencer trigger parameter as a new value.
    if (button == play_ || button == stop_)
        gui_->notifyParameterEdit(MVGuiInterface::kNewValue, P::kSequencerTrigger, button == play_ ? 1.0f : 0.0f);
}

void CorvanSequencerFirstPanel::parameterChanged(int index, float value) {
    if (index == P::kSequencerSync) applySync(value);
}

void CorvanSequencerFirstPanel::applySync(float value) {
    // A marked sync value disables the rate label and knob; an unmarked one enables them.
    const bool free = !seqgraph::isMarked(value);
    rateLabel_->setEnabled(free);
    rateKnob_->setEnabled(free);
}

void CorvanSequencerFirstPanel::resized() {
    const int w = getWidth();
    const std::array<int, kLineCount> lines = firstPanelLines(getHeight());
    for (size_t i = 0; i < children_.size(); ++i) {
        const Row& row = kRows[i];
        // A width of 0 or less is added to the panel's width. With w = 200, the -80 combos are 120
        // wide, from x = 65 to 185.
        children_[i]->setBounds(row.x, lines[static_cast<size_t>(row.line)], row.width > 0 ? row.width : w + row.width,
                                row.height);
    }
    // Kept for paint; w = 200 gives a frame 170 wide starting at x = 15.
    accentGroup_ = {kAccentGroupX, lines[kAccentGroup], w - 2 * kAccentGroupX, kAccentGroupHeight};
}

// Only the accent frame is drawn here; the children paint themselves.
void CorvanSequencerFirstPanel::paint(juce::Graphics& g) {
    CorvanLookAndFeel& look = *CorvanLookAndFeel::getInstance();
    g.setColour(look.greyColour);
    look.drawGroupOutline(g, "Accent", accentGroup_.getX(), accentGroup_.getY(), accentGroup_.getWidth(),
                          accentGroup_.getHeight(), 1.0f, 11);
}

} // namespace corvex
