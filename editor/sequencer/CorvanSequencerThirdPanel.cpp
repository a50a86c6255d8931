/*
 * Lays out the sequencer's middle column: five tool buttons down the left, the step graph, and
 * under the graph three rows of per-step check boxes (link, glide and accent), each row with its
 * label. Tool buttons set the graph's tool, or randomise or clear its steps. Link and accent
 * boxes, and their bound parameters, pass marks on to the graph; glide boxes are not passed on.
 * The retrigger parameter enables or hides the link row, and the quantise parameter chooses which
 * step lines are drawn stronger. paint draws from the step width and offsets that resized stores.
 */
#include "editor/sequencer/CorvanSequencerThirdPanel.h"

#include <iterator>
#include <utility>

#include "instrument/params/ParameterIndex.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
namespace P = ParameterIndex;
using seqgraph::kSteps;

// Pen, line and eraser share this group, so clicking one releases the others.
constexpr int kToolRadioGroup = 1;
// Each check box is 9 by 9, centred in its step's width.
constexpr int kBoxSize = 9;
constexpr int kRowSpacing = 14;
// The check rows fill the room under the graph, their boxes from 4 below its foot; a row's label sits 2 above
// its boxes and ends just right of the tools' column (whose width it is placed from).
constexpr int kChecksHeight = 44;
constexpr int kBoxTop = 4;
const juce::Rectangle<int> kCheckLabel{-25, -2, 40, 14};
constexpr int kGraphGap = 4;

// The tools down the left, squares as wide as the column: pen, line and eraser from the top, random and clear
// from the bottom, a number of squares and a fixed offset from their edge; all five and the gaps between them
// take the height.
struct ToolPlace {
    int squares, offset;
    bool fromBottom;
};
constexpr ToolPlace kToolPlaces[] = {{0, 10, false}, {1, 12, false}, {2, 14, false}, {2, 46, true}, {1, 44, true}};
// 10 + 2 + 2 + 4 + 2 + 44: the top margin, the four gaps between the five squares, and the check
// rows' room below them.
constexpr int kToolsFixedHeight = 64;

struct CheckRow {
    const char* labelName;
    const char* labelText;
    const char* boxLetter;
    int firstIndex;
};
// The constructor builds boxes_ and labels_ in this order.
constexpr CheckRow kCheckRows[CorvanSequencerThirdPanel::kRowCount] = {
    {"Link Label", "Link", "L", P::kSequencerFirstLink},
    {"Glide Label", "Glide", "G", P::kSequencerFirstGlide},
    {"Accent Label", "Accent", "A", P::kSequencerFirstAccent},
};

bool isIn(int index, int first) { return index >= first && index < first + kSteps; }

using BoxRow = std::array<CvnSmallLcdCheckBox, kSteps>;
template <size_t... I>
BoxRow makeBoxRow(MVGuiInterface* gui, const CheckRow& row, std::index_sequence<I...>) {
    return {{CvnSmallLcdCheckBox(gui, row.firstIndex + int(I), row.boxLetter + juce::String(int(I)))...}};
}
BoxRow makeBoxRow(MVGuiInterface* gui, const CheckRow& row) {
    return makeBoxRow(gui, row, std::make_index_sequence<kSteps>{});
}
} // namespace

CorvanSequencerThirdPanel::CorvanSequencerThirdPanel(MVGuiInterface* gui)
    : gui_(gui),
      graph_(gui),
      boxes_{{makeBoxRow(gui, kCheckRows[kLinkRow]), makeBoxRow(gui, kCheckRows[kGlideRow]),
              makeBoxRow(gui, kCheckRows[kAccentRow])}},
      pen_("Pen Tool", gui),
      line_("Line Tool", gui),
      eraser_("Eraser Tool", gui),
      random_("Random Sequence", gui),
      clear_("Clear Sequence", gui),
      bindings_(gui, this) {
    setLookAndFeel(CorvanLookAndFeel::getInstance());
    addAndMakeVisible(graph_);
    const juce::Font font(static_cast<float>(CorvanLookAndFeel::getInstance()->getDefaultFontHeight()));
    for (int row = 0; row < kRowCount; ++row) {
        juce::Label& label = labels_[static_cast<size_t>(row)];
        label.setName(kCheckRows[row].labelName);
        label.setText(kCheckRows[row].labelText, juce::dontSendNotification);
        label.setFont(font);
        label.setJustificationType(juce::Justification::centredRight);
        addAndMakeVisible(label);
    }
    for (int i = 0; i < kSteps; ++i) {
        for (int row = 0; row < kRowCount; ++row) {
            CvnSmallLcdCheckBox& box = boxes_[static_cast<size_t>(row)][static_cast<size_t>(i)];
            // Every box reports to buttonClicked, which acts only on link and accent boxes.
            box.addListener(this);
            addAndMakeVisible(box);
        }
    }
    // The three drawing tools toggle within one radio group; random and clear stay plain buttons.
    for (juce::Button* tool : {static_cast<juce::Button*>(&pen_), static_cast<juce::Button*>(&line_),
                               static_cast<juce::Button*>(&eraser_)}) {
        tool->setClickingTogglesState(true);
        tool->setRadioGroupId(kToolRadioGroup);
    }
    // Pen starts down without a notification, matching the graph's own starting tool.
    pen_.setToggleState(true, juce::dontSendNotification);
    for (juce::Button* tool : {static_cast<juce::Button*>(&pen_), static_cast<juce::Button*>(&line_),
                               static_cast<juce::Button*>(&eraser_), static_cast<juce::Button*>(&random_),
                               static_cast<juce::Button*>(&clear_)}) {
        tool->addListener(this);
        addAndMakeVisible(tool);
    }

    // The link row starts disabled. The current retrigger value then decides, through the same
    // path that later changes take.
    labels_[kLinkRow].setEnabled(false);
    for (CvnSmallLcdCheckBox& box : boxes_[kLinkRow]) box.setEnabled(false);
    parameterChanged(P::kSequencerRetrigger, gui_->getParameter(P::kSequencerRetrigger));
    quantisationBeat_ = seqgraph::quantisationBeat(gui_->getParameter(P::kSequencerQuantize));
    bindings_.bind(P::kSequencerRetrigger);
    bindings_.bind(P::kSequencerQuantize);
    // The graph's marks follow what the layer holds when a preset loads or the shown layer changes, not only
    // what is clicked here.
    bindings_.bindRange(P::kSequencerFirstLink, kSteps);
    bindings_.bindRange(P::kSequencerFirstAccent, kSteps);
}

CorvanSequencerThirdPanel::~CorvanSequencerThirdPanel() {
    // Bindings go first, so no echo reaches the boxes while their listeners are removed. The boxes
    // and tools are members and still exist here.
    bindings_.unbindAll();
    for (BoxRow& row : boxes_)
        for (CvnSmallLcdCheckBox& box : row) box.removeListener(this);
    for (juce::Button* tool : {static_cast<juce::Button*>(&pen_), static_cast<juce::Button*>(&line_),
                               static_cast<juce::Button*>(&eraser_), static_cast<juce::Button*>(&random_),
                               static_cast<juce::Button*>(&clear_)})
        tool->removeListener(this);
    setLookAndFeel(nullptr);
}

void CorvanSequencerThirdPanel::setVisible(bool shouldBeVisible) {
    // The graph's own visible flag follows the panel's, so while hidden it skips repainting the
    // ticking play step.
    graph_.setVisible(shouldBeVisible);
    MVPanel::setVisible(shouldBeVisible);
}

void CorvanSequencerThirdPanel::buttonClicked(juce::Button* button) {
    // Tool and action buttons go straight to the graph; after them the box rows are searched.
    if (button == &random_) return graph_.randomiseSteps();
    if (button == &clear_) return graph_.clearSteps();
    if (button == &pen_) return graph_.setTool(SequencerTool::Pen);
    if (button == &line_) return graph_.setTool(SequencerTool::Line);
    if (button == &eraser_) return graph_.setTool(SequencerTool::Eraser);
    // Link and accent boxes pass their new state to the graph; glide boxes, and any other button,
    // reach the end without effect.
    for (int i = 0; i < kSteps; ++i) {
        const auto s = static_cast<size_t>(i);
        if (button == &boxes_[kLinkRow][s]) return graph_.setStepLink(i, button->getToggleState());
        if (button == &boxes_[kAccentRow][s]) return graph_.setStepAccent(i, button->getToggleState());
    }
}

void CorvanSequencerThirdPanel::parameterChanged(int index, float value) {
    if (index == P::kSequencerRetrigger) {
        // A marked retrigger value shows the links; an unmarked one hides them.
        enableLinks(seqgraph::isMarked(value));
    } else if (index == P::kSequencerQuantize) {
        quantisationBeat_ = seqgraph::quantisationBeat(value);
        // Repaints the beat lines drawn behind the graph.
        repaint();
    } else if (isIn(index, P::kSequencerFirstLink)) {
        // Link changes made while links are hidden are not shown, because enabling reloads every
        // link from its parameter.
        if (linkEnabled_) graph_.setStepLink(index - P::kSequencerFirstLink, seqgraph::isMarked(value));
    } else if (isIn(index, P::kSequencerFirstAccent)) {
        graph_.setStepAccent(index - P::kSequencerFirstAccent, seqgraph::isMarked(value));
    }
}

// The stored links stay as they are: hiding them only takes them off the screen.
void CorvanSequencerThirdPanel::enableLinks(bool enable) {
    // When the state is unchanged there is nothing to redo.
    if (enable == linkEnabled_) return;
    for (int i = 0; i < kSteps; ++i) {
        CvnSmallLcdCheckBox& box = boxes_[kLinkRow][static_cast<size_t>(i)];
        box.setEnabled(enable);
        // Disabling clears each graph mark but leaves the boxes' toggles and the parameters as
        // they are. Enabling reads each link back from its parameter and sets its box to match.
        const bool linked = enable && seqgraph::isMarked(gui_->getParameter(P::kSequencerFirstLink + i));
        if (enable) box.setToggleState(linked, juce::dontSendNotification);
        graph_.setStepLink(i, linked);
    }
    labels_[kLinkRow].setEnabled(enable);
    linkEnabled_ = enable;
}

void CorvanSequencerThirdPanel::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // b is the side of a tool square. For h = 164, b = 20, and the tools start at 10, 32, 54, 78
    // and 100; clear ends at 120, where the 44-high check area begins.
    const int b = (h - kToolsFixedHeight) / static_cast<int>(std::size(kToolPlaces));
    toolSize_ = b;
    // The graph takes everything right of the tool column and its gap, above the check rows.
    graph_.setBounds(b + kGraphGap, 0, w - b - kGraphGap, h - kChecksHeight);
    // The graph's setBounds has already run its resized when its size changed, so this step width
    // matches the new bounds.
    stepWidth_ = graph_.getStepWidth();
    // The x of the graph's grid frame in this panel's coordinates; the boxes and beat lines are
    // placed from it.
    graphLeft_ = b + kGraphGap + seqgraph::kFrameLeft;
    // For example, a step 15 wide puts its 9-wide box 3 in.
    const int centring = (stepWidth_ - kBoxSize) / 2;
    for (int row = 0; row < kRowCount; ++row) {
        // With h = 164, the rows' boxes start at 124, 138 and 152; each label sits 2 higher and
        // spans from b - 25 to b + 15.
        const int y = h - kChecksHeight + kBoxTop + row * kRowSpacing;
        labels_[static_cast<size_t>(row)].setBounds(kCheckLabel.translated(b, y));
        for (int i = 0; i < kSteps; ++i)
            boxes_[static_cast<size_t>(row)][static_cast<size_t>(i)].setBounds(
                graphLeft_ + i * stepWidth_ + centring, y, kBoxSize, kBoxSize);
    }
    juce::Button* tools[] = {&pen_, &line_, &eraser_, &random_, &clear_};
    for (size_t t = 0; t < std::size(tools); ++t) {
        const ToolPlace& p = kToolPlaces[t];
        tools[t]->setBounds(0, p.fromBottom ? h - p.offset - p.squares * b : p.squares * b + p.offset, b, b);
    }
}

void CorvanSequencerThirdPanel::paint(juce::Graphics& g) {
    const juce::Colour grey = CorvanLookAndFeel::getInstance()->greyColour;
    const int h = getHeight();
    const auto top = static_cast<float>(seqgraph::kGridTop);
    for (int i = 1; i < kSteps; ++i) {
        // A quantisation beat of 0 leaves every line faint. Otherwise each multiple of the beat is
        // stronger; with 4, these are the lines at steps 4, 8, 12 and so on.
        const bool onBeat = quantisationBeat_ != 0 && i % quantisationBeat_ == 0;
        g.setColour(grey.withAlpha(onBeat ? 0.5f : 0.2f));
        const auto x = static_cast<float>(graphLeft_ + i * stepWidth_);
        g.drawLine(x, top, x, static_cast<float>(h));
    }
    g.setColour(grey.withAlpha(0.2f));
    // The row rules start where the check labels do, 25 left of the tool column's right edge.
    const auto left = static_cast<float>(toolSize_ - 25);
    const auto right = static_cast<float>(getGraphRight());
    // With h = 164 they lie at 135, 149 and 163, just under each box row.
    for (int y : {h - 29, h - 15, h - 1})
        g.drawLine(left, static_cast<float>(y), right, static_cast<float>(y));
}

} // namespace corvex
