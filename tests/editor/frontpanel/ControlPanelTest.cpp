// The front panel: its table laid out on the panel without overlaps and with room for every label, every row
// made as its class and bound to its index, the button groups, the preferred-patch and project LEDs, the small
// LCD and the split marker, on the real preset library behind a fake GUI interface.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/frontpanel/CorvanControlPanel.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/MorvanePresetManager.h"
#include "tests/editor/LibraryTestSupport.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/support/FakeGui.h"
#include "tests/support/Snapshots.h"
#include "tests/support/WriteObstacles.h"
#include "widgets/CvnBlueLedButton.h"
#include "widgets/CvnFlatKnob.h"
#include "widgets/CvnGreen2LedButton.h"
#include "widgets/CvnLeft4PosKnob.h"
#include "widgets/CvnLeftKnob.h"
#include "widgets/CvnLeftSlider.h"
#include "widgets/CvnLeftSwitch2Pos.h"
#include "widgets/CvnLfoButton.h"
#include "widgets/CvnLfoLed.h"
#include "widgets/CvnMiddle4PosKnob.h"
#include "widgets/CvnMiddleKnob.h"
#include "widgets/CvnMiddleSlider.h"
#include "widgets/CvnOrangeLedButton.h"
#include "widgets/CvnRedLedButton.h"
#include "widgets/CvnRightSlider.h"
#include "widgets/CvnRightSwitch2Pos.h"
#include "widgets/CvnSwitch3Pos.h"
#include "widgets/CvnWheelKnob.h"
#include "widgets/CvnWhiteLedButton.h"
#include "widgets/CvnYellowLedButton.h"

namespace corvex {
namespace {

namespace fp = frontpanel;
namespace P = ParameterIndex;

// The rectangle a row's label takes: the row's label box, given the width the label font measures
// for the label's text. A wider text at the same font gives a wider box.
fp::Rect textBox(const fp::Row& row) {
    return fp::labelBoxOf(row, CorvanControlPanel::labelFont().getStringWidth(row.label));
}

// Returns the first section in kSections whose frame wholly contains the rectangle, or nullptr
// when none does. If frames nested, the earlier section in table order would win.
const fp::Section* sectionHolding(const fp::Rect& r) {
    for (const fp::Section& s : fp::kSections)
        if (s.frame.contains(r)) return &s;
    return nullptr;
}

// Formats a rectangle as "(x, y, w x h)" for failure messages. For example, x 10, y 20, 30 wide
// and 40 high gives "(10, 20, 30 x 40)".
juce::String describe(const fp::Rect& r) {
    return "(" + juce::String(r.x) + ", " + juce::String(r.y) + ", " + juce::String(r.width) + " x " +
           juce::String(r.height) + ")";
}

// Every widget, the LCD and the keyboard inside the panel and apart from one another; every widget, label and
// title inside its own section, and no text over a widget or over other text.
TEST(FrontPanelTable, WidgetsLabelsAndTitlesFitTheirSectionsWithoutOverlapping) {
    // A rectangle with the words that name it, so each overlap failure names both sides.
    struct Placed {
        juce::String what;
        fp::Rect rect;
    };
    // The LCD and the keyboard have no label or title, but they join the widget list so every row
    // and every text is checked against them too.
    std::vector<Placed> widgets{{"small LCD", fp::kSmallLcd}, {"keyboard", fp::kKeyboard}};
    std::vector<Placed> texts;
    // Each row adds its widget rectangle and its label box. The widget's name carries its
    // position, so two rows with the same label can still be told apart.
    for (const fp::Row& row : fp::kRows) {
        const fp::Rect r = fp::boundsOf(row);
        const juce::String name = juce::String(row.label) + " at " + describe(r);
        widgets.push_back({name, r});
        // ASSERT rather than EXPECT, so the test stops at the first row that breaks the rule
        // instead of running on.
        ASSERT_NE(juce::String(row.label).trim(), "") << name << " has a label";
        const fp::Section* home = sectionHolding(r);
        // Fatal, because the label check on the next line reads home->frame and would dereference
        // nullptr.
        ASSERT_NE(home, nullptr) << name << " lies inside a section";
        EXPECT_TRUE(home->frame.contains(textBox(row))) << name << "'s label stays in " << home->title;
        texts.push_back({"label " + name, textBox(row)});
    }
    // The LCD has no label of its own, so its only section rule is that some section's frame holds
    // it whole.
    EXPECT_NE(sectionHolding(fp::kSmallLcd), nullptr);
    for (const fp::Section& s : fp::kSections) {
        const fp::Rect title = fp::titleBoxOf(s);
        // The title must fit its box's width in the title font. Only the measured width goes into
        // the text list, starting at the box's x. With a box 200 wide and a title measuring 120,
        // only the first 120 pixels count for overlaps.
        const int width = CorvanControlPanel::titleFont().getStringWidth(s.title);
        EXPECT_LE(width, title.width) << s.title;
        texts.push_back({juce::String("title ") + s.title, {title.x, title.y, width, title.height}});
    }
    const fp::Rect panel{0, 0, fp::kWidth, fp::kHeight};
    // Pairs are taken with j > i, so each pair of widgets is tested once and no widget is tested
    // against itself. Each widget is also tested against every label and title.
    for (size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_TRUE(panel.contains(widgets[i].rect)) << widgets[i].what;
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(widgets[i].rect.overlaps(widgets[j].rect)) << widgets[i].what << " / " << widgets[j].what;
        for (const Placed& text : texts)
            EXPECT_FALSE(widgets[i].rect.overlaps(text.rect)) << widgets[i].what << " / " << text.what;
    }
    // Texts are checked pairwise the same way, so no label or title lies over another.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].rect.overlaps(texts[j].rect)) << texts[i].what << " / " << texts[j].what;
    // The marker lies over the keyboard's top, and over nothing else.
    EXPECT_TRUE(panel.contains(fp::kSplitMarker));
    // Row names always contain " at (", so only the keyboard entry matches this name and escapes
    // the check. The marker may lie over the keyboard and nothing else.
    for (const Placed& w : widgets)
        if (w.what != "keyboard") {
            EXPECT_FALSE(fp::kSplitMarker.overlaps(w.rect)) << w.what;
        }
}

// A library of three programs and two patches: Default, which plays Default on both layers in
// Whole mode, and MSPLIT, which names PBRASS and PSTR in Split mode. A panel is made over it, with
// the fake GUI and the scripted modal calls.
class ControlPanelTest : public Library {
protected:
    ControlPanelTest() {
        program("Factory/Default.cvp", "Default", "Default");
        program("Factory/Brass.cvp", "PBRASS", "Brass Section");
        program("Factory/Strings.cvp", "PSTR", "Warm Strings");
        patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
        patch("Factory/Split.cvm", "MSPLIT", "Bass and Brass", "PBRASS", "PSTR", "Split");
        // The panel is made only after start(), over the started library's patch manager.
        start();
        panel = std::make_unique<CorvanControlPanel>(&gui, &patches(), calls);
        panel->setVisible(true);
    }
    // The panel goes first, while the fake GUI, the modal calls and the library it was made over
    // still exist.
    ~ControlPanelTest() override { panel.reset(); }

    // The LED of a row of the table, found by its role, index and label.
    juce::Button* led(fp::Role role, int index, const char* label) {
        // A linear search of the table that returns the first row matching role, index and label.
        // The widget is cast to juce::Button, which gives nullptr for any other kind. When no row
        // matches, a non-fatal failure is recorded and nullptr comes back.
        for (int i = 0; i < fp::kRowCount; ++i)
            if (fp::kRows[i].role == role && fp::kRows[i].index == index && juce::String(fp::kRows[i].label) == label)
                return dynamic_cast<juce::Button*>(panel->getWidget(i));
        ADD_FAILURE() << "no LED " << label;
        return nullptr;
    }
    // Flips the toggle state with a synchronous notification, so the panel's listeners have run by
    // the time this returns. Pressing a lit LED turns it off.
    static void press(juce::Button* b) { b->setToggleState(!b->getToggleState(), juce::sendNotificationSync); }
    // A click on a slot's LED with these keys held during the click itself.
    void clickSlot(int slot, juce::ModifierKeys keys) {
        // The global modifier state is saved, then restored after the click, so later steps see
        // the keys as they were.
        const juce::ModifierKeys held = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = keys;
        // triggerClick only posts the click. It runs in deliverPostedMessages on the next line,
        // while the chosen keys are still set. Restoring them first would let the click see the
        // old keys.
        panel->getPreferredLed(slot)->triggerClick();
        testing::deliverPostedMessages();
        juce::ModifierKeys::currentModifiers = held;
    }
    static juce::ModifierKeys shift() { return juce::ModifierKeys(juce::ModifierKeys::shiftModifier); }
    // The slots whose LED is on, from 0 to kPreferredSlots - 1. For example, {3, 10} when only
    // those two are lit.
    std::set<int> litPreferredSlots() {
        std::set<int> lit;
        for (int k = 0; k < CorvanControlPanel::kPreferredSlots; ++k)
            if (panel->getPreferredLed(k)->getToggleState()) lit.insert(k);
        return lit;
    }
    // Looks the patch up by name, makes it current, then delivers posted messages so the panel's
    // listeners have heard of the change before the caller checks.
    void choosePatch(const juce::String& id) {
        patches().setCurrentPreset(patches().getPresetByName(id), true);
        testing::deliverPostedMessages();
    }
    // The split key is echoed at the middle of the note's 1/128 step: note 60 gives 60.5 / 128 ≈
    // 0.473. A key mode of 0.9 lies in the last of the mode's three steps, each a third wide,
    // which is where the split marker shows.
    void showSplitAt(int note) {
        for (const auto& [index, value] : {std::pair{P::kSplitKey, (static_cast<float>(note) + 0.5f) / 128.0f},
                                          std::pair{P::kKeyMode, 0.9f}}) {
            // Each value is stored in the fake GUI's values as well as echoed, so the value held
            // in gui.values matches the one the panel is told.
            gui.values[index] = value;
            gui.echo(index, value);
        }
    }

    FakeGui gui;
    ScriptedModalCalls calls;
    // Made in the constructor body after gui and calls, which it is given.
    std::unique_ptr<CorvanControlPanel> panel;
};

// Moves a widget the way its kind is moved; false for a widget that only shows a value.
bool operate(juce::Component* widget) {
    // A widget that is an MVPushButton is pressed and released through its states rather than
    // toggled, whatever else it is.
    if (auto* push = dynamic_cast<MVPushButton*>(widget)) {
        push->setState(juce::Button::buttonDown);
        push->setState(juce::Button::buttonNormal);
    } else if (auto* button = dynamic_cast<juce::Button*>(widget)) {
        button->setToggleState(!button->getToggleState(), juce::sendNotificationSync);
    } else if (auto* slider = dynamic_cast<juce::Slider*>(widget)) {
        // The slider jumps to the end farther from its value, so its value always changes when its
        // range is not empty. On 0 to 1, a value of 0.3 goes to 1 and 0.8 goes to 0. A value
        // exactly at the middle goes to the maximum.
        const double middle = 0.5 * (slider->getMinimum() + slider->getMaximum());
        slider->setValue(slider->getValue() > middle ? slider->getMinimum() : slider->getMaximum(),
                         juce::sendNotificationSync);
    } else {
        return false;
    }
    return true;
}

TEST_F(ControlPanelTest, EveryRowIsMadeAsItsClassWhereTheTableSaysAndEditsAndFollowsItsIndex) {
    using Check = std::function<bool(juce::Component*)>;
    // The null pointer argument only carries its type. The check dynamic_casts a component to that
    // pointer type and says whether the cast succeeded.
    const auto is = [](auto* typed) { return Check([](juce::Component* c) { return dynamic_cast<decltype(typed)>(c) != nullptr; }); };
    // One class check per widget kind of the table. classes.at throws for a kind that is not
    // listed, which fails the test.
    const std::map<fp::Widget, Check> classes{
        {fp::Widget::LeftKnob, is((CvnLeftKnob*)nullptr)},
        {fp::Widget::MiddleKnob, is((CvnMiddleKnob*)nullptr)},
        {fp::Widget::Left4PosKnob, is((CvnLeft4PosKnob*)nullptr)},
        {fp::Widget::Middle4PosKnob, is((CvnMiddle4PosKnob*)nullptr)},
        {fp::Widget::FlatKnob, is((CvnFlatKnob*)nullptr)},
        {fp::Widget::Wheel, is((CvnWheelKnob*)nullptr)},
        {fp::Widget::LeftSlider, is((CvnLeftSlider*)nullptr)},
        {fp::Widget::MiddleSlider, is((CvnMiddleSlider*)nullptr)},
        {fp::Widget::RightSlider, is((CvnRightSlider*)nullptr)},
        {fp::Widget::LeftSwitch2, is((CvnLeftSwitch2Pos*)nullptr)},
        {fp::Widget::RightSwitch2, is((CvnRightSwitch2Pos*)nullptr)},
        {fp::Widget::Switch3, is((CvnSwitch3Pos*)nullptr)},
        {fp::Widget::OrangeLed, is((CvnOrangeLedButton*)nullptr)},
        {fp::Widget::GreenLed, is((CvnGreen2LedButton*)nullptr)},
        {fp::Widget::BlueLed, is((CvnBlueLedButton*)nullptr)},
        {fp::Widget::WhiteLed, is((CvnWhiteLedButton*)nullptr)},
        {fp::Widget::YellowLed, is((CvnYellowLedButton*)nullptr)},
        {fp::Widget::RedLed, is((CvnRedLedButton*)nullptr)},
        {fp::Widget::LfoLamp, is((CvnLfoLed*)nullptr)},
        {fp::Widget::LfoButton, is((CvnLfoButton*)nullptr)},
    };
    std::set<int> bound;
    for (int i = 0; i < fp::kRowCount; ++i) {
        const fp::Row& row = fp::kRows[i];
        juce::Component* widget = panel->getWidget(i);
        // Every failure inside this loop names the row's label, its position in the table and its
        // index.
        SCOPED_TRACE(juce::String(row.label) + " row " + juce::String(i) + " index " + juce::String(row.index));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(classes.at(row.widget)(widget));
        EXPECT_EQ(widget->getParentComponent(), panel.get());
        // The widget's bounds must equal the table's rectangle exactly, in the panel's
        // coordinates.
        EXPECT_EQ(widget->getBounds(), juce::Rectangle<int>(fp::boundsOf(row).x, fp::boundsOf(row).y,
                                                             fp::boundsOf(row).width, fp::boundsOf(row).height));
        // Rows with any other role, such as group steps, are only checked for class, parent and
        // bounds.
        if (row.role != fp::Role::Bound) continue;
        // insert returns false in second for an index already seen, so two widgets bound to one
        // index fail here.
        EXPECT_TRUE(bound.insert(row.index).second) << "one widget per index";

        // The index is echoed at both ends and the widget's pictures compared pixel by pixel. The
        // loops stop at the first pixel that differs. A widget drawn the same at 0 and at 1 does
        // not follow its index.
        gui.echo(row.index, 0.0f);
        const juce::Image at0 = snapshotOf(*widget);
        gui.echo(row.index, 1.0f);
        const juce::Image at1 = snapshotOf(*widget);
        bool moved = false;
        for (int y = 0; y < at0.getHeight() && !moved; ++y)
            for (int x = 0; x < at0.getWidth() && !moved; ++x) moved = at0.getPixelAt(x, y) != at1.getPixelAt(x, y);
        EXPECT_TRUE(moved) << "the widget follows its index's echo";

        // Cleared so that only edits sent by operating this widget count. Widgets that only show a
        // value skip the edit check.
        gui.edits.clear();
        if (!operate(widget)) continue;
        const auto values = gui.editsOfKind(MVGuiInterface::kNewValue);
        ASSERT_FALSE(values.empty()) << "an edit is sent";
        // Only the last new-value edit is checked. Earlier edits of other kinds may come with it.
        EXPECT_EQ(values.back().index, row.index);
    }
}

TEST_F(ControlPanelTest, ButtonGroupsLightTheirStepAndSendItsCentre) {
    // Each case echoes a value, expects the LED of the step it falls in to be lit, clicks another
    // step's LED and expects that step's centre to be sent. With n steps, step k (counting from 0)
    // sends (k + 0.5) / n. So on five steps Mono, k = 1, sends 0.3, and on four steps "4" sends
    // 3.5 / 4 = 0.875.
    const struct {
        int index;
        float echoed;
        const char* lit; // nullptr: no LED lit
        const char* clicked;
        float sent;
    } cases[] = {
        // The voice and arpeggio modes have five steps; their first, where the other plays, has no LED.
        {P::kPolyMode, 0.1f, nullptr, "Mono", 0.3f},
        {P::kPolyMode, 0.9f, "Poly2", "Uni", 0.5f},
        {P::kArpeggioMode, 0.1f, nullptr, "Up", 0.3f},
        {P::kArpeggioMode, 0.7f, "U+D", "Rnd", 0.9f},
        {P::kArpeggioRange, 0.0f, "1", "4", 0.875f},
        // Whole is the mode's first step though its LED stands right of the other two.
        {P::kKeyMode, 0.1f, "Whole", "Dual", 0.5f},
        {P::kKeyMode, 0.5f, "Dual", "Whole", 1.0f / 6.0f},
        {P::kShownLayer, 0.75f, "Lower", "Upper", 0.25f},
        {P::kShownLayer, 0.25f, "Upper", "Lower", 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.index) + " " + c.clicked);
        ASSERT_NE(panel->getGroup(c.index), nullptr);
        gui.echo(c.index, c.echoed);
        // Every LED of the group is checked: only the named step's LED is lit, and all are dark
        // when lit is nullptr.
        for (const fp::Row& row : fp::kRows)
            if (row.role == fp::Role::GroupStep && row.index == c.index) {
                EXPECT_EQ(led(fp::Role::GroupStep, c.index, row.label)->getToggleState(),
                          c.lit != nullptr && juce::String(c.lit) == row.label)
                    << row.label;
            }
        gui.edits.clear();
        press(led(fp::Role::GroupStep, c.index, c.clicked));
        // Exactly one edit per click, so a click that also sent a second value would fail here.
        ASSERT_EQ(gui.edits.size(), 1u);
        EXPECT_EQ(gui.edits[0].index, c.index);
        EXPECT_NEAR(gui.edits[0].value, c.sent, 1e-6);
    }
}

TEST_F(ControlPanelTest, ShiftClickStoresThePatchInASlotAndAPlainClickPlaysIt) {
    MorvanePreferedPresetManager& slots = patchManager().getPreferred();
    // Shift-clicks store the current patch, Default, in slots 3 and 10.
    clickSlot(3, shift());
    clickSlot(10, shift());
    EXPECT_EQ(slots.getName(3), "Default");
    EXPECT_EQ(slots.getName(10), "Default");
    EXPECT_EQ(litPreferredSlots(), (std::set<int>{3, 10})) << "a patch in two slots lights both";

    choosePatch("MSPLIT");
    // An LED is lit only while its slot holds the current patch, so with MSPLIT current none of
    // them is.
    EXPECT_EQ(litPreferredSlots(), std::set<int>{}) << "another patch is current";
    clickSlot(5, shift());
    EXPECT_EQ(litPreferredSlots(), std::set<int>{5});

    // A plain click recalls: Default becomes current, so both of its slots light and slot 5 turns
    // dark.
    clickSlot(10, {});
    EXPECT_EQ(patches().getCurrentPreset()->getIdentifier(), "Default") << "the slot's patch plays";
    EXPECT_EQ(litPreferredSlots(), (std::set<int>{3, 10}));
    EXPECT_EQ(slots.getName(5), "MSPLIT") << "recalling stores nothing";

    // Nothing was stored in slot 15 in this test, and clicking it leaves Default current.
    clickSlot(15, {});
    EXPECT_EQ(patches().getCurrentPreset()->getIdentifier(), "Default") << "an empty slot changes nothing";
    EXPECT_EQ(litPreferredSlots(), (std::set<int>{3, 10}));
}

// A slot that cannot be written keeps its file byte for byte and says so in the window, once per click.
TEST_F(ControlPanelTest, AStoreThatCannotBeWrittenKeepsTheSlotsFileAndSaysSo) {
    const juce::File file = patchManager().getPreferred().getFile();
    // Before each obstacle, slot 3 is stored without hindrance, so the file holds known content
    // that is then read as the before image.
    for (const testing::WriteObstacle& obstacle : testing::writeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        clickSlot(3, shift());
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        // Cleared so that only the blocked store's alert is counted.
        calls.alerts.clear();
        {
            // The obstacle lasts as long as the returned handle. It is released at the closing
            // brace, before the file is read back.
            const std::shared_ptr<void> blocked = obstacle.block(settings());
            clickSlot(12, shift());
        }
        ASSERT_EQ(calls.alerts.size(), 1u);
        EXPECT_TRUE(calls.alerts[0].warning);
        EXPECT_EQ(calls.alerts[0].title, "Settings");
        // The message carries the obstacle's own reason and the slots file's name.
        EXPECT_EQ(calls.alerts[0].message, "The preferred patches could not be saved (" + juce::String(obstacle.reason) +
                                               "): \"" + file.getFileName() + "\" keeps the ones saved before.");
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        // Byte for byte: a store that wrote part of the file would fail here.
        EXPECT_TRUE(after == before);
    }
}

// Only the keys held during the click count: the panel may last have heard the opposite, for the keys change
// while the pointer is over another component.
TEST_F(ControlPanelTest, ASlotClickStoresOrRecallsByItsOwnModifiers) {
    MorvanePreferedPresetManager& slots = patchManager().getPreferred();
    const struct {
        const char* what;
        juce::ModifierKeys lastHeard, click;
        bool stores;
    } cases[] = {
        {"plain click after Shift was last heard", shift(), {}, false},
        {"Shift-click after no Shift was last heard", {}, shift(), true},
        {"plain click", {}, {}, false},
        {"Shift-click", shift(), shift(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first stores MSPLIT in slot 7, then makes Default current. After that, a store
        // leaves "Default" in the slot, and a recall makes MSPLIT current.
        choosePatch("MSPLIT");
        clickSlot(7, shift());
        choosePatch("Default");
        // The panel is told c.lastHeard, which may be the opposite of the keys held during the
        // click that follows.
        panel->modifierKeysChanged(c.lastHeard);
        clickSlot(7, c.click);
        EXPECT_EQ(slots.getName(7), c.stores ? "Default" : "MSPLIT");
        EXPECT_EQ(patches().getCurrentPreset()->getIdentifier(), c.stores ? "Default" : "MSPLIT");
    }
}

TEST_F(ControlPanelTest, TheProjectLedsRunTheirFlowAndGoDarkAfterwards) {
    // The file chooser is answered with no file. The import ends there, and its LED must still go
    // dark.
    calls.answerFileToOpen(std::nullopt);
    press(panel->getImportLed());
    EXPECT_EQ(calls.chooserTitles.size(), 1u) << "the import asked for a file";
    EXPECT_FALSE(panel->getImportLed()->getToggleState());

    // The export dialog is answered with Cancel, so nothing is exported. Its LED must go dark all
    // the same.
    calls.answerDialog([](MVModalDialogPanel& dialog) { click(dialog, "Cancel"); });
    press(panel->getExportLed());
    ASSERT_EQ(calls.dialogs.size(), 1u);
    EXPECT_EQ(calls.dialogs[0].title, "Export Project");
    EXPECT_FALSE(panel->getExportLed()->getToggleState());
}

TEST_F(ControlPanelTest, TheSmallLcdNamesTheProgramsOnTheMessagesThatCanChangeThem) {
    CorvanSmallLcd& lcd = panel->getSmallLcd();
    const auto shows = [&](const char* upper, const char* lower, bool lowerShown) {
        EXPECT_EQ(lcd.getUpperLine().getName(), upper);
        EXPECT_EQ(lcd.getLowerLine().getName(), lower);
        EXPECT_EQ(lcd.getLowerLine().isVisible(), lowerShown);
    };
    // With Default current, both lines name Default and the lower line is hidden.
    shows("U: Default", "L: Default", false);

    MorvanePreset* whole = patches().getCurrentPreset();
    const struct {
        const char* what;
        std::function<void()> change;
        int message;
        const char *upper, *lower;
        bool lowerShown;
    } steps[] = {
        {"the mode changes unannounced", [&] { whole->setAttribute("Mode", "Dual", false); }, 3, "U: Default",
         "L: Default", false},
        {"an import", [] {}, 5, "U: Default", "L: Default", false},
        {"the attributes changed", [] {}, MorvanePresetManager::kChanged, "U: Default", "L: Default", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        lcd.presetFilterChanged(s.message, MorvanePresetFilterManager::kPatches, 0, nullptr);
        shows(s.upper, s.lower, s.lowerShown);
    }
    // MSPLIT puts Brass Section on the upper line and Warm Strings on the lower, and shows both.
    choosePatch("MSPLIT");
    shows("U: Brass Section", "L: Warm Strings", true);
    // A modified program shows it at the next notice of a changed flag, not before.
    patches().getUpperPrograms()->getCurrentPreset()->setModified(true);
    shows("U: Brass Section", "L: Warm Strings", true);
    // Only at the kReverted notice does the upper line add "*" after the modified program's name.
    lcd.presetFilterChanged(MorvanePresetManager::kReverted, MorvanePresetFilterManager::kPatches, 0, nullptr);
    shows("U: Brass Section*", "L: Warm Strings", true);
}

// The highest alpha of a line drawn alone: full-coverage pixels of its glyphs carry the colour's alpha.
float drawnAlpha(CvnSmallLcdButton& line, bool mouseOver) {
    // A transparent ARGB image the size of the line, painted by calling paintButton directly, not
    // down. The highest alpha over all pixels is scaled to 0 to 1, so 204 gives 0.8.
    juce::Image image(juce::Image::ARGB, line.getWidth(), line.getHeight(), true);
    juce::Graphics g(image);
    line.paintButton(g, mouseOver, false);
    int highest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) highest = std::max(highest, int(image.getPixelAt(x, y).getAlpha()));
    return static_cast<float>(highest) / 255.0f;
}

TEST_F(ControlPanelTest, TheSmallLcdSwitchesTheLayerAndDrawsTheChosenLineBrighter) {
    choosePatch("MSPLIT");
    CorvanSmallLcd& lcd = panel->getSmallLcd();
    gui.edits.clear();
    // Pressing the lower line sends the Lower step's centre, 0.75, to the shown-layer index.
    press(&lcd.getLowerLine());
    ASSERT_EQ(gui.edits.size(), 1u);
    EXPECT_EQ(gui.edits[0].index, P::kShownLayer);
    EXPECT_NEAR(gui.edits[0].value, 0.75f, 1e-6);

    // An echo of 1.0 lies in the Lower step, the upper half. The LCD line and the panel's Lower
    // LED both follow it.
    gui.echo(P::kShownLayer, 1.0f);
    EXPECT_TRUE(lcd.getLowerLine().getToggleState());
    EXPECT_FALSE(lcd.getUpperLine().getToggleState());
    EXPECT_TRUE(led(fp::Role::GroupStep, P::kShownLayer, "Lower")->getToggleState()) << "the panel's LEDs agree";
    // The chosen line draws at 0.8 whether or not the pointer is over it. The other line draws at
    // 0.5, and at 1.0 under the pointer. A tolerance of 0.02 allows about five levels out of 255.
    EXPECT_NEAR(drawnAlpha(lcd.getLowerLine(), false), 0.8f, 0.02f);
    EXPECT_NEAR(drawnAlpha(lcd.getLowerLine(), true), 0.8f, 0.02f) << "the chosen line stays as it is";
    EXPECT_NEAR(drawnAlpha(lcd.getUpperLine(), false), 0.5f, 0.02f);
    EXPECT_NEAR(drawnAlpha(lcd.getUpperLine(), true), 1.0f, 0.02f);
}

TEST_F(ControlPanelTest, TheSplitMarkerTakesOnlyClicksOnItsPointAndLeavesTheKeysToTheKeyboard) {
    showSplitAt(60);
    CorvanMoveSplitComponent& marker = panel->getSplitMarker();
    ASSERT_TRUE(marker.isVisible());
    // The centre of the marker's point in panel coordinates: the marker's left edge, plus the
    // point's x inside the marker, plus half the point's size.
    const int pointX = fp::kSplitMarker.x + marker.getMarkerX() + CorvanMoveSplitComponent::kMarkerSize / 2;
    EXPECT_EQ(panel->getComponentAt(pointX, fp::kSplitMarker.y + 3), &marker);
    // Points of the marker's strip that lie over keys, under and beside its point.
    for (const int x : {pointX, fp::kKeyboard.x + 3, fp::kKeyboard.right() - 3, pointX + 40}) {
        for (const int y : {fp::kKeyboard.y + 2, fp::kSplitMarker.bottom() - 2}) {
            juce::Component* hit = panel->getComponentAt(x, y);
            EXPECT_NE(dynamic_cast<MVKeyboard::CNote*>(hit), nullptr) << x << ", " << y;
        }
    }
}

TEST_F(ControlPanelTest, SnapshotsOfTheWholeAndTheSplitPanel) {
    // Two pictures are kept under these names: the panel with Default current, then MSPLIT with
    // the split shown at note 60.
    keepSnapshot(snapshotOf(*panel), "editor-front-panel-whole.png");
    choosePatch("MSPLIT");
    showSplitAt(60);
    keepSnapshot(snapshotOf(*panel), "editor-front-panel-split.png");
}

} // namespace
} // namespace corvex
