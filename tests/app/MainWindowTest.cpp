// The standalone's window under an X server: it opens with the instrument playing through the device,
// plays from its on-screen keys, says when no device opens, and on the way out leaves "midi.prefs" behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include "app/JUCEHelloWorldApplication.h"
#include "app/QuitSignals.h"
#include "app/StandaloneAudioPreferences.h"
#include "app/StandaloneMainWindow.h"
#include "app/StandalonePrefs.h"
#include "tests/app/StreamerTestSupport.h"
#include "tests/app/WindowPaint.h"
#include "editor/frontpanel/CorvanControlPanel.h"
#include "editor/toolbar/CorvanToolbar.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "tests/editor/RealDialogDriver.h"
#include "tests/editor/XWindowFacts.h"
#include "tests/support/FakeGui.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.createDirectory()); }
    void TearDown() override { root.deleteRecursively(); }

    std::unique_ptr<StandaloneMainWindow> openWindow(bool withDevice, bool threaded = false) {
        return std::make_unique<StandaloneMainWindow>(
            "Corvex2", folder, [this, withDevice, threaded](juce::AudioDeviceManager& manager) {
                manager.addAudioDeviceType(std::make_unique<testing::FakeDeviceType>(withDevice, &device, threaded));
            });
    }

    juce::File root = juce::File::createTempFile("settings");
    MorvaneFindFolder folder{root, "Corvex2"};
    testing::FakeDevice* device = nullptr;
};

// Presses the front panel's key for the note with the mouse, as a player would.
void playKey(StandaloneMainWindow& window, int note) {
    CorvanKeyboard& keys = window.getEditor()->getControlPanel().getKeyboard();
    for (int i = 0; i < keys.getKeyCount(); ++i) {
        MVKeyboard::CNote* key = keys.getKey(i);
        if (keys.getLowestNote() + key->getNoteOffset() != note) continue;
        const juce::Point<float> p(key->getWidth() * 0.5f, key->getHeight() - 10.0f);
        key->mouseDown(mouseEvent(*key, p));
        return;
    }
    ADD_FAILURE() << "no key plays " << note;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST_F(MainWindowTest, OpensPlayingThroughTheDeviceAndPlaysFromItsKeys) {
    auto window = openWindow(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Corvex2");
    ASSERT_NE(window->getEditor(), nullptr);
    EXPECT_EQ(window->getContentComponent(), window->getEditor());
    EXPECT_EQ(window->getFilter().getActiveEditor(), window->getEditor());
    // The whole editor, LCD shut, on the factory bank's "Default" patch, which its toolbar names.
    EXPECT_EQ(window->getEditor()->getLocalBounds(), juce::Rectangle<int>(0, 0, 1014, 488));
    EXPECT_EQ(window->getFilter().getPatchFilterManager()->getCurrentPreset()->getName(), "Default");
    EXPECT_EQ(window->getEditor()->getToolbar().getPresetCombo().getText(), "w: Default");
    EXPECT_TRUE(window->getDeviceError().isEmpty());
    ASSERT_NE(device, nullptr);
    ASSERT_NE(window->getDeviceManager().getStreamer(), nullptr);
    EXPECT_TRUE(window->getDeviceManager().getStreamer()->isPlaying());
    EXPECT_EQ(window->getFilter().getSampleRate(), 44100.0) << "the device's rate reached the instrument";

    EXPECT_EQ(window->getMenuBarNames(), juce::StringArray{"File"});
    const juce::PopupMenu menu = window->getMenuForIndex(0, "File");
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().itemID, it.getItem().text);
    EXPECT_EQ(items, (std::vector<std::pair<int, juce::String>>{{1, "Audio & Midi Preferences"}, {2, "Quit"}}));
    EXPECT_EQ(window->getMenuForIndex(1, "").getNumItems(), 0);

    // The device plays silence until a key goes down on the window's keyboard.
    std::vector<float> left(256), right(256);
    float* outs[2] = {left.data(), right.data()};
    for (int i = 0; i < 40; ++i) device->render(outs, 2, 256);
    EXPECT_LT(peakOf(left), 1e-4f);
    playKey(*window, 60);
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        device->render(outs, 2, 256);
        peak = std::max(peak, peakOf(left));
    }
    EXPECT_GT(peak, 0.01f) << "the on-screen key was heard";

    const juce::Image shot = window->createComponentSnapshot(window->getLocalBounds());
    juce::File png = juce::File::getCurrentWorkingDirectory().getChildFile("main-window.png");
    juce::FileOutputStream out(png);
    if (out.openedOk()) {
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }
    EXPECT_GT(shot.getWidth(), 600);
    EXPECT_NE(shot.getPixelAt(20, shot.getHeight() - 20), shot.getPixelAt(20, 50)) << "keys drawn below the title";

    window.reset();
    EXPECT_TRUE(folder.getMidiPrefsFile().existsAsFile()) << "the instrument saved its MIDI settings on the way out";
    EXPECT_FALSE(folder.getStandalonePrefsFile().exists()) << "only the preferences dialog writes the device state";
}

// The visible top-level windows of the given title.
int visibleWindowsNamed(const juce::String& title) {
    int count = 0;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
        const juce::TopLevelWindow* w = juce::TopLevelWindow::getTopLevelWindow(i);
        if (w->getName() == title && w->isVisible()) ++count;
    }
    return count;
}

TEST_F(MainWindowTest, TheToolbarsMapButtonShowsAndHidesThePresetMap) {
    auto window = openWindow(false);
    ASSERT_NE(window->getEditor(), nullptr);
    juce::Button& map = window->getEditor()->getToolbar().getButton(CorvanToolbar::kMap);
    for (const int shown : {1, 0, 1}) {
        map.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(visibleWindowsNamed("Soundmap"), shown);
    }
    // The map's window goes with the editor.
    window.reset();
    EXPECT_EQ(visibleWindowsNamed("Soundmap"), 0);
}

TEST_F(MainWindowTest, WithoutAnAudioDeviceItStillOpensAndSaysSo) {
    auto window = openWindow(false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getDeviceError(), "No audio device could be opened: no ALSA or JACK output was found.");
    ASSERT_NE(window->getEditor(), nullptr);
    EXPECT_EQ(window->getName(), "Corvex2 (no audio device: choose one under File > Audio & Midi Preferences)");
    EXPECT_FALSE(window->getDeviceManager().getStreamer()->isPlaying());
    window.reset();
    EXPECT_TRUE(folder.getMidiPrefsFile().existsAsFile());
}

TEST_F(MainWindowTest, ASavedDeviceStateIsUsedAndAForeignFileIsNot) {
    // A state naming our fake type and device: the manager opens exactly it.
    ASSERT_TRUE(folder.getSettingsFolder().createDirectory());
    ASSERT_TRUE(folder.getStandalonePrefsFile().replaceWithText(
        R"(<StandalonePreferences><Audio><DEVICESETUP deviceType="Fake" audioOutputDeviceName="Fake" )"
        R"(audioDeviceRate="44100.0" audioDeviceBufferSize="256"/></Audio></StandalonePreferences>)"));
    auto window = openWindow(true);
    EXPECT_EQ(window->getDeviceManager().getCurrentAudioDeviceType(), "Fake");
    EXPECT_TRUE(window->getDeviceError().isEmpty());
    window.reset();

    // A file that is not ours is set aside whole, and the device that opened instead is saved in its place.
    ASSERT_TRUE(folder.getStandalonePrefsFile().replaceWithText("<SomethingElse/>"));
    ::testing::internal::CaptureStderr();
    window = openWindow(true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(window->getDeviceError().isEmpty()) << "the default device opens instead";
    EXPECT_NE(said.find("it is kept as \"standalone.prefs.unreadable\""), std::string::npos) << said;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            alert->exitModalState(0);
    window.reset();
    EXPECT_EQ(folder.getSettingsFolder().getChildFile("standalone.prefs.unreadable").loadFileAsString(),
              "<SomethingElse/>");
    // Written afresh: ours again (the default device leaves no state of its own to keep).
    bool refused = true;
    readStandalonePrefs(folder.getStandalonePrefsFile(), &refused);
    EXPECT_TRUE(folder.getStandalonePrefsFile().existsAsFile());
    EXPECT_FALSE(refused);
}

// Quitting while the device's thread plays, as the program does: the window takes the streamer off the device
// before the instrument goes, so no block reaches a streamer or an instrument being deleted. The sanitizer
// builds are where a fault here shows.
TEST_F(MainWindowTest, ClosingWhileTheDeviceThreadPlaysStopsCleanly) {
    for (int round = 0; round < 5; ++round) {
        auto window = openWindow(true, true);
        auto* threaded = dynamic_cast<testing::ThreadedFakeDevice*>(device);
        ASSERT_NE(threaded, nullptr);
        playKey(*window, 60 + round);
        while (threaded->blocksPlayed() < 8) std::this_thread::yield();
        window.reset();
        EXPECT_TRUE(folder.getMidiPrefsFile().existsAsFile());
    }
}

// Closing the dialog writes the device state, and its end writes the same again; the next start opens it.
// A "midi.prefs" that cannot be read is set aside at start, and the window says so over itself, not only on
// stderr.
TEST_F(MainWindowTest, AnUnreadableMidiPrefsIsSaidInTheWindow) {
    ASSERT_TRUE(folder.getMidiPrefsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE(folder.getMidiPrefsFile().replaceWithText("<MorvaneMidiMapping channel=\"3\"><CC"));
    // The alert's title; its text is echoed on stderr, where the test reads it.
    const auto alertShown = [] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
                if (alert->isShowing()) return alert->getName();
        return juce::String();
    };
    ::testing::internal::CaptureStderr();
    auto window = openWindow(true);
    juce::String message;
    for (int i = 0; i < 100 && message.isEmpty(); ++i) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        message = alertShown();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Settings");
    EXPECT_NE(said.find("could not be read: it is kept as \"midi.prefs.unreadable\""), std::string::npos) << said;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
            alert->exitModalState(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    // Without a damaged file no alert comes.
    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    auto calm = openWindow(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(alertShown().isEmpty());
}

// Quitting on a full disk: "midi.prefs" keeps what it held, and the window says so while it is still there.
TEST_F(MainWindowTest, QuittingOnAFullDiskKeepsMidiPrefsAndSaysSo) {
    auto window = openWindow(true);
    ASSERT_TRUE(window->getFilter().saveMidiSettings());
    const juce::File prefs = folder.getMidiPrefsFile();
    juce::MemoryBlock before;
    ASSERT_TRUE(prefs.loadFileAsData(before));
    window->getFilter().getMidiManager().setChannel(7);

    // The alert runs its own modal loop: a timer answers it once it is on the desktop.
    struct AlertAnswer : juce::Timer {
        juce::String title;
        void timerCallback() override {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i)))
                    if (alert->isCurrentlyModal()) {
                        title = alert->getName();
                        alert->exitModalState(1);
                    }
        }
    } answer;
    answer.startTimer(20);
    ::testing::internal::CaptureStderr();
    {
        testing::FileSizeLimit full(16);
        window->menuItemSelected(StandaloneMainWindow::kQuitItem, 0);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    answer.stopTimer();
    EXPECT_EQ(answer.title, "Settings");
    EXPECT_NE(said.find("The MIDI settings could not be saved"), std::string::npos) << said;
    juce::MemoryBlock after;
    ASSERT_TRUE(prefs.loadFileAsData(after));
    EXPECT_TRUE(after == before) << "the old file stays byte for byte";

    // With room again the quit writes the new channel and says nothing.
    answer.title.clear();
    answer.startTimer(20);
    window->menuItemSelected(StandaloneMainWindow::kQuitItem, 0);
    answer.stopTimer();
    EXPECT_TRUE(answer.title.isEmpty());
    EXPECT_TRUE(prefs.loadFileAsString().contains("channel=\"7\"")) << prefs.loadFileAsString();
}

TEST_F(MainWindowTest, ThePreferencesDialogKeepsTheChosenDeviceForTheNextStart) {
    auto window = openWindow(true);
    const juce::File prefs = folder.getStandalonePrefsFile();
    // What the dialog's selector does when the player picks the device: the manager then has a state to keep.
    juce::AudioDeviceManager::AudioDeviceSetup setup = window->getDeviceManager().getAudioDeviceSetup();
    setup.bufferSize = 512;
    ASSERT_EQ(window->getDeviceManager().setAudioDeviceSetup(setup, true), juce::String());
    {
        StandaloneAudioPreferences dialog(window->getDeviceManager(), prefs);
        EXPECT_EQ(dialog.getName(), "Audio Preferences");
        EXPECT_EQ(dialog.getContentComponent()->getWidth(), StandaloneAudioPreferences::kWidth);
        dialog.setVisible(true);
        dialog.closeButtonPressed();
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_TRUE(prefs.existsAsFile());
    }
    const juce::String written = prefs.loadFileAsString();
    const std::unique_ptr<juce::XmlElement> root = juce::parseXML(written);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByName("Audio"), nullptr);
    const juce::XmlElement* state = root->getChildByName("Audio")->getFirstChildElement();
    ASSERT_NE(state, nullptr) << written;
    EXPECT_EQ(state->getStringAttribute("audioOutputDeviceName"), "Fake");
    window.reset();

    auto again = openWindow(true);
    EXPECT_EQ(again->getDeviceManager().getCurrentAudioDeviceType(), "Fake");
    EXPECT_TRUE(again->getDeviceError().isEmpty());
}

// When no X server can be reached (it happened to whole-suite runs on a loaded machine, where several test
// runs start and stop servers), JUCE still runs with no display at all: the window and its dialog must open
// and close anyway. The case runs in a fresh process of this binary, since the X connection is made once per
// process. Without DISPLAY the library would try display :0, which on a machine running other tests may well
// be another test's server (Xvfb -displayfd takes the lowest free number): the window would open there, and
// the process end with that server, Xlib exiting on the lost connection before anything was checked. The
// process is given a display that no server can answer instead.
TEST_F(MainWindowTest, WithoutADisplayTheWindowAndItsDialogStillOpenAndClose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A local socket only (no network fallback), numbered far beyond any server a machine runs.
    const char* const unreachable = "unix:65535";
    ASSERT_FALSE(xwindow::answers(unreachable));
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display != nullptr ? display : "";
    setenv("DISPLAY", unreachable, 1);
    EXPECT_EXIT(
        {
            auto window = openWindow(true);
            {
                StandaloneAudioPreferences dialog(window->getDeviceManager(), folder.getStandalonePrefsFile());
                dialog.setVisible(true);
                dialog.closeButtonPressed();
            }
            window.reset();
            const bool saved = folder.getStandalonePrefsFile().existsAsFile();
            root.deleteRecursively();
            // JUCE's own statics are not torn down: this process only answers the question. Not 1, which is
            // what Xlib exits with on a lost connection.
            std::_Exit(saved ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    if (display != nullptr)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// The application as the program runs it: "Quit" and the close button ask it to quit the same way, and
// its shutdown takes the window (and with it the instrument) down.
class RecordingApplication : public JUCEHelloWorldApplication {
public:
    void systemRequestedQuit() override { ++quitRequests; }
    int quitRequests = 0;
};

TEST(Application, QuitAndTheCloseButtonAskToQuitAndShutdownClosesTheWindow) {
    // The program's settings folder follows the user's configuration folder, read once per process: a
    // repeat of this test (--gtest_repeat) must name the same one.
    static const juce::File config = juce::File::createTempFile("config");
    ASSERT_TRUE(config.createDirectory());
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
    {
        RecordingApplication app;
        EXPECT_EQ(app.getApplicationName(), "Corvex2");
        EXPECT_EQ(app.getApplicationVersion(), "2.0.1");
        app.initialise({});
        StandaloneMainWindow* window = app.getMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        window->menuItemSelected(StandaloneMainWindow::kQuitItem, 0);
        window->closeButtonPressed();
        EXPECT_EQ(app.quitRequests, 2);
        {
            // Ctrl-C in the terminal asks the same way, on the message thread, instead of killing the process.
            QuitSignals signals;
            std::raise(SIGINT);
            // The loop runs until the request arrives: on a loaded machine JUCE's timer thread may take many
            // polls to start and post, and three polls' time was sometimes not enough.
            for (int poll = 0; poll < 100 && app.quitRequests < 3; ++poll)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(QuitSignals::kPollMs);
            EXPECT_EQ(app.quitRequests, 3);
        }
        app.shutdown();
        EXPECT_EQ(app.getMainWindow(), nullptr);
    }
    EXPECT_TRUE(MorvaneFindFolder::getInstance().getMidiPrefsFile().existsAsFile());
    EXPECT_TRUE(MorvaneFindFolder::getInstance().getMidiPrefsFile().isAChildOf(config));
    config.deleteRecursively();
}

TEST_F(MainWindowTest, AWindowThatWouldRunOffTheScreenMovesAsLittleAsItMust) {
    const juce::Rectangle<int> screen(0, 0, 1280, 1000);
    struct Case {
        const char* name;
        juce::Rectangle<int> window;
        juce::Rectangle<int> area;
        juce::Point<int> placed;
    };
    const Case cases[] = {
        {"inside stays", {100, 200, 1016, 540}, screen, {100, 200}},
        {"the LCD opened below the bottom", {132, 230, 1016, 790}, screen, {132, 210}},
        {"past the right edge", {400, 10, 1016, 540}, screen, {264, 10}},
        {"above and left of the screen", {-30, -50, 1016, 540}, screen, {0, 0}},
        {"taller than the screen keeps its title bar", {100, 300, 1016, 790}, {0, 0, 1280, 700}, {100, 0}},
        {"a panel at the top of the screen", {100, 0, 1016, 540}, {0, 30, 1280, 970}, {100, 30}},
        {"a second screen to the right", {1900, 600, 1016, 540}, {1280, 0, 1920, 1080}, {1900, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const juce::Rectangle<int> placed = StandaloneMainWindow::placeOnScreen(c.window, c.area);
        EXPECT_EQ(placed.getPosition(), c.placed);
        EXPECT_EQ(placed.getWidth(), c.window.getWidth());
        EXPECT_EQ(placed.getHeight(), c.window.getHeight());
    }
}

// A window manager reads the size hints from the X server; the window's fixed size must be both its minimum
// and its maximum there, with the LCD shut and open, and the grown window must stay on the screen.
TEST_F(MainWindowTest, TheWindowStatesItsFixedSizeAndStaysOnTheScreenWhenTheLcdOpens) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    auto window = openWindow(false);
    ASSERT_NE(window->getEditor(), nullptr);
    const auto limitsNow = [&window] {
        juce::ComponentPeer* peer = window->getPeer();
        return peer != nullptr ? xwindow::sizeLimits(reinterpret_cast<xwindow::Id>(peer->getNativeHandle()))
                               : xwindow::SizeLimits{};
    };
    // The hints travel on the library's own connection; this one sees them once the server has them.
    const auto settledLimits = [&](int w, int h) {
        const xwindow::SizeLimits wanted{w, h, w, h};
        for (int tries = 0; tries < 250 && !(limitsNow() == wanted); ++tries)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return limitsNow();
    };
    for (const bool lcd : {false, true, false}) {
        SCOPED_TRACE(lcd ? "LCD open" : "LCD shut");
        window->getEditor()->setLcdShown(lcd);
        // The slide ends in its own time; the window's size follows the editor's.
        CorvanAudioFilterEditor& editor = *window->getEditor();
        for (int tries = 0; tries < 250 && editor.getAnimator().isAnimating(&editor.getControlPanel()); ++tries)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        const int editorHeight = lcd ? CorvanAudioFilterEditor::kOpenHeight : CorvanAudioFilterEditor::kClosedHeight;
        EXPECT_EQ(window->getEditor()->getHeight(), editorHeight);
        EXPECT_GT(window->getHeight(), editorHeight);
        const xwindow::SizeLimits limits = settledLimits(window->getWidth(), window->getHeight());
        EXPECT_EQ(limits.minWidth, window->getWidth());
        EXPECT_EQ(limits.minHeight, window->getHeight());
        EXPECT_EQ(limits.maxWidth, window->getWidth());
        EXPECT_EQ(limits.maxHeight, window->getHeight());
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForRect(window->getScreenBounds());
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->userArea.contains(window->getScreenBounds()))
            << window->getScreenBounds().toString() << " on " << display->userArea.toString();
    }
}

// How far what the X server shows of a window is from what the window paints when asked to paint itself whole.
struct PictureDifference {
    int pixels = 0;
    juce::Rectangle<int> where;
    std::vector<unsigned long> seen; // the server's picture, row by row
};

PictureDifference differenceFromAFullPaint(juce::Component& window) {
    PictureDifference d;
    juce::ComponentPeer* peer = window.getPeer();
    const int w = window.getWidth(), h = window.getHeight();
    if (peer != nullptr) d.seen = xwindow::pixels(reinterpret_cast<xwindow::Id>(peer->getNativeHandle()), w, h);
    if (d.seen.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        d.pixels = -1; // not on the server yet
        return d;
    }
    const juce::Image painted = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    // An edge smoothed across the border of a region painted alone may differ by a few levels from the same
    // edge painted whole; anything of a menu left behind differs by far more.
    const auto apart = [](unsigned long a, juce::Colour b) {
        const int channels[] = {b.getBlue(), b.getGreen(), b.getRed()};
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(static_cast<int>((a >> (8 * c)) & 0xff) - channels[c]));
        return most > 32;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (apart(d.seen[static_cast<size_t>(y * w + x)], painted.getPixelAt(x, y))) {
                ++d.pixels;
                d.where = d.where.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : d.where.getUnion({x, y, 1, 1});
            }
    return d;
}

// Runs the message loop until the X server shows the window as it paints itself, or until the bound runs
// out: the picture then left is what a player would keep seeing.
PictureDifference waitUntilTheServerShowsThePaint(juce::Component& window) {
    PictureDifference d = differenceFromAFullPaint(window);
    // Far beyond what painting a window needs on a loaded machine; only a picture that stays wrong waits it out.
    for (int tries = 0; tries < 500 && d.pixels != 0; ++tries) {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        d = differenceFromAFullPaint(window);
    }
    return d;
}

// The real pointer opens the toolbar's patch list and chooses a patch; once the patch plays and the window has
// painted what it was asked to, what the X server shows of it must be what it paints when asked to paint itself
// whole: nothing of the menu may stay behind. Every step waits for what it needs, not for a time. Runs on an X
// server of its own (see CMakeLists.txt).
class RealModalMainWindowTest : public MainWindowTest {
protected:
    static constexpr juce::uint32 kMenuDeafMs = 250;
};

TEST_F(RealModalMainWindowTest, ChoosingAPatchFromTheToolbarsListLeavesNothingOfTheMenuBehind) {
    if (!xwindow::available()) GTEST_SKIP() << "no X server";
    auto window = openWindow(false);
    ASSERT_NE(window->getEditor(), nullptr);
    window->toFront(true);
    auto* mm = juce::MessageManager::getInstance();
    // The pointer may only click what the server already shows.
    ASSERT_EQ(waitUntilTheServerShowsThePaint(*window).pixels, 0) << "the window never showed its picture";
    CorvanMultiFilterManager& patches = *window->getFilter().getPatchFilterManager();
    MorvanePreset* first = patches.getCurrentPreset();
    ASSERT_NE(first, nullptr);

    juce::ComboBox& list = window->getEditor()->getToolbar().getPresetCombo();
    const juce::Point<int> box = list.getScreenBounds().getCentre();
    ASSERT_TRUE(xdotool({"mousemove", juce::String(box.x), juce::String(box.y), "click", "1"}));
    juce::Component* menu = nullptr;
    for (int tries = 0; tries < 250 && menu == nullptr; ++tries) {
        mm->runDispatchLoopUntil(20);
        menu = juce::Component::getCurrentlyModalComponent();
    }
    ASSERT_NE(menu, nullptr) << "the patch list opened no menu";
    // The library's menu takes no click in the first 250 ms of its window (by its millisecond counter), so that
    // the release of the press that opened it chooses nothing; it was made before it was seen here.
    const juce::uint32 menuSeenAt = juce::Time::getMillisecondCounter();
    ASSERT_EQ(waitUntilTheServerShowsThePaint(*menu).pixels, 0) << "the menu never showed its rows";
    while (juce::Time::getMillisecondCounter() - menuSeenAt <= kMenuDeafMs) mm->runDispatchLoopUntil(20);
    // A row a few below the top, which names another patch than the one playing.
    const juce::Rectangle<int> shown = menu->getScreenBounds();
    const juce::Point<int> row(shown.getX() + shown.getWidth() / 3, shown.getY() + shown.getHeight() / 3);
    ASSERT_TRUE(xdotool({"mousemove", juce::String(row.x), juce::String(row.y), "click", "1"}));
    for (int tries = 0; tries < 250 && (patches.getCurrentPreset() == first ||
                                        juce::Component::getCurrentlyModalComponent() != nullptr);
         ++tries)
        mm->runDispatchLoopUntil(20);
    ASSERT_NE(patches.getCurrentPreset(), first) << "the choice loaded no patch";

    // From here nothing is dispatched: the loop would handle X events that a faulty window leaves waiting
    // whenever any other traffic arrives, and hide the fault.
    ASSERT_TRUE(paintToTheServer(*window));
    const PictureDifference left = differenceFromAFullPaint(*window);
    if (left.pixels > 0) {
        // What the player saw, for a person to look at.
        const int w = window->getWidth();
        juce::Image seenImage(juce::Image::RGB, w, window->getHeight(), false);
        for (int y = 0; y < window->getHeight(); ++y)
            for (int x = 0; x < w; ++x)
                seenImage.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(
                                               left.seen[static_cast<size_t>(y * w + x)] | 0xff000000u)));
        EXPECT_TRUE(keepSnapshot(seenImage, "menu-remnant.png"));
    }
    EXPECT_EQ(left.pixels, 0) << "stale pixels within " << left.where.toString();
}

} // namespace
} // namespace corvex
