// The map's points in the real window over the product's library: a right click offers the map's menu and
// never loads, a point whose patch is gone is said and changes nothing, a map window closed during a rebuild
// stays closed, and the bar names the patch a morph plays on. Mouse presses go through the window's peer, as
// the user's would.
#include <memory>

#include <gtest/gtest.h>

#include "presetmap/PresetMapBuilder.h"
#include "presetmap/view/CPresetBrowserWindow.h"
#include "presetmap/view/CorvanOpenMapActionHandler.h"
#include "presets/MorvanePreset.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/presetmap/InstrumentLibrary.h"

namespace corvex {
namespace {

// Notes which of the alerts went without an icon.
class IconCheckingCalls : public ScriptedModalCalls {
public:
    // Each plain call is counted and then passed to the iconed version, so it is scripted and
    // recorded in alerts like any other.
    void showPlainInfo(const juce::String& title, const juce::String& message) override {
        ++plain;
        ScriptedModalCalls::showInfo(title, message);
    }
    void showPlainWarning(const juce::String& title, const juce::String& message) override {
        ++plain;
        ScriptedModalCalls::showWarning(title, message);
    }
    bool askPlainOkCancel(const juce::String& title, const juce::String& message) override {
        ++plain;
        return ScriptedModalCalls::askOkCancel(title, message);
    }
    // Compared with alerts.size(), this shows whether every alert went without an icon.
    size_t plain = 0;
};

// Builds the map, opens its window through the handler and makes the first record current before
// each test, so every test starts with a known patch.
class MapInUse : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is built before the window opens, so the window has records to show.
        ASSERT_TRUE(PresetMapBuilder(*library.adapter).run());
        handler->toggleBrowser(&library.patches(), library.instrument.get());
        ASSERT_NE(handler->getWindow(), nullptr);
        // press and the morph test send events through the peer, so the window must be on screen.
        ASSERT_NE(handler->getWindow()->getPeer(), nullptr);
        // The 50 ms of dispatch lets messages queued by the opening and by this choice arrive
        // before the test begins.
        browser().setCurrentRecord(&map().getRecords()[0]);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    // Dereferences the handler's window, so it holds only while a window is open.
    CPresetBrowserWindow& window() { return *handler->getWindow(); }
    CPresetBrowser& browser() { return window().getBrowser(); }
    CPresetMapComponent& map() { return browser().getMap(); }
    MorvanePreset* playing() { return library.patches().getCurrentPreset(); }

    // The first point wholly inside the map's view, as the window opens.
    PresetMapButton* pointInView() {
        // The view is shrunk by 4 px so that the chosen point lies well inside what is visible,
        // and a press at its centre reaches it; returns null if no point qualifies.
        const juce::Rectangle<int> view = browser().getMapViewport().getViewArea().reduced(4);
        for (size_t n = 0; n < map().getRecords().size(); ++n)
            if (view.contains(map().getPoint(n)->getBounds())) return map().getPoint(n);
        return nullptr;
    }
    // A place in the map's view that no point covers.
    juce::Point<int> emptyPlace() {
        // Scans an 8 px grid from 8 px inside the view. A place where getComponentAt returns the
        // map itself lies on no point; for example, with the view at (0, 0) the first place tried
        // is (8, 8).
        const juce::Rectangle<int> view = browser().getMapViewport().getViewArea();
        for (int y = view.getY() + 8; y < view.getBottom(); y += 8)
            for (int x = view.getX() + 8; x < view.getRight(); x += 8)
                if (map().getComponentAt(x, y) == &map()) return {x, y};
        // Non-fatal, so the caller continues with (0, 0).
        ADD_FAILURE() << "no empty place in the map's view";
        return {};
    }
    // A press and release of a mouse button through the window's peer, at a place of the map.
    void press(juce::Point<int> onMap, juce::ModifierKeys::Flags button) {
        juce::ComponentPeer* peer = window().getPeer();
        // The peer takes window coordinates, so the map point is converted first.
        const juce::Point<float> at = window().getLocalPoint(&map(), onMap).toFloat();
        const auto send = [&](juce::ModifierKeys mods) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                   juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        };
        // A move with no buttons, a press and a release: the peer reads the press and the release
        // from the change in modifiers. The 20 ms of dispatch lets queued work such as loads
        // arrive.
        send(juce::ModifierKeys());
        send(juce::ModifierKeys(button));
        send(juce::ModifierKeys());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    void deliverUntil(const std::function<bool()>& done) {
        // Up to 6000 rounds of 10 ms, about a minute, then asserts the condition.
        for (int n = 0; n < 6000 && !done(); ++n) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        ASSERT_TRUE(done()) << "not within a minute";
    }

    // Members are destroyed in reverse order, so the handler and its window go before the modal
    // calls and the library they point to.
    testing::InstrumentLibrary library;
    IconCheckingCalls modal;
    std::unique_ptr<CorvanOpenMapActionHandler> handler =
        std::make_unique<CorvanOpenMapActionHandler>(library.folder, &modal);
};

TEST_F(MapInUse, ARightClickOffersTheMenuAndNeverLoads) {
    struct Case {
        const char* what;
        bool onPoint;
        bool unsavedEdits;
        int menuChoice;  // 0: dismissed
        bool answerOk;   // to the question, when asked
    };
    const Case cases[] = {
        {"on a point, menu dismissed", true, false, 0, false},
        {"on a point with unsaved edits, menu dismissed", true, true, 0, false},
        {"on a point with unsaved edits, rebuild refused", true, true, 1, false},
        {"between points, menu dismissed", false, false, 0, false},
        {"between points with unsaved edits, rebuild refused", false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MorvanePreset* before = playing();
        ASSERT_NE(before, nullptr);
        // Kept so that each case can restore the patch's flag at its end.
        const bool wasModified = before->isModified();
        if (c.unsavedEdits) library.patches().setPresetModified(before, true, true);
        const juce::String barBefore = browser().getBar().getPresetName();
        const PresetMapRecord* currentBefore = browser().getCurrentRecord();
        // Answers are scripted before the press. Choice 1 is followed by the unsaved-edits
        // question, answered with answerOk; choice 0 dismisses the menu.
        modal.answerMenu(c.menuChoice);
        if (c.menuChoice == 1) modal.answerOkCancel(c.answerOk);

        PresetMapButton* point = pointInView();
        ASSERT_NE(point, nullptr);
        press(c.onPoint ? point->getBounds().getCentre() : emptyPlace(), juce::ModifierKeys::rightButtonModifier);

        // Every scripted answer used means the menu, and the question where one was scripted, was
        // really shown.
        EXPECT_TRUE(modal.allAnswered()) << "the map's menu was not offered";
        EXPECT_EQ(playing(), before);
        // Neither the right click nor a refused rebuild clears or sets the edits flag.
        EXPECT_EQ(playing()->isModified(), c.unsavedEdits || wasModified);
        EXPECT_EQ(browser().getBar().getPresetName(), barBefore);
        EXPECT_EQ(browser().getCurrentRecord(), currentBefore);
        EXPECT_FALSE(browser().isRebuilding());
        // Restores the flag so the next case starts from the same patch state.
        library.patches().setPresetModified(before, wasModified, true);
    }
    // A left click on the same point still loads it.
    PresetMapButton* point = pointInView();
    // A left press is sent through the same path, so only the button makes the difference.
    press(point->getBounds().getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(playing()->getName().toStdString(), std::string(point->getRecord()->getName()));
    EXPECT_EQ(browser().getCurrentRecord(), point->getRecord());
    // The question asked went without an icon.
    EXPECT_EQ(modal.plain, modal.alerts.size());
}

TEST_F(MapInUse, APointWhosePatchIsGoneIsSaidAndNothingChanges) {
    // The first point other than the kept one gives the patch to delete.
    PresetMapButton* kept = map().getPoint(0);
    PresetMapButton* gone = nullptr;
    for (size_t n = 0; n < map().getRecords().size() && gone == nullptr; ++n)
        if (map().getPoint(n) != kept) gone = map().getPoint(n);
    ASSERT_NE(gone, nullptr);
    browser().setCurrentRecord(kept->getRecord());
    MorvanePreset* before = playing();
    ASSERT_EQ(before->getName().toStdString(), std::string(kept->getRecord()->getName()));
    // One parameter's value is taken so the test can show that the failed load left the sound as
    // it was.
    const float value = library.instrument->getParameter(3);
    const juce::String bar = browser().getBar().getPresetName();

    MorvanePreset* patch = nullptr;
    // The preset is found by the gone record's name and its file deleted, while the map still
    // holds the record.
    for (const auto& [identifier, preset] : library.patches().getPresetManager()->getPresets())
        if (preset->getName().toStdString() == std::string(gone->getRecord()->getName())) patch = preset.get();
    ASSERT_NE(patch, nullptr);
    ASSERT_TRUE(patch->getFile().deleteFile());

    // The load fails without blocking the click, so the test waits for the alert to arrive.
    gone->triggerClick();
    deliverUntil([&] { return !modal.alerts.empty(); });
    ASSERT_EQ(modal.alerts.size(), 1u);
    EXPECT_EQ(modal.alerts[0].title, CPresetBrowser::kGoneTitle);
    EXPECT_TRUE(modal.alerts[0].message.contains(juce::String::fromUTF8(gone->getRecord()->name)));
    EXPECT_TRUE(modal.alerts[0].message.contains("no longer exists"));
    EXPECT_EQ(modal.plain, 1u) << "the map's alerts go without an icon";
    EXPECT_EQ(playing(), before);
    EXPECT_EQ(library.instrument->getParameter(3), value);
    EXPECT_EQ(browser().getBar().getPresetName(), bar);
    EXPECT_EQ(browser().getCurrentRecord(), kept->getRecord());
    // The Previous key stays disabled after the failed load.
    EXPECT_FALSE(browser().getBar().getKey(CPresetBrowserBar::kPrevious).isEnabled()) << "the history kept it";
}

TEST_F(MapInUse, AWindowClosedDuringARebuildStaysClosedUntilOpened) {
    // A SafePointer turns null once its window is deleted, which is what deliverUntil waits for.
    const juce::Component::SafePointer<CPresetBrowserWindow> first(&window());
    browser().rebuildMap();
    ASSERT_TRUE(browser().isRebuilding());
    // Closed while the rebuild runs; the 200 ms wait afterwards gives a window that would reopen
    // time to appear before the handler and the desktop are checked.
    window().closeButtonPressed();
    deliverUntil([&] { return first.getComponent() == nullptr; });
    // A while more for a window that would come back.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_EQ(handler->getWindow(), nullptr);
    for (int n = 0; n < juce::Desktop::getInstance().getNumComponents(); ++n)
        EXPECT_NE(juce::Desktop::getInstance().getComponent(n)->getName(), CPresetBrowserWindow::kTitle);
    // The user opens it: the new map.
    handler->toggleBrowser(&library.patches(), library.instrument.get());
    ASSERT_NE(handler->getWindow(), nullptr);
    EXPECT_TRUE(handler->getWindow()->isVisible());
    EXPECT_FALSE(handler->getWindow()->getBrowser().getMap().getRecords().empty());

    // Shown through the rebuild, it comes back shown.
    const juce::Component::SafePointer<CPresetBrowserWindow> second(&window());
    // Without a close, the rebuild replaces the window: the old one is deleted and the handler
    // holds a new, visible one.
    browser().rebuildMap();
    deliverUntil([&] { return second.getComponent() == nullptr && handler->getWindow() != nullptr; });
    EXPECT_TRUE(handler->getWindow()->isVisible());
}

TEST_F(MapInUse, TheBarNamesThePatchAMorphPlaysOn) {
    // A left click on empty map loads the four nearest in turn and blends them on the last one loaded.
    const juce::Point<int> place = emptyPlace();
    juce::ComponentPeer* peer = window().getPeer();
    const juce::Point<float> at = window().getLocalPoint(&map(), place).toFloat();
    const auto send = [&](juce::Point<float> where, juce::ModifierKeys mods) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    };
    // A move, then a press held down, begins a morph; the arrows show that it began.
    send(at, {});
    send(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE(map().getArrows()->isVisible()) << "no morph began";
    // The bar and the list must both name the patch that is actually playing.
    const auto namesPlaying = [&] {
        EXPECT_EQ(browser().getBar().getPresetName(), playing()->getName());
        EXPECT_EQ(browser().getList().getCurrentRecord()->getName(), std::string_view(playing()->getName().toRawUTF8()));
    };
    {
        SCOPED_TRACE("during the morph");
        // Dragging with the button still held keeps the morph going.
        send(at + juce::Point<float>(20.0f, 10.0f), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        namesPlaying();
    }
    {
        SCOPED_TRACE("after it");
        // The release ends the morph; the 50 ms of dispatch lets the loads' later messages arrive
        // before the check.
        send(at + juce::Point<float>(20.0f, 10.0f), {});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        namesPlaying();
    }
    // The patch chosen before the morph no longer plays: a click on its point plays it again.
    const PresetMapRecord* chosen = browser().getCurrentRecord();
    ASSERT_NE(chosen, nullptr);
    // If the morph had ended on the chosen patch, the click below would prove nothing.
    ASSERT_NE(playing()->getName().toStdString(), std::string(chosen->getName())) << "the morph ended on it";
    PresetMapButton* point = nullptr;
    for (size_t n = 0; n < map().getRecords().size(); ++n)
        if (map().getPoint(n)->getRecord() == chosen) point = map().getPoint(n);
    ASSERT_NE(point, nullptr);
    // Scrolls so that the point sits 40 px inside the view's top-left corner, where a press
    // through the peer reaches it.
    browser().getMapViewport().setViewPosition(point->getPosition() - juce::Point<int>(40, 40));
    press(point->getBounds().getCentre(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(playing()->getName().toStdString(), std::string(chosen->getName()));
    namesPlaying();
}

} // namespace
} // namespace corvex
