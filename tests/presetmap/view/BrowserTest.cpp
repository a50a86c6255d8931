// The browser window: its history, snapshot memories and zoom as plain classes, the browser over a fake
// support (messages, morpher gating, tools, the "Generation settings" dialog), and the toolbar's handler over
// the real instrument and library: opened, hidden and shown, rebuilt, reopened on the new map, and deleted.
#include <memory>

#include <gtest/gtest.h>

#include "presetmap/PresetMapBuilder.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/view/BrowserHistory.h"
#include "presetmap/view/BrowserSnapshots.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/CPresetBrowserWindow.h"
#include "presetmap/view/CorvanOpenMapActionHandler.h"
#include "presetmap/view/MapBuilderSettings.h"
#include "presetmap/view/MapZoom.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/presetmap/InstrumentLibrary.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

// Runs the dispatch loop for 20 ms so posted messages, such as those a clicked button sends,
// arrive.
void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

// Until the browser's rebuild has ended and said so.
void finishRebuild(const CPresetBrowser& browser) {
    while (browser.isRebuilding()) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

TEST(BrowserHistory, WalksBackAndForwardAndForgetsWhatLayAheadOnANewSelection) {
    // Four value-initialised records serve only by address; the history stores and compares
    // pointers.
    const PresetMapRecord r[4]{};
    const PresetMapRecord* const a = &r[0];
    const PresetMapRecord* const b = &r[1];
    const PresetMapRecord* const c = &r[2];
    const PresetMapRecord* const d = &r[3];
    // Each step: 's' selects, '<' goes back, '>' forward; then the current record and both buttons.
    struct Step {
        char action;
        const PresetMapRecord* record;
        const PresetMapRecord* current;
        bool back, forward;
    };
    const Step steps[] = {
        {'<', nullptr, nullptr, false, false}, // nothing to go back to
        {'s', a, a, false, false},
        {'s', a, a, false, false}, // the current one again: nothing
        {'s', b, b, true, false},
        {'s', c, c, true, false},
        {'<', nullptr, b, true, true},
        {'<', nullptr, a, false, true},
        {'<', nullptr, a, false, true}, // the start: nothing
        {'>', nullptr, b, true, true},
        {'s', d, d, true, false}, // c is forgotten
        {'>', nullptr, d, true, false},
        {'<', nullptr, b, true, true},
        {'<', nullptr, a, false, true},
    };
    BrowserHistory history;
    int n = 0;
    for (const Step& s : steps) {
        // Any action other than 's' or '<' is a step forward.
        if (s.action == 's') history.select(s.record);
        else if (s.action == '<') history.back();
        else history.forward();
        EXPECT_EQ(history.current(), s.current) << "step " << n;
        EXPECT_EQ(history.canGoBack(), s.back) << "step " << n;
        EXPECT_EQ(history.canGoForward(), s.forward) << "step " << n;
        ++n;
    }
}

TEST(BrowserSnapshots, ReadTheirMessagesAndStoreOnlyACurrentPatch) {
    struct Case {
        const char* message;
        int slot; // -1: not a memory message
        bool store;
    };
    // Uppercase F with N, E, S or W recalls slots 0 to 3 and lowercase stores; mixed case such as
    // "Fw", a lone "F", other messages and the empty string are not memory messages.
    const Case cases[] = {{"FN", 0, false}, {"FE", 1, false}, {"FS", 2, false}, {"FW", 3, false}, {"fn", 0, true},
                          {"fe", 1, true},  {"fs", 2, true},  {"fw", 3, true},  {"Fw", -1, false}, {"F", -1, false},
                          {"ZI", -1, false}, {"", -1, false}};
    for (const Case& c : cases) {
        const auto request = BrowserSnapshots::parse(c.message);
        ASSERT_EQ(request.has_value(), c.slot >= 0) << c.message;
        if (!request) continue;
        EXPECT_EQ(request->slot, c.slot) << c.message;
        EXPECT_EQ(request->store, c.store) << c.message;
        // recallMessage gives the uppercase spelling for a slot, so "fn" and "FN" both expect
        // "FN".
        EXPECT_STREQ(BrowserSnapshots::recallMessage(c.slot), juce::String(c.message).toUpperCase().toRawUTF8());
    }

    const PresetMapRecord a, b;
    BrowserSnapshots memories;
    // A null record is refused and stores nothing.
    EXPECT_FALSE(memories.store(1, nullptr));
    EXPECT_EQ(memories.count(), 0);
    EXPECT_TRUE(memories.store(1, &a));
    EXPECT_TRUE(memories.store(3, &b));
    EXPECT_TRUE(memories.store(1, &b)); // overwritten, never emptied
    // Slot 1 was written twice but counts once: count gives filled slots, not stores made.
    EXPECT_EQ(memories.count(), 2);
    EXPECT_EQ(memories.get(1), &b);
    EXPECT_EQ(memories.get(0), nullptr);
}

TEST(MapZoom, KeysStayWithinTheSliderAndTheViewKeepsItsCentre) {
    struct KeyCase {
        const char* message;
        double before;
        double after; // 0: not a zoom key
    };
    // ZI adds one up to 5, ZO takes one off but goes no lower than 0.5, ZA sets 1 and ZF 0.5; any
    // other message, such as "T", is no zoom key. From 1.2, ZO stops at 0.5, not 0.2.
    for (const KeyCase& c : {KeyCase{"ZI", 1.0, 2.0}, KeyCase{"ZI", 4.5, 5.0}, KeyCase{"ZO", 3.0, 2.0},
                             KeyCase{"ZO", 1.2, 0.5}, KeyCase{"ZA", 3.7, 1.0}, KeyCase{"ZF", 3.7, 0.5},
                             KeyCase{"T", 2.0, 0.0}}) {
        const auto zoom = zoomAfterMessage(c.message, c.before);
        if (c.after == 0.0) {
            EXPECT_FALSE(zoom.has_value()) << c.message;
        } else {
            ASSERT_TRUE(zoom.has_value()) << c.message;
            EXPECT_DOUBLE_EQ(*zoom, c.after) << c.message << " from " << c.before;
        }
    }

    struct ViewCase {
        const char* what;
        float from, to;
        juce::Rectangle<int> view;
        juce::Point<int> expected;
    };
    // The view's centre is scaled by to over from and half the view taken off: from (0, 0, 512,
    // 512) the centre 256 becomes 512 at double zoom, giving 256; at 4 to 5 the centre 2048
    // becomes 2560, giving 2304. At 0.5 the whole map fits the view, so the position is 0.
    const ViewCase cases[] = {
        {"1 to 2 from the origin", 1.0f, 2.0f, {0, 0, 512, 512}, {256, 256}},
        {"2 back to 1", 2.0f, 1.0f, {256, 256, 512, 512}, {0, 0}},
        {"1 to 2 at the far corner stops at the edge", 1.0f, 2.0f, {512, 512, 512, 512}, {1280, 1280}},
        {"4 to 5 in the middle", 4.0f, 5.0f, {1792, 1792, 512, 512}, {2304, 2304}},
        {"whole map in the view", 3.0f, 0.5f, {1000, 2000, 512, 512}, {0, 0}},
        {"one axis only", 1.0f, 2.0f, {0, 512, 512, 512}, {256, 1280}},
    };
    for (const ViewCase& c : cases) EXPECT_EQ(viewPositionAfterZoom(c.from, c.to, c.view), c.expected) << c.what;
}

// Keeps the process's map weights as a test found them.
struct WeightsKept {
    // The copy is taken when the guard is made and written back by its destructor, so weights a
    // test changes do not reach later ones.
    MapWeights saved = mapWeights();
    ~WeightsKept() { mapWeights() = saved; }
};

TEST(GenerationSettings, OnlyOkKeepsTheWeights) {
    WeightsKept kept;
    MapBuilderSettings settings;
    // The dialog is 500 by 220.
    EXPECT_EQ(settings.getBounds(), juce::Rectangle<int>(0, 0, 500, 220));
    settings.setWeight("Par", 3.5f);
    // An unknown slider name is ignored on set and reads as 0.
    settings.setWeight("Nope", 9.0f);
    EXPECT_FLOAT_EQ(settings.getWeight("Par"), 3.5f);
    EXPECT_FLOAT_EQ(settings.getWeight("Nope"), 0.0f);
    EXPECT_EQ(settings.getSlider(2).getName(), "slider params");
    // Values beyond the sliders' maximum are clamped to 10.
    settings.setWeight("Inst", 12.0f); // beyond the sliders' range
    EXPECT_FLOAT_EQ(settings.getWeight("Inst"), 10.0f);

    // A default MapWeights: the dialog reads its attributes as 10 and Matx as 2, and its
    // instrument and parameters weights stay 1 and 7 when left alone.
    MapWeights weights;
    ScriptedModalCalls modal;
    // The sliders start from the weights; the close button leaves them alone.
    modal.answerDialog([](MVModalDialogPanel& panel) {
        auto& dialog = dynamic_cast<MapBuilderSettings&>(panel);
        EXPECT_FLOAT_EQ(dialog.getWeight("Att"), 10.0f);
        EXPECT_FLOAT_EQ(dialog.getWeight("Matx"), 2.0f);
        dialog.setWeight("Inst", 4.0f);
        // Closing by the window's button dismisses the dialog, so editWeights returns false and
        // weights keep instrument at 1 despite the slider change.
        panel.dialogWindow->closeButtonPressed();
    });
    EXPECT_FALSE(MapBuilderSettings::editWeights(modal, weights));
    EXPECT_FLOAT_EQ(weights.instrument, 1.0f);
    modal.answerDialog([](MVModalDialogPanel& panel) {
        auto& dialog = dynamic_cast<MapBuilderSettings&>(panel);
        dialog.setWeight("Inst", 4.0f);
        dialog.setWeight("Att", 0.25f);
        dialog.getOkButton().triggerClick();
        // Messages are delivered after the OK click and before the panel is snapshotted.
        deliverMessages();
        if (keepSnapshot(snapshotOf(panel), "presetmap-generation-settings.png")) return;
        ADD_FAILURE() << "snapshot";
    });
    // OK makes editWeights return true, end the dialog and copy the sliders into weights.
    EXPECT_TRUE(MapBuilderSettings::editWeights(modal, weights));
    EXPECT_TRUE(modal.dialogs.back().ended);
    EXPECT_EQ(modal.dialogs.back().title, "Generation settings");
    EXPECT_FLOAT_EQ(weights.instrument, 4.0f);
    EXPECT_FLOAT_EQ(weights.attributes, 0.25f);
    EXPECT_FLOAT_EQ(weights.parameters, 7.0f);
}

class BrowserTest : public ::testing::Test {
protected:
    // Five patches, keys 1 to 5 with types 1, 3, 5, 7 and 9; every value of key k is 0.2 times (k
    // - 1). The cache is written before the browser is made, so it opens on these five records.
    void SetUp() override {
        PresetMapRecords records;
        const float places[][2] = {{100, 100}, {300, 120}, {200, 400}, {800, 700}, {600, 300}};
        for (int n = 0; n < 5; ++n) {
            const int64_t key = n + 1;
            const int16_t type = static_cast<int16_t>(n * 2 + 1);
            const std::string name = "Patch " + std::to_string(key);
            support.add(key, name, type, std::vector<float>(support.indices.size(), 0.2f * static_cast<float>(n)));
            PresetMapRecord r;
            r.key = key;
            r.type = type;
            r.x = places[n][0];
            r.y = places[n][1];
            r.setName(name);
            records.push_back(r);
        }
        ASSERT_TRUE(writePresetMapCache(support.getCacheFilePath(), records));
        browser = std::make_unique<CPresetBrowser>(support, modal);
    }
    // Returns a pointer into the browser's own records, so it compares equal with what the browser
    // holds; null for a key not on the map.
    const PresetMapRecord* record(int64_t key) const {
        for (const PresetMapRecord& r : browser->getMap().getRecords())
            if (r.key == key) return &r;
        return nullptr;
    }
    // Calls the browser's handler directly, so the message acts at once without the dispatch loop.
    void send(const char* message) { browser->actionListenerCallback(message); }

    testing::TempFolder temp;
    testing::FakeSoundmapSupport support{temp.root()};
    ScriptedModalCalls modal;
    std::unique_ptr<CPresetBrowser> browser;
};

TEST_F(BrowserTest, SelectionsLoadTheirPatchAndTheArrowsWalkTheHistory) {
    EXPECT_EQ(browser->getView(), CPresetBrowser::View::map);
    // Selecting the current record again loads nothing and null is ignored, so two selections give
    // two loads.
    browser->setCurrentRecord(record(1));
    browser->setCurrentRecord(record(2));
    browser->setCurrentRecord(record(2));
    browser->setCurrentRecord(nullptr);
    EXPECT_EQ(browser->getCurrentRecord(), record(2));
    EXPECT_EQ(support.loads, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(support.selections, 2);
    CPresetBrowserBar& bar = browser->getBar();
    EXPECT_EQ(bar.getPresetName(), "Patch 2");
    EXPECT_EQ(browser->getList().getCurrentRecord(), record(2));
    // The navigator is an eighth of the map: the marker sits at an eighth of the patch's place.
    EXPECT_TRUE(browser->getNavigator().getMarker().isVisible());
    // 300 / 8 and 120 / 8 truncate to 37 and 15.
    EXPECT_EQ(browser->getNavigator().getMarker().getPosition(), juce::Point<int>(300 / 8, 120 / 8));
    EXPECT_TRUE(bar.getKey(CPresetBrowserBar::kPrevious).isEnabled());
    EXPECT_FALSE(bar.getKey(CPresetBrowserBar::kNext).isEnabled());
    // The bar's key goes through its message.
    bar.getKey(CPresetBrowserBar::kPrevious).triggerClick();
    deliverMessages();
    EXPECT_EQ(browser->getCurrentRecord(), record(1));
    EXPECT_EQ(bar.getPresetName(), "Patch 1");
    EXPECT_FALSE(bar.getKey(CPresetBrowserBar::kPrevious).isEnabled());
    EXPECT_TRUE(bar.getKey(CPresetBrowserBar::kNext).isEnabled());
    // A new selection after going back drops what lay ahead, leaving Next disabled.
    browser->setCurrentRecord(record(3));
    EXPECT_FALSE(bar.getKey(CPresetBrowserBar::kNext).isEnabled());
    send(">"); // nothing ahead
    EXPECT_EQ(browser->getCurrentRecord(), record(3));
    // Going back loaded patch 1 again, so the loads are 1, 2, 1, 3.
    EXPECT_EQ(support.loads, (std::vector<int64_t>{1, 2, 1, 3}));

    // A click on a point, or on a row of the list, is a selection with history.
    browser->getMap().getPoint(4)->triggerClick();
    deliverMessages();
    EXPECT_EQ(browser->getCurrentRecord(), record(5));
    EXPECT_EQ(support.loads.back(), 5);
    EXPECT_EQ(browser->getList().getCurrentRecord(), record(5));
    CPresetListComponent& list = browser->getList();
    ASSERT_EQ(list.getRowRecord(3), record(4));
    // Row 3 holds key 4; selecting it in the list selects it in the browser and loads it.
    list.selectedRowsChanged(3);
    EXPECT_EQ(browser->getCurrentRecord(), record(4));
    EXPECT_EQ(support.loads.back(), 4);
    EXPECT_EQ(list.getTable().getSelectedRow(), 3);
    // Going back also moves the list's selection to key 5's row.
    send("<");
    EXPECT_EQ(browser->getCurrentRecord(), record(5));
    EXPECT_EQ(list.getTable().getSelectedRow(), 4);
}

TEST_F(BrowserTest, MemoriesStoreAndRecallAndTheMorpherWantsTwo) {
    send("FE"); // nothing current: nothing stored
    EXPECT_EQ(browser->getSnapshots().count(), 0);
    browser->setCurrentRecord(record(1));
    // A recall key shows only once its slot holds a record.
    EXPECT_FALSE(browser->getBar().getKey(CPresetBrowserBar::kRecallE).isVisible());
    send("FE"); // empty: stores
    EXPECT_EQ(browser->getSnapshots().get(1), record(1));
    EXPECT_TRUE(browser->getBar().getKey(CPresetBrowserBar::kRecallE).isVisible());
    EXPECT_FALSE(browser->getBar().getKey(CPresetBrowserBar::kRecallW).isVisible());
    // The point of a stored record, here key 1's, shows toggled on.
    EXPECT_TRUE(browser->getMap().getPoint(0)->getToggleState());

    // With only one memory the morpher view is refused with an alert and the map stays.
    send(CPresetBrowser::kShowMorpherMessage);
    EXPECT_EQ(browser->getView(), CPresetBrowser::View::map);
    ASSERT_EQ(modal.alerts.size(), 1u);
    EXPECT_EQ(modal.alerts[0].title, "Not Enough Snapshots");
    EXPECT_EQ(modal.alerts[0].message,
              "You have to take at least two snapshots before entering the morphing view");

    browser->setCurrentRecord(record(2));
    send("fe"); // stores over memory 1
    EXPECT_EQ(browser->getSnapshots().get(1), record(2));
    // FW on an empty slot stores the current record, key 2, in slot 3.
    send("FW");
    send("FE"); // filled: recalls without touching the history
    EXPECT_EQ(browser->getCurrentRecord(), record(2));
    browser->setCurrentRecord(record(4));
    support.loads.clear();
    // Recalling a filled slot loads its patch once and makes it current.
    send("FW");
    EXPECT_EQ(support.loads, (std::vector<int64_t>{2}));
    EXPECT_EQ(browser->getCurrentRecord(), record(2));
    EXPECT_EQ(browser->getSnapshots().count(), 2);

    send(CPresetBrowser::kShowMorpherMessage);
    EXPECT_EQ(browser->getView(), CPresetBrowser::View::morpher);
    // The map's viewport is hidden in the morpher view.
    EXPECT_FALSE(browser->getMapViewport().isVisible());
    // The morpher holds both memories and recalls through the browser.
    CMorpherComponent& morpher = browser->getMorpher();
    EXPECT_EQ(morpher.getMorph().countSnapshots(), 2);
    // Label 1 belongs to slot E, which holds key 2; slot N's button stays hidden because that slot
    // is empty.
    EXPECT_EQ(morpher.getLabel(1).getText(), "Patch 2");
    EXPECT_FALSE(morpher.getButton(0).isVisible());
    browser->setCurrentRecord(record(5));
    // Button 3 is slot W; its click is a posted message, delivered before the check.
    morpher.getButton(3).triggerClick();
    deliverMessages();
    EXPECT_EQ(browser->getCurrentRecord(), record(2));
    // The queued menu answer picks Compare; with two memories its text goes to the clipboard.
    modal.answerMenu(CPresetBrowser::kCompare);
    send("T");
    EXPECT_TRUE(juce::SystemClipboard::getTextFromClipboard().contains("East-West, "));
    send(CPresetBrowser::kShowListMessage);
    EXPECT_EQ(browser->getView(), CPresetBrowser::View::list);
    send(CPresetBrowser::kShowMapMessage);
    EXPECT_EQ(browser->getView(), CPresetBrowser::View::map);
    // Switching views raised no alert beyond the first.
    EXPECT_EQ(modal.alerts.size(), 1u);
}

TEST_F(BrowserTest, ZoomKeysMoveTheSliderAndTheMapAroundTheViewsCentre) {
    juce::Viewport& viewport = browser->getMapViewport();
    // At zoom 1 the 512-pixel view shows the top-left quarter of the 1024 map.
    EXPECT_EQ(viewport.getViewArea(), juce::Rectangle<int>(0, 0, 512, 512));
    send("ZI");
    EXPECT_DOUBLE_EQ(browser->getZoomSlider().getValue(), 2.0);
    // The map's width is 1024 times the zoom.
    EXPECT_EQ(browser->getMap().getWidth(), 2048);
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(256, 256));
    // The navigator's rectangle follows: the middle quarter of the map.
    EXPECT_EQ(browser->getNavigator().getViewRectangle(), juce::Rectangle<float>(0.125f, 0.125f, 0.25f, 0.25f));
    // Synchronous notification applies the zoom before the next key.
    browser->getZoomSlider().setValue(4.5, juce::sendNotificationSync);
    send("ZI");
    // From 4.5, ZI stops at the maximum of 5.
    EXPECT_DOUBLE_EQ(browser->getZoomSlider().getValue(), 5.0);
    send("ZF");
    // ZF's 0.5 makes the map 512 wide, the size of the view, so the view shows it all from the
    // origin.
    EXPECT_EQ(browser->getMap().getWidth(), 512);
    EXPECT_EQ(viewport.getViewArea(), juce::Rectangle<int>(0, 0, 512, 512));
    send("ZA");
    EXPECT_FLOAT_EQ(browser->getMap().getZoom(), 1.0f);

    // The selector's types reach the map.
    browser->getInstrumentSelector().buttonClicked(&browser->getInstrumentSelector().getNoneButton());
    deliverMessages();
    EXPECT_FALSE(browser->getMap().getPoint(0)->isVisible());
    EXPECT_EQ(browser->getList().getNumRows(), 0);
}

TEST_F(BrowserTest, ToolsCompareOrRebuildWithTheSettingsAndThenClose) {
    WeightsKept kept;
    // Compare needs two memories; with none it alerts instead.
    modal.answerMenu(CPresetBrowser::kCompare);
    send("T");
    ASSERT_EQ(modal.alerts.size(), 1u);
    EXPECT_EQ(modal.alerts[0].message, "You have to take at least two snapshots before comparing presets");

    // The settings dialog dismissed: no rebuild.
    modal.answerMenu(CPresetBrowser::kMds);
    // Dismissing the settings dialog stops the rebuild before it starts and does not close the
    // browser.
    modal.answerDialog([](MVModalDialogPanel& panel) { panel.dialogWindow->closeButtonPressed(); });
    send("T");
    EXPECT_EQ(browser->getRebuild(), nullptr);
    EXPECT_EQ(support.closes, 0);

    // "OK": every patch analysed with the new weights, the cache written, the browser closed.
    support.cacheFile().deleteFile();
    modal.answerMenu(CPresetBrowser::kMds);
    modal.answerDialog([](MVModalDialogPanel& panel) {
        auto& dialog = dynamic_cast<MapBuilderSettings&>(panel);
        dialog.setWeight("Par", 0.0f);
        // OK stores the new weights process-wide, which WeightsKept undoes at the end.
        dialog.buttonClicked(&dialog.getOkButton());
    });
    send("T");
    finishRebuild(*browser);
    EXPECT_FLOAT_EQ(mapWeights().parameters, 0.0f);
    // Each of the five patches is read once by the analysis, no patch is loaded, and the browser
    // is closed once the cache is written.
    EXPECT_EQ(support.readerReads.load(), 5);
    EXPECT_TRUE(support.loads.empty());
    EXPECT_EQ(support.closes, 1);
    PresetMapRecords rebuilt;
    EXPECT_EQ(readPresetMapCache(support.getCacheFilePath(), rebuilt), PresetCacheRead::kRead);
    EXPECT_EQ(rebuilt.size(), 5u);
    // The map rebuild writes no background file.
    EXPECT_FALSE(support.backgroundFile().existsAsFile());

    // The background alone, from the cache; a folder in its place is said in words.
    modal.answerMenu(CPresetBrowser::kBuildBackground);
    // Building the background alone reads the cache just written and leaves the browser open.
    send("T");
    finishRebuild(*browser);
    EXPECT_TRUE(support.backgroundFile().existsAsFile());
    EXPECT_EQ(support.closes, 1);
    // The alert count is taken first so exactly one new alert can be checked.
    const size_t alerts = modal.alerts.size();
    ASSERT_TRUE(support.backgroundFile().deleteFile());
    // A directory at the picture's path makes the save fail, which must be reported as a warning
    // alert.
    ASSERT_TRUE(support.backgroundFile().createDirectory());
    modal.answerMenu(CPresetBrowser::kBuildBackground);
    send("T");
    finishRebuild(*browser);
    ASSERT_EQ(modal.alerts.size(), alerts + 1);
    EXPECT_TRUE(modal.alerts.back().warning);
    EXPECT_TRUE(modal.alerts.back().message.startsWith("The map background could not be saved as"));
}

class OpenMapTest : public ::testing::Test {
protected:
    // Each click toggles the browser for the library's patches and instrument.
    void click() { handler->toggleBrowser(&library.patches(), library.instrument.get()); }

    // The library is declared before the handler, which is made from its folder.
    testing::InstrumentLibrary library;
    ScriptedModalCalls modal;
    std::unique_ptr<CorvanOpenMapActionHandler> handler =
        std::make_unique<CorvanOpenMapActionHandler>(library.folder, &modal);
};

// Notes whether the adapter was still there when the window went.
struct WindowWatch : juce::ComponentListener {
    explicit WindowWatch(CorvanOpenMapActionHandler& h) : handler(h) {}
    void componentBeingDeleted(juce::Component&) override {
        deleted = true;
        adapterAlive = handler.getAdapter() != nullptr;
    }
    CorvanOpenMapActionHandler& handler;
    bool deleted = false;
    bool adapterAlive = false;
};

TEST_F(OpenMapTest, TheButtonOpensHidesAndShowsOneWindowOverOneAdapter) {
    // Building the map first gives the handler a cache, so opening shows the map without a
    // rebuild.
    ASSERT_TRUE(PresetMapBuilder(*library.adapter).run());
    // Without patches and instrument the toggle makes neither window nor adapter.
    handler->toggleBrowser(nullptr, nullptr);
    EXPECT_EQ(handler->getAdapter(), nullptr);
    click();
    CPresetBrowserWindow* window = handler->getWindow();
    CorvanSoundmapAdapter* adapter = handler->getAdapter();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_EQ(window->getName(), "Soundmap");
    EXPECT_EQ(window->getPosition(), juce::Point<int>(20, 50));
    EXPECT_EQ(window->getContentComponent()->getBounds().getWidth(), 640);
    // The second click hides the window; the third shows the same one over the same adapter.
    click();
    EXPECT_FALSE(window->isVisible());
    click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(handler->getWindow(), window);
    EXPECT_EQ(handler->getAdapter(), adapter);
    // The close button hides only.
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(handler->getWindow(), window);

    // A selection loads the patch through the adapter.
    CPresetBrowser& browser = window->getBrowser();
    const PresetMapRecord& last = browser.getMap().getRecords().back();
    // Selecting the map's last record makes the library's current patch the one of that name.
    browser.setCurrentRecord(&last);
    EXPECT_EQ(library.patches().getCurrentPreset()->getName().toStdString(), std::string(last.getName()));

    WindowWatch watch(*handler);
    window->addComponentListener(&watch);
    // Destroying the handler deletes its window while the adapter still exists.
    handler.reset();
    EXPECT_TRUE(watch.deleted);
    EXPECT_TRUE(watch.adapterAlive);
}

// With no map yet, the first opening builds it in the background and shows it; a rebuild asked for later
// does the same. Each time the window goes and a new one shows the new map.
TEST_F(OpenMapTest, TheFirstOpeningAndARebuildShowTheNewMapInANewWindow) {
    // The new window may take the old one's address: the old one is watched until it is gone.
    const auto nextWindow = [this](CPresetBrowserWindow* current) {
        // The loop waits with no time limit until a window exists and the watched one has been
        // deleted.
        const juce::Component::SafePointer<CPresetBrowserWindow> before(current);
        while (handler->getWindow() == nullptr || before.getComponent() != nullptr)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return &handler->getWindow()->getBrowser();
    };
    click();
    // With no cache the first opening starts a rebuild over an empty map; when it ends, that
    // window is replaced.
    const juce::Component::SafePointer<CPresetBrowserWindow> first(handler->getWindow());
    ASSERT_NE(first.getComponent(), nullptr);
    EXPECT_TRUE(first->getBrowser().isRebuilding()) << "no cache: the map is built on opening";
    EXPECT_TRUE(first->getBrowser().getMap().getRecords().empty());
    CPresetBrowser* browser = nextWindow(first.getComponent());
    deliverMessages();
    EXPECT_EQ(first.getComponent(), nullptr);
    EXPECT_TRUE(handler->getWindow()->isVisible());
    EXPECT_FALSE(browser->isRebuilding());
    EXPECT_EQ(browser->getMap().getRecords().size(), 17u);
    EXPECT_TRUE(modal.alerts.empty());

    CPresetBrowserWindow* second = handler->getWindow();
    // Queued answers for the map's right-click menu: item 1, then OK on its confirmation.
    modal.answerMenu(1);
    modal.answerOkCancel(true);
    juce::Component& map = browser->getMap();
    // Builds a mouse event at (10, 10) on the map with the given modifier keys.
    const auto rightButton = [&](juce::ModifierKeys mods) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, mods, 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &map, &map, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                juce::Time::getCurrentTime(), 1, false);
    };
    map.mouseDown(rightButton(juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    // The menu opens on the release.
    EXPECT_FALSE(modal.allAnswered());
    // The release uses both queued answers and starts a rebuild.
    map.mouseUp(rightButton(juce::ModifierKeys()));
    EXPECT_TRUE(browser->isRebuilding());
    CPresetBrowser& rebuilt = *nextWindow(second);
    PresetMapRecords cached;
    ASSERT_EQ(readPresetMapCache(library.adapter->getCacheFilePath(), cached), PresetCacheRead::kRead);
    ASSERT_FALSE(cached.empty());
    // The new window shows the records just written to the cache, with a background.
    EXPECT_EQ(rebuilt.getMap().getRecords(), cached);
    EXPECT_TRUE(rebuilt.getMap().hasBackground());
    CPresetBrowser& reopened = rebuilt;
    // Each point at its place, moved in where it would stick out past the map's edge.
    for (size_t n = 0; n < cached.size(); ++n) {
        const PresetMapButton& point = *reopened.getMap().getPoint(n);
        // A point's position is its place truncated to int, pulled in so its button fits inside
        // the 1024-pixel map: at x 1020 a button 10 wide sits at 1014.
        EXPECT_EQ(point.getPosition(), juce::Point<int>(std::min(static_cast<int>(cached[n].x), 1024 - point.getWidth()),
                                                        std::min(static_cast<int>(cached[n].y), 1024 - point.getHeight())));
    }

    // The window in its views, for a person to look at; the navigator's thumbnail without its wait.
    reopened.getNavigator().timerCallback();
    reopened.setCurrentRecord(&reopened.getMap().getRecords()[0]);
    // Records 0 and 3 are stored in slots W and N so the snapshots show two memories.
    reopened.actionListenerCallback("fw");
    reopened.setCurrentRecord(&reopened.getMap().getRecords()[3]);
    reopened.actionListenerCallback("fn");
    EXPECT_TRUE(keepSnapshot(snapshotOf(reopened), "presetmap-browser-map.png"));
    reopened.actionListenerCallback(CPresetBrowser::kShowListMessage);
    EXPECT_TRUE(keepSnapshot(snapshotOf(reopened), "presetmap-browser-list.png"));
    reopened.actionListenerCallback(CPresetBrowser::kShowMorpherMessage);
    EXPECT_TRUE(keepSnapshot(snapshotOf(reopened), "presetmap-browser-morpher.png"));
}

} // namespace
} // namespace corvex
