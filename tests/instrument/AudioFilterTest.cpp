// The instrument object: its start and end in order, "midi.prefs", parameters by index with editor echoes,
// the preset library's seams and the tuning.
#include <gtest/gtest.h>

#include "tests/instrument/AudioFilterTestSupport.h"

namespace corvex::filter_test {
namespace {

TEST_F(AudioFilterTest, StartsAndEndsInOrder) {
    Log log;
    auto filter = makeFilter(log);
    EXPECT_EQ(log, (Log{"default map", "kernel", "program after kernel", "table", "presets"}));
    EXPECT_TRUE(filter->isKernelIdleRunning());
    EXPECT_NE(filter->getKernelProgram(), nullptr);
    EXPECT_EQ(filter->getNumParameters(), 211);

    log.clear();
    filter.reset();
    EXPECT_EQ(log, (Log{"~filter managers", "~preset managers", "~table", "~program", "~kernel"}));
    EXPECT_TRUE(folder->getMidiPrefsFile().existsAsFile()) << "midi.prefs is written at the end";
}

// With no midi.prefs the ten default pairs apply; CC 64 holds both layers.
TEST_F(AudioFilterTest, WithoutMidiPrefsTheDefaultControllerMapApplies) {
    Log log;
    auto filter = makeFilter(log);
    const struct {
        int index, controller;
    } expected[] = {{245, 1},  {184, 7},   {185, 8},   {235, 64},  {234, 64},
                    {12, 74},  {104, 74},  {13, 71},   {105, 71},  {238, rpnCode(0, 0)}};
    for (const auto& e : expected)
        EXPECT_EQ(filter->getMidiManager().getParameterController(e.index), e.controller) << e.index;
}

// The map the user made survives a restart; a file that could not be read is set aside under a name of its
// own, with a notice, and the settings are written afresh at the end.
TEST_F(AudioFilterTest, MidiPrefsAreReadAtStartAndWrittenAtTheEndAnUnreadableOneSetAside) {
    Log log;
    {
        auto first = makeFilter(log);
        first->getMidiManager().assignController(20, 300);
    }
    log.clear();
    {
        auto second = makeFilter(log);
        EXPECT_EQ(second->getMidiManager().getParameterController(300), 20);
        EXPECT_EQ(second->getMidiManager().getParameterController(184), 7);
        EXPECT_EQ(std::count(log.begin(), log.end(), "default map"), 0);
        EXPECT_TRUE(second->settingsNotice().isEmpty());
    }

    const juce::File prefs = folder->getMidiPrefsFile();
    const juce::File aside = prefs.getSiblingFile("midi.prefs.unreadable");
    for (const juce::String& unreadable : {juce::String("<?xml version=\"1.0\"?><SOMEONE_ELSES/>"), juce::String()}) {
        ASSERT_TRUE(prefs.replaceWithText(unreadable));
        aside.deleteFile();
        log.clear();
        {
            auto third = makeFilter(log);
            EXPECT_TRUE(third->midiPrefsFailedToLoad());
            EXPECT_EQ(std::count(log.begin(), log.end(), "default map"), 1);
            EXPECT_EQ(third->getMidiManager().getParameterController(300), kNoController);
            EXPECT_TRUE(third->settingsNotice().contains("midi.prefs.unreadable")) << third->settingsNotice();
            EXPECT_EQ(aside.loadFileAsString(), unreadable) << "the user's bytes are kept";
            third->getMidiManager().assignController(21, 301);
        }
        log.clear();
        auto fourth = makeFilter(log);
        EXPECT_FALSE(fourth->midiPrefsFailedToLoad()) << "written afresh";
        EXPECT_EQ(fourth->getMidiManager().getParameterController(301), 21);
    }
}

// A full disk at the end keeps the settings saved before, byte for byte, and says so.
TEST_F(AudioFilterTest, MidiPrefsThatCannotBeWrittenKeepTheOldFile) {
    Log log;
    {
        auto first = makeFilter(log);
        first->getMidiManager().assignController(20, 300);
    }
    const juce::File prefs = folder->getMidiPrefsFile();
    juce::MemoryBlock before;
    ASSERT_TRUE(prefs.loadFileAsData(before));
    auto second = makeFilter(log);
    for (int c = 0; c < 40; ++c) second->getMidiManager().assignController(c + 30, 400 + c);
    {
        testing::FileSizeLimit full(static_cast<rlim_t>(before.getSize() / 2));
        second->saveMidiSettingsNow();
        EXPECT_TRUE(second->settingsNotice().contains("could not be saved")) << second->settingsNotice();
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(prefs.loadFileAsData(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(prefs.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST_F(AudioFilterTest, ParametersByIndexReachTheTableAndEchoToTheEditor) {
    Log log;
    auto filter = makeFilter(log);
    FakeEditor editor;
    filter->setActiveEditor(&editor);
    ParameterMapping& table = *filter->getParameterTable();

    filter->setParameter(184, 0.25f);
    EXPECT_EQ(table.getCachedValue(184), 0.25f);
    EXPECT_TRUE(editor.heard(184, 0.25f));

    const struct {
        int index;
        float value;
        bool echoed;
    } ignored[] = {
        {1018, 0.35f, true},          // pseudo-parameter: only the editor
        {1010, 0.5f, true},           // past the table: only the editor
        {-1, 0.5f, false},            // never valid
        {184, NAN, false},            // not finite
        {184, INFINITY, false},
    };
    for (const auto& c : ignored) {
        editor.echoes.clear();
        filter->setParameter(c.index, c.value);
        EXPECT_EQ(table.getCachedValue(184), 0.25f) << c.index;
        EXPECT_EQ(editor.echoes.size(), c.echoed ? 1u : 0u) << c.index;
    }
    EXPECT_EQ(filter->getParameter(ParameterIndex::kCount), 0.0f);
    EXPECT_EQ(filter->getParameter(-5), 0.0f);

    // A load reports its values to the host, which sends them back: they must not be applied again.
    filter->setLoading(true);
    filter->setParameterInternal(184, 0.75f);
    EXPECT_EQ(table.getCachedValue(184), 0.25f);
    filter->setLoading(false);
    filter->setParameterInternal(184, 0.75f);
    EXPECT_EQ(table.getCachedValue(184), 0.75f);
    filter->setActiveEditor(nullptr);
}

// Values from the host, the editor and MIDI enter the table within 0..1, and the editor shows what was kept;
// the editor's own ids past the table keep theirs.
TEST_F(AudioFilterTest, ValuesFromOutsideEnterTheTableClamped) {
    Log log;
    auto filter = makeFilter(log);
    FakeEditor editor;
    filter->setActiveEditor(&editor);
    const ParameterMapping& table = *filter->getParameterTable();
    using Entry = void (*)(CorvanAudioFilter&, int, float);
    const struct {
        const char* name;
        Entry enter;
    } entries[] = {
        {"host", [](CorvanAudioFilter& f, int i, float v) { f.setParameter(i, v); }},
        {"editor", [](CorvanAudioFilter& f, int i, float v) { f.setParameterNotifyingHost(i, v); }},
        {"MIDI", [](CorvanAudioFilter& f, int i, float v) { f.setParameterFromMidi(i, v); }},
    };
    for (const auto& e : entries) {
        e.enter(*filter, 184, 1.5f);
        EXPECT_EQ(table.getCachedValue(184), 1.0f) << e.name;
        e.enter(*filter, 12, -0.5f);
        EXPECT_EQ(table.getCachedValue(12), 0.0f) << e.name;
    }
    EXPECT_TRUE(editor.heard(184, 1.0f));
    EXPECT_FALSE(editor.heard(184, 1.5f));
    filter->setParameter(ParameterIndex::kLcdPage, 1.5f);
    EXPECT_TRUE(editor.heard(ParameterIndex::kLcdPage, 1.5f));
    filter->setActiveEditor(nullptr);
}

TEST_F(AudioFilterTest, PresetSeamsReachTheLibrary) {
    Log log;
    auto filter = makeFilter(log);
    log.clear();
    filter->reselectLayerPreset(true);
    filter->reselectLayerPreset(false);
    EXPECT_EQ(log, (Log{"modified Lower", "modified Upper"}));

    const float volume = filter->getParameterTable()->getCachedValue(184);
    filter->presetManagerChanged(3, 0, 0, nullptr);
    EXPECT_EQ(filter->presetsLoaded, 0);
    filter->presetManagerChanged(PresetServices::kPresetLoaded, 0, 0, nullptr);
    EXPECT_EQ(filter->presetsLoaded, 1);
    EXPECT_EQ(filter->getParameterTable()->getCachedValue(184), volume);
}

// A device restart at another rate keeps the user's tuning: A4 at 432 Hz sounds 432/440 as high as at 440.
TEST_F(AudioFilterTest, TheMasterTuningSurvivesPrepareToPlay) {
    Log log;
    auto measure = [&](float tuning) {
        auto filter = makeFilter(log);
        filter->getKernel()->setTuning(tuning);
        filter->prepareToPlay(48000.0, 256);
        EXPECT_EQ(filter->getKernel()->getTuning(), tuning);
        std::vector<float> x = render(*filter, note(69, 0), 200, 64);
        x.erase(x.begin(), x.begin() + 4096); // past the attack
        return testing::autocorrelationFrequency(x, 48000.0, 200.0, 2000.0);
    };
    const double at440 = measure(440.0f);
    const double at432 = measure(432.0f);
    EXPECT_NEAR(at432 / at440, 432.0 / 440.0, 0.002) << at440 << " Hz, " << at432 << " Hz";
}

} // namespace
} // namespace corvex::filter_test
