// The sequencer page and its panels on a fake GUI interface: bindings, play and stop, sync and the rate,
// quantisation lines, links gated by re-triggering, marks that follow the layer, and a snapshot; then the page
// in front of the real instrument, where a sequence drawn with the pen is heard.
#include <gtest/gtest.h>

#include "editor/LayerFoldingEditor.h"
#include "editor/sequencer/CorvanSequencerPanel.h"
#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "tests/editor/ComponentSearch.h"
#include "tests/editor/modulation/ModulationTestSupport.h"
#include "tests/editor/sequencer/SequencerTestSupport.h"
#include "tests/presets/ManagerTestSupport.h"
#include "tests/support/SignalChecks.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnPenIcon.h"
#include "widgets/CvnRubberIcon.h"

namespace corvex {
namespace {

namespace P = ParameterIndex;
using testing::BubbleRecordingGui;
using testing::findNamed;

constexpr int kPageWidth = 790;
constexpr int kPageHeight = 200;

// Each knob is pushed to 0.7 and must send an edit for its own parameter; the knob may send more
// than one edit, so only the last one is checked.
TEST(SequencerFirstPanel, WidgetsEditTheirRows) {
    BubbleRecordingGui gui;
    CorvanSequencerFirstPanel panel(&gui);
    panel.setSize(185, 182);
    for (int index : {P::kSequencerRate, P::kSequencerAccentAttack, P::kSequencerAccentDecay, P::kSequencerAccentLevel,
                      P::kSequencerSmooth, P::kSequencerSwing}) {
        auto* knob = dynamic_cast<juce::Slider*>(panel.getWidgetFor(index));
        ASSERT_NE(knob, nullptr) << index;
        gui.edits.clear();
        knob->setValue(0.7, juce::sendNotificationSync);
        ASSERT_FALSE(gui.edits.empty()) << index;
        EXPECT_EQ(gui.edits.back().index, index);
    }
    // The value a combo sends is its item id minus a half, divided by its number of steps; for
    // example, start-mode item 3 gives (3 - 1 + 0.5) / 3 = 0.833.
    struct Case {
        int index;
        int itemId;
        float sent;
    } const combos[] = {
        {P::kSequencerStartMode, 3, 2.5f / 3.0f},
        {P::kSequencerMode, 4, 3.5f / 5.0f},
        {P::kSequencerQuantize, 17, 16.5f / 129.0f},
    };
    // Selecting an item must send exactly one edit, so any echo or repeated notification would
    // show up as a second edit.
    for (const Case& c : combos) {
        auto* box = dynamic_cast<juce::ComboBox*>(panel.getWidgetFor(c.index));
        ASSERT_NE(box, nullptr) << c.index;
        gui.edits.clear();
        box->setSelectedId(c.itemId, juce::sendNotificationSync);
        ASSERT_EQ(gui.edits.size(), 1u) << c.index;
        EXPECT_EQ(gui.edits[0].index, c.index);
        EXPECT_FLOAT_EQ(gui.edits[0].value, c.sent);
    }
    // With the mode's 5 steps, 0.1 times 5 is 0.5, which falls in step 0, and the combo must show
    // no item for it instead of some other item.
    gui.echo(P::kSequencerMode, 0.1f);
    EXPECT_EQ(dynamic_cast<juce::ComboBox*>(panel.getWidgetFor(P::kSequencerMode))->getText(), "")
        << "step 0 of the mode has no item";
    // The quantise box sits on the same row as the sync widget.
    EXPECT_EQ(panel.getWidgetFor(P::kSequencerQuantize)->getY(), panel.getWidgetFor(P::kSequencerSync)->getY());
    // The accent group's rectangle is fixed to the panel's 185 by 182 size set above.
    EXPECT_EQ(panel.getAccentGroup(), juce::Rectangle<int>(15, 151, 155, 31));
}

// The quantise box is only 40 pixels wide; its text must still show.
TEST(SequencerFirstPanel, TheNarrowQuantiseBoxShowsItsText) {
    BubbleRecordingGui gui;
    gui.values[P::kSequencerQuantize] = 16.5f / 129.0f;
    CorvanSequencerFirstPanel panel(&gui);
    panel.setSize(185, 182);
    // The box starts at quantise item 17, which the next check confirms reads "1/16".
    juce::Component& box = *panel.getWidgetFor(P::kSequencerQuantize);
    ASSERT_EQ(dynamic_cast<juce::ComboBox&>(box).getText(), "1/16");
    // Only the rendered box is scanned, in a region about 24 by 10 pixels near its top left; more
    // than 10 bright pixels there count as visible text.
    const juce::Image shot = snapshotOf(box);
    int ink = 0;
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 26; ++x) ink += shot.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(ink, 10);
}

TEST(SequencerFirstPanel, PlayAndStopSendOnlyValuesOfTheTriggerButton) {
    BubbleRecordingGui gui;
    CorvanSequencerFirstPanel panel(&gui);
    auto* play = findNamed<juce::Button>(panel, "Play");
    auto* stop = findNamed<juce::Button>(panel, "Stop");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(stop, nullptr);
    // The first panel's click handler is called directly, with Play twice and then Stop. Both Play
    // clicks must send 1, so Play never toggles. Stop sends 0.
    for (juce::Button* b : {play, play, stop}) panel.buttonClicked(b);
    ASSERT_EQ(gui.edits.size(), 3u);
    const float sent[] = {1.0f, 1.0f, 0.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gui.edits[i].kind, MVGuiInterface::kNewValue);
        EXPECT_EQ(gui.edits[i].index, P::kSequencerTrigger);
        EXPECT_EQ(gui.edits[i].value, sent[i]);
    }
}

// Tempo sync takes the rate away, also on a page opened while sync is on.
TEST(SequencerFirstPanel, SyncDisablesTheRateAlsoAtConstruction) {
    // The panel is built once with sync off and once with sync on, so the state read at
    // construction is tested separately from the state set by echoes.
    for (float start : {0.0f, 1.0f}) {
        BubbleRecordingGui gui;
        gui.values[P::kSequencerSync] = start;
        CorvanSequencerFirstPanel panel(&gui);
        juce::Component* knob = panel.getWidgetFor(P::kSequencerRate);
        juce::Component* label = findNamed<juce::Label>(panel, "Rate Label");
        const struct {
            float value;
            bool enabled;
        } steps[] = {{start, start < 0.5f}, {0.75f, false}, {0.49f, true}, {0.5f, false}, {0.0f, true}};
        bool first = true;
        // The knob and its label must always agree.
        for (const auto& s : steps) {
            if (!first) gui.echo(P::kSequencerSync, s.value);
            first = false;
            EXPECT_EQ(knob->isEnabled(), s.enabled) << "sync at " << s.value;
            EXPECT_EQ(label->isEnabled(), s.enabled) << "sync at " << s.value;
        }
    }
}

// Each quantise item, chosen in the first panel and echoed to the third, brightens every beat-th step line.
TEST(SequencerPage, QuantiseItemsGiveTheirBeat) {
    BubbleRecordingGui gui;
    CorvanSequencerPanel page(&gui);
    auto& box = dynamic_cast<juce::ComboBox&>(*page.getFirstPanel().getWidgetFor(P::kSequencerQuantize));
    struct Case {
        const char* item;
        int beat;
    } const cases[] = {{"1/2", 0},   {"1/4", 1},   {"1/4T", 1},   {"1/8", 2},   {"1/8T", 3},    {"1/16", 4},
                       {"1/16T", 6}, {"1/32", 8},  {"1/32T", 12}, {"1/64", 16}, {"1/128", 32}};
    // The table must cover every item, in the combo's own order.
    ASSERT_EQ(box.getNumItems(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < box.getNumItems(); ++i) {
        EXPECT_EQ(box.getItemText(i), cases[i].item);
        gui.edits.clear();
        // The sent value is echoed back to stand for the host's reply, and the third panel takes
        // its beat only from that echo.
        box.setSelectedItemIndex(i, juce::sendNotificationSync);
        ASSERT_EQ(gui.edits.size(), 1u) << cases[i].item;
        gui.echo(P::kSequencerQuantize, gui.edits[0].value);
        EXPECT_EQ(page.getThirdPanel().getQuantisationBeat(), cases[i].beat) << cases[i].item;
    }
}

class SequencerThirdPanelTest : public ::testing::Test {
protected:
    SequencerThirdPanelTest() {
        // Every step starts on the centre value, with links stored on steps 2 and 7.
        gui.fillSteps(0.5f);
        for (int s : {2, 7}) gui.values[P::kSequencerFirstLink + s] = 1.0f;
        gui.values[P::kSequencerFirstAccent + 3] = 0.5f; // on from the start; an echo needs more than 0.6
        // The panel reads all of these values in its constructor, so they must be set before it is
        // built.
        panel = std::make_unique<CorvanSequencerThirdPanel>(&gui);
        panel->setSize(445, 182);
    }
    CorvanSequencerGraphComponent& graph() { return panel->getGraph(); }
    using Row = CorvanSequencerThirdPanel::Row;

    BubbleRecordingGui gui;
    std::unique_ptr<CorvanSequencerThirdPanel> panel;
};

TEST_F(SequencerThirdPanelTest, LaysOutBoxesUnderTheirStepsAndToolsBeside) {
    // The graph starts 27 pixels in and its steps are 12 pixels wide, so the grid ends at 42 + 32
    // * 12 = 426.
    EXPECT_EQ(graph().getBounds(), juce::Rectangle<int>(27, 0, 418, 138));
    EXPECT_EQ(graph().getStepWidth(), 12);
    EXPECT_EQ(panel->getGraphRight(), 42 + 32 * 12);
    const struct {
        Row row;
        const char* letter;
        int index, y;
    } rows[] = {{Row::kLinkRow, "L", P::kSequencerFirstLink, 142},
                {Row::kGlideRow, "G", P::kSequencerFirstGlide, 156},
                {Row::kAccentRow, "A", P::kSequencerFirstAccent, 170}};
    for (const auto& r : rows) {
        for (int s : {0, 31}) {
            CvnSmallLcdCheckBox& box = panel->getBox(r.row, s);
            EXPECT_EQ(box.getName(), r.letter + juce::String(s));
            // Each box sits one pixel inside its 12-pixel step column and is 9 by 9 pixels.
            EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(42 + 12 * s + 1, r.y, 9, 9)) << r.letter << s;
            // The link and accent rows each have two listeners, while glide has one; only those
            // two rows are drawn as marks on the graph.
            EXPECT_EQ(gui.listenerCount(r.index + s), r.row == Row::kGlideRow ? 1 : 2) << r.letter << s;
        }
    }
    EXPECT_EQ(findNamed<juce::Button>(*panel, "Clear Sequence")->getBounds(), juce::Rectangle<int>(0, 115, 23, 23));
    // An accent that is already on at construction shows in both the box and the graph.
    EXPECT_TRUE(panel->getBox(Row::kAccentRow, 3).getToggleState());
    EXPECT_TRUE(graph().isStepAccented(3));

    gui.edits.clear();
    // A glide box sends its own parameter and only that one.
    panel->getBox(Row::kGlideRow, 5).setToggleState(true, juce::sendNotificationSync);
    ASSERT_EQ(gui.edits.size(), 1u);
    EXPECT_EQ(gui.edits[0].index, P::kSequencerFirstGlide + 5);
}

// Links are shown and editable only while steps re-trigger; the rows of the layer stay as they are.
TEST_F(SequencerThirdPanelTest, RetriggerGatesLinks) {
    const auto linksShown = [&] {
        int n = 0;
        for (int s = 0; s < 32; ++s) n += graph().isStepLinked(s) ? 1 : 0;
        return n;
    };
    // Re-triggering is off in the fixture, so the link row and its label start disabled while the
    // glide row stays usable.
    EXPECT_FALSE(panel->isLinkEnabled());
    EXPECT_FALSE(panel->getRowLabel(Row::kLinkRow).isEnabled());
    EXPECT_FALSE(panel->getBox(Row::kLinkRow, 2).isEnabled());
    EXPECT_TRUE(panel->getBox(Row::kGlideRow, 2).isEnabled());
    EXPECT_EQ(linksShown(), 0) << "stored links hidden";

    // Echoing re-triggering on enables the links and shows the links stored on steps 2 and 7.
    gui.echo(P::kSequencerRetrigger, 1.0f);
    EXPECT_TRUE(panel->getRowLabel(Row::kLinkRow).isEnabled());
    EXPECT_TRUE(panel->getBox(Row::kLinkRow, 2).isEnabled());
    EXPECT_TRUE(panel->getBox(Row::kLinkRow, 7).getToggleState());
    EXPECT_TRUE(graph().isStepLinked(2) && graph().isStepLinked(7));
    EXPECT_EQ(linksShown(), 2);

    // A box click reaches the graph directly, without waiting for an echo from the layer.
    panel->getBox(Row::kLinkRow, 9).setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(graph().isStepLinked(9)) << "a click marks the graph";

    gui.edits.clear();
    // Switching re-triggering off hides the marks but must send nothing, so the stored links
    // survive.
    gui.echo(P::kSequencerRetrigger, 0.0f);
    EXPECT_EQ(linksShown(), 0);
    EXPECT_FALSE(panel->getBox(Row::kLinkRow, 7).isEnabled());
    EXPECT_TRUE(gui.edits.empty()) << "the link rows are not touched";

    // A page opened while re-triggering shows the links at once.
    gui.values[P::kSequencerRetrigger] = 1.0f;
    // A second panel built on the same interface picks up re-triggering and the stored links in
    // its constructor.
    CorvanSequencerThirdPanel opened(&gui);
    EXPECT_TRUE(opened.isLinkEnabled());
    EXPECT_TRUE(opened.getGraph().isStepLinked(7));
}

// A click on a step's box marks that step in its own row of the graph and sends its own row, whichever row it is;
// links show (re-triggering) so that a mark put in the wrong row is seen.
TEST_F(SequencerThirdPanelTest, AClickMarksOnlyItsOwnRow) {
    // Re-triggering is switched on so that a link mark put in the wrong row would become visible.
    gui.echo(P::kSequencerRetrigger, 1.0f);
    const struct {
        Row row;
        int firstIndex;
    } rows[] = {{Row::kAccentRow, P::kSequencerFirstAccent}, {Row::kLinkRow, P::kSequencerFirstLink}};
    constexpr int step = 9;
    for (const auto& r : rows) {
        for (bool on : {true, false}) {
            gui.edits.clear();
            // The box is switched on and then off, so the test checks both setting and clearing a
            // mark.
            panel->getBox(r.row, step).setToggleState(on, juce::sendNotificationSync);
            const bool accentRow = r.row == Row::kAccentRow;
            EXPECT_EQ(graph().isStepAccented(step), accentRow && on) << "accent mark, row " << r.row << " on " << on;
            EXPECT_EQ(graph().isStepLinked(step), !accentRow && on) << "link mark, row " << r.row << " on " << on;
            ASSERT_EQ(gui.edits.size(), 1u);
            EXPECT_EQ(gui.edits[0].index, r.firstIndex + step);
            // The sent value is read through the graph's own marking rule, not compared with a
            // fixed number.
            EXPECT_EQ(seqgraph::isMarked(gui.edits[0].value), on);
        }
    }
}

// A preset load or a layer switch echoes every row: the graph's marks follow, links only while they show.
TEST_F(SequencerThirdPanelTest, MarksFollowTheLayersRows) {
    // Echoes can both clear an accent present at construction and add a new one.
    gui.echo(P::kSequencerFirstAccent + 3, 0.0f);
    gui.echo(P::kSequencerFirstAccent + 12, 1.0f);
    EXPECT_FALSE(graph().isStepAccented(3));
    EXPECT_TRUE(graph().isStepAccented(12));
    // A link echoed while links are hidden must not appear on the graph.
    gui.echo(P::kSequencerFirstLink + 4, 1.0f);
    EXPECT_FALSE(graph().isStepLinked(4)) << "links hidden without re-triggering";
    gui.echo(P::kSequencerRetrigger, 1.0f);
    gui.echo(P::kSequencerFirstLink + 2, 0.0f);
    gui.echo(P::kSequencerFirstLink + 20, 1.0f);
    EXPECT_FALSE(graph().isStepLinked(2));
    EXPECT_TRUE(graph().isStepLinked(20));
}

TEST_F(SequencerThirdPanelTest, ToolButtonsChooseTheToolAndFillOrClearTheSteps) {
    const struct {
        const char* name;
        SequencerTool tool;
    } tools[] = {{"Line Tool", SequencerTool::Line}, {"Eraser Tool", SequencerTool::Eraser},
                 {"Pen Tool", SequencerTool::Pen}};
    // The pen is the tool chosen at construction.
    EXPECT_TRUE(findNamed<juce::Button>(*panel, "Pen Tool")->getToggleState());
    for (const auto& t : tools) {
        auto* button = findNamed<juce::Button>(*panel, t.name);
        // Turning one tool button on must turn the other two off.
        button->setToggleState(true, juce::sendNotificationSync);
        EXPECT_EQ(graph().getTool(), t.tool) << t.name;
        int on = 0;
        for (const auto& other : tools) on += findNamed<juce::Button>(*panel, other.name)->getToggleState() ? 1 : 0;
        EXPECT_EQ(on, 1) << "one tool at a time";
    }

    // A random fill sends all 32 steps in step order, each in the range [0, 1). Requiring more
    // than 16 distinct values rules out a constant or coarse fill.
    panel->buttonClicked(findNamed<juce::Button>(*panel, "Random Sequence"));
    ASSERT_EQ(gui.edits.size(), 32u);
    std::set<float> distinct;
    for (int s = 0; s < 32; ++s) {
        EXPECT_EQ(gui.edits[size_t(s)].index, P::kSequencerFirstStep + s);
        EXPECT_GE(gui.edits[size_t(s)].value, 0.0f);
        EXPECT_LT(gui.edits[size_t(s)].value, 1.0f);
        distinct.insert(gui.edits[size_t(s)].value);
    }
    EXPECT_GT(distinct.size(), 16u);
    gui.edits.clear();
    // A clear sends the centre value 0.5 to every step.
    panel->buttonClicked(findNamed<juce::Button>(*panel, "Clear Sequence"));
    ASSERT_EQ(gui.edits.size(), 32u);
    for (int s = 0; s < 32; ++s) {
        EXPECT_EQ(gui.edits[size_t(s)].index, P::kSequencerFirstStep + s);
        EXPECT_EQ(gui.edits[size_t(s)].value, 0.5f);
    }
}

// The chosen tool's icon is dark on its lit face, the others grey; a disabled page shows them faint.
TEST_F(SequencerThirdPanelTest, ToolIconsShowWhichToolIsOnAndWhetherThePageIsEnabled) {
    const struct {
        const char* name;
        juce::Image icon;
    } tools[] = {{"Pen Tool", CvnPenIcon::get()}, {"Eraser Tool", CvnRubberIcon::get()}};
    for (const auto& t : tools) {
        auto& button = *findNamed<juce::Button>(*panel, t.name);
        juce::Point<int> ink;
        // The scan keeps the last fully opaque pixel of the icon in row order, which gives a point
        // that is certainly drawn in ink.
        for (int y = 0; y < t.icon.getHeight(); ++y)
            for (int x = 0; x < t.icon.getWidth(); ++x)
                if (t.icon.getPixelAt(x, y).getAlpha() == 255) ink = {x, y};
        // The point is moved into button coordinates, on the basis that the icon is centred in the
        // button.
        ink += {(button.getWidth() - t.icon.getWidth()) / 2, (button.getHeight() - t.icon.getHeight()) / 2};
        // The button is snapshotted on each call, so every state change below is drawn fresh.
        const auto inkColour = [&] { return snapshotOf(button).getPixelAt(ink.x, ink.y); };
        panel->setEnabled(true);
        button.setToggleState(true, juce::sendNotificationSync);
        EXPECT_EQ(inkColour().getARGB(), CorvanLookAndFeel::kDark) << t.name << " on";
        button.setToggleState(false, juce::dontSendNotification);
        EXPECT_EQ(inkColour().getARGB(), CorvanLookAndFeel::kGrey) << t.name << " off";
        // When disabled, the ink must differ from the off grey and be brighter than the dark used
        // when on.
        panel->setEnabled(false);
        const juce::Colour faint = inkColour();
        EXPECT_NE(faint.getARGB(), CorvanLookAndFeel::kGrey) << t.name << " disabled";
        EXPECT_GT(faint.getBrightness(), juce::Colour(CorvanLookAndFeel::kDark).getBrightness()) << t.name;
    }
}

TEST(SequencerPage, PlacesThePanelsAndHidesTheGraphWithIt) {
    BubbleRecordingGui gui;
    CorvanSequencerPanel page(&gui);
    page.setSize(kPageWidth, kPageHeight);
    // The output panel starts 15 pixels after the grid's right edge, at 209 + 426 + 15 = 650. It
    // is 131 wide and ends at 781, which leaves the same 9-pixel margin as on the left.
    EXPECT_EQ(page.getFirstPanel().getBounds(), juce::Rectangle<int>(9, 9, 185, 182));
    EXPECT_EQ(page.getThirdPanel().getBounds(), juce::Rectangle<int>(209, 9, 445, 182));
    EXPECT_EQ(page.getOutputPanel().getBounds(), juce::Rectangle<int>(209 + 426 + 15, 9, 790 - 48 - 426 - 185, 182));
    EXPECT_EQ(page.getOutputPanel().getTitle(), "Outputs");
    // The graph's visibility follows the page, which matters because repaints for the playing step
    // only reach a visible graph.
    page.setVisible(true);
    EXPECT_TRUE(page.getThirdPanel().getGraph().isVisible());
    page.setVisible(false);
    EXPECT_FALSE(page.getThirdPanel().getGraph().isVisible()) << "a hidden page repaints no playing step";
}

// Random steps, a few accents and links, step lines every 4 steps and step 6 playing.
TEST(SequencerPage, Snapshot) {
    BubbleRecordingGui gui;
    // A fixed seed keeps the random step values, and so the snapshot, the same on every run.
    juce::Random random(38);
    for (int s = 0; s < 32; ++s) gui.values[P::kSequencerFirstStep + s] = random.nextFloat();
    for (int s : {0, 4, 8, 12, 13}) gui.values[P::kSequencerFirstAccent + s] = 1.0f;
    for (int s : {2, 3, 9, 10}) gui.values[P::kSequencerFirstLink + s] = 1.0f;
    gui.values[P::kSequencerRetrigger] = 1.0f;
    gui.values[P::kSequencerQuantize] = 16.5f / 129.0f;
    // A length of 15.5/32 is length index 15, which is 16 steps.
    gui.values[P::kSequencerLength] = 15.5f / 32.0f;
    gui.values[P::kSequencerSync] = 1.0f;
    gui.values[P::kSequencerMode] = 1.5f / 5.0f;
    gui.values[P::kSequencerFirstDestination] = 1.5f / 9.0f;
    CorvanSequencerPanel page(&gui);
    page.setSize(kPageWidth, kPageHeight);
    // The play step is echoed after layout, so it lands on a graph that already has its size.
    gui.echo(P::kUpperSequencerStep, 6.5f / 32.0f);
    const juce::Image shot = testing::keepPageSnapshot(page, "editor-sequencer-page.png");
    // The graph's frame top edge and the playing step's hollow middle.
    CorvanSequencerGraphComponent& graph = page.getThirdPanel().getGraph();
    // The bar is computed in graph coordinates and moved by the graph's offset within the page.
    const juce::Point<int> origin = graph.getScreenPosition() - page.getScreenPosition();
    const juce::Rectangle<int> bar = seqgraph::barOf(6, graph.getStepValue(6), false, graph.getStepWidth(),
                                                     graph.getHeight()) + origin;
    // A bar more than 4 pixels tall has a middle that is distinct from its outline.
    ASSERT_GT(bar.getHeight(), 4);
    EXPECT_EQ(shot.getPixelAt(bar.getCentreX(), bar.getCentreY()).getARGB(), CorvanLookAndFeel::kDark);
    EXPECT_NE(shot.getPixelAt(bar.getX(), bar.getCentreY()).getARGB(), CorvanLookAndFeel::kDark);
}

class SequencerInstrumentTest : public ::testing::Test {
protected:
    static constexpr double kRate = 44100.0;
    static constexpr int kBlock = 64;

    SequencerInstrumentTest() {
        // The instrument and its preset services share a temporary folder that the destructor
        // deletes.
        instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        instrument->prepareToPlay(kRate, kBlock);
        editor = std::make_unique<LayerFoldingEditor>(instrument.get(), folder);
        instrument->setActiveEditor(editor.get());
        // The page is built on the real editor, so its edits and echoes pass through the
        // instrument instead of a fake.
        page = std::make_unique<CorvanSequencerPanel>(editor.get());
        page->setSize(kPageWidth, kPageHeight);
        page->setVisible(true);
        // A short render followed by posted messages lets the instrument's initial reports reach
        // the page before a test starts.
        render({}, 0.05);
        testing::deliverPostedMessages();
    }
    // Teardown runs in reverse order: the page goes before the editor it uses, and the editor is
    // detached from the instrument before either is destroyed.
    ~SequencerInstrumentTest() override {
        page.reset();
        instrument->setActiveEditor(nullptr);
        editor.reset();
        instrument.reset();
        root.deleteRecursively();
    }
    std::vector<float> render(juce::MidiBuffer midi, double seconds) {
        std::vector<float> out, left(kBlock), right(kBlock);
        // Only whole blocks are rendered; for example, 0.05 s is 0.05 * 44100 / 64 = 34.45, which
        // gives 34 blocks.
        for (int b = 0; b < static_cast<int>(seconds * kRate / kBlock); ++b) {
            float* outs[2] = {left.data(), right.data()};
            instrument->processBlock(outs, 2, kBlock, false, midi);
            // The MIDI buffer is cleared after the first block, so a note-on is delivered once and
            // not in every block.
            midi.clear();
            // Only the left channel is kept, as one sample per frame.
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }
    // The signal between two times in seconds is cut out, and its pitch is searched between 40 Hz
    // and 2000 Hz.
    static double frequency(const std::vector<float>& x, double from, double to) {
        return testing::autocorrelationFrequency(
            std::vector<float>(x.begin() + static_cast<long>(from * kRate), x.begin() + static_cast<long>(to * kRate)),
            kRate, 40.0, 2000.0);
    }
    // What the instrument's idle timer does every 50 ms, then the editor's posted echoes.
    void deliverKernelReports() {
        instrument->getKernel()->drainNotifications();
        testing::deliverPostedMessages();
    }
    CorvanSequencerGraphComponent& graph() { return page->getThirdPanel().getGraph(); }
    // The pointer over step s at the top of the grid or on the centre line.
    juce::Point<int> top(int s) { return {seqgraph::kFrameLeft + s * graph().getStepWidth() + 2, seqgraph::kGridTop}; }
    juce::Point<int> centre(int s) {
        return {seqgraph::kFrameLeft + s * graph().getStepWidth() + 2, seqgraph::centreLine(graph().getHeight())};
    }

    juce::File root = juce::File::createTempFile("sequencer-instrument");
    MorvaneFindFolder folder{root, "Corvex2"};
    std::unique_ptr<CorvanAudioFilter> instrument;
    std::unique_ptr<LayerFoldingEditor> editor;
    std::unique_ptr<CorvanSequencerPanel> page;
};

// Two steps drawn with the pen, the first two octaves up and the second at the key's pitch, routed to VCO 1's
// pitch: a held key plays both in turn, and the graph outlines the step the kernel reports.
TEST_F(SequencerInstrumentTest, ASequenceDrawnWithThePenIsHeard) {
    instrument->setParameter(P::kOscMix, 0.0f); // VCO 1 alone
    page->getOutputPanel().getDestinationBox(0).setSelectedId(2, juce::sendNotificationSync); // VCO1 Pitch
    page->getOutputPanel().getSwitch(0)->setToggleState(true, juce::sendNotificationSync); // in semitones
    // One pen stroke from the top of step 0 to the centre of step 1 sets both steps.
    graph().press(top(0));
    graph().drag(centre(1));
    graph().release();
    // The press at y = 15 is in the length band. Dragging it to step 1 gives length index 1, which
    // is sent as 1.5/32.
    graph().press({seqgraph::kFirstBarLeft + 2, 15}); // the length bar, dragged back to two steps
    graph().drag({seqgraph::kFrameLeft + graph().getStepWidth() + 2, 15});
    graph().release();
    // Posted messages must be delivered before the instrument's parameters hold what the page
    // sent.
    testing::deliverPostedMessages();
    ASSERT_FLOAT_EQ(instrument->getParameter(P::kSequencerFirstStep), 1.0f);
    ASSERT_FLOAT_EQ(instrument->getParameter(P::kSequencerFirstStep + 1), 0.5f);
    ASSERT_FLOAT_EQ(instrument->getParameter(P::kSequencerLength), 1.5f / 32.0f);

    juce::MidiBuffer on;
    on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    // After the note-on, 0.45 s is still within the first step, as the play-step check that
    // follows confirms.
    const std::vector<float> firstStep = render(on, 0.45);
    // Play-step reports only reach the graph after the kernel's notifications are drained and the
    // editor's posted messages are delivered.
    deliverKernelReports();
    EXPECT_EQ(graph().getPlayStep(0), 0);
    const std::vector<float> secondStep = render({}, 0.5);
    deliverKernelReports();
    EXPECT_EQ(graph().getPlayStep(0), 1) << "the kernel's report of the second step reached the graph";

    // Each window skips the start of its render, so that the step change and the note onset do not
    // affect the pitch estimate.
    const double high = frequency(firstStep, 0.1, 0.4);
    const double low = frequency(secondStep, 0.15, 0.45);
    ASSERT_GT(low, 100.0);
    // The steps differ by 24 semitones, two octaves, so the high pitch should be 2^(24/12) = 4
    // times the low one.
    EXPECT_NEAR(high / low, 4.0, 0.1) << high << " Hz then " << low << " Hz";
}

} // namespace
} // namespace corvex
