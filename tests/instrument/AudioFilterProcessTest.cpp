// The instrument object at work: block processing, learned controllers, kernel notices and data blocks
// reaching the editor, the host's echoes, and the render exclusion on the audio thread.
#include <gtest/gtest.h>

#include "tests/instrument/AudioFilterTestSupport.h"

namespace corvex::filter_test {
namespace {

// Notes sound whatever the host block size; accumulate adds to what the output held.
TEST_F(AudioFilterTest, ProcessBlockPlaysNotesAndAccumulates) {
    Log log;
    auto filter = makeFilter(log);
    EXPECT_LT(peak(render(*filter, {}, 50, 100)), testing::kAudibleLevel) << "silent without notes";
    for (const int size : {1, 31, 100, 1024}) {
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        render(*filter, off, 2000 / size + 1, size);
        EXPECT_GT(peak(render(*filter, note(60, size / 2), 8192 / size, size)), 0.01f) << size;
    }

    auto a = makeFilter(log), b = makeFilter(log);
    for (auto* f : {a.get(), b.get()}) f->getKernel()->setRandomSeed(7);
    const std::vector<float> plain = render(*a, note(64, 3), 40, 64);
    std::vector<float> left(64 * 40, 0.5f), right(64 * 40, -0.25f);
    juce::MidiBuffer midi = note(64, 3);
    for (int block = 0; block < 40; ++block) {
        float* outs[2] = {left.data() + block * 64, right.data() + block * 64};
        b->processBlock(outs, 2, 64, true, midi);
        midi.clear();
    }
    ASSERT_GT(peak(plain), 0.01f);
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_FLOAT_EQ(left[i], 0.5f + plain[i]) << i;
}

// Controllers of the default map move their parameters (CC 64 both holds) and the editor hears of it
// through the MIDI manager's timer, not from the audio thread.
TEST_F(AudioFilterTest, LearnedControllersMoveTheirParameters) {
    Log log;
    auto filter = makeFilter(log);
    FakeEditor editor;
    filter->setActiveEditor(&editor);
    editor.echoes.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), 5);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 40);
    render(*filter, midi, 2, 32);
    const ParameterMapping& table = *filter->getParameterTable();
    EXPECT_EQ(table.getCachedValue(184), 90.0f / 127.0f);
    EXPECT_EQ(table.getCachedValue(235), 1.0f);
    EXPECT_EQ(table.getCachedValue(234), 1.0f);
    EXPECT_TRUE(editor.echoes.empty());
    filter->getMidiManager().drainEvents();
    EXPECT_TRUE(editor.heard(184, 90.0f / 127.0f));
    filter->setActiveEditor(nullptr);
}

// Kernel notifications reach the editor only through the 50 ms idle timer on the message thread.
TEST_F(AudioFilterTest, TheKernelIdleTimerForwardsKernelValuesToTheEditor) {
    Log log;
    auto filter = makeFilter(log);
    FakeEditor editor;
    filter->setActiveEditor(&editor);
    filter->setParameter(12, 0.4f);
    render(*filter, {}, 4, 32);
    EXPECT_EQ(editor.kernelValues, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_GT(editor.kernelValues, 0);
    filter->setActiveEditor(nullptr);
}

// Data blocks of three module slots become editor values (lamps 1012/1013, steps 1014/1015) and point
// records; the words are little-endian 32-bit.
TEST_F(AudioFilterTest, KernelDataBlocksReachTheEditor) {
    Log log;
    auto filter = makeFilter(log);
    auto bytes = [](std::vector<uint32_t> words) {
        std::vector<uint8_t> b;
        for (const uint32_t w : words)
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return b;
    };
    filter->kernelDataReceived(1, 23, 0, bytes({8192}).data(), 4); // no editor: nothing, no crash

    FakeEditor editor;
    filter->setActiveEditor(&editor);
    const struct {
        int part, slot;
        uint32_t word;
        int expectedId;
        float expectedValue;
    } values[] = {
        {1, 23, 8192, ParameterIndex::kUpperLfoLamp, 0.5f},
        {2, 23, 4096, ParameterIndex::kLowerLfoLamp, 0.25f},
        {1, 24, 3, ParameterIndex::kUpperSequencerStep, 3.5f / 32.0f},
        {2, 24, 40, ParameterIndex::kLowerSequencerStep, 31.5f / 32.0f}, // past the last step: the last step
    };
    for (const auto& v : values) {
        editor.echoes.clear();
        const std::vector<uint8_t> payload = bytes({v.word, 77});
        filter->kernelDataReceived(v.part, v.slot, 0, payload.data(), static_cast<uint16_t>(payload.size()));
        ASSERT_EQ(editor.echoes.size(), 1u) << v.slot;
        EXPECT_EQ(editor.echoes[0].index, v.expectedId);
        EXPECT_FLOAT_EQ(editor.echoes[0].value, v.expectedValue) << v.expectedId;
    }
    editor.echoes.clear();
    filter->kernelDataReceived(1, 23, 0, bytes({8192}).data(), 3); // shorter than a word
    filter->kernelDataReceived(1, 26, 0, bytes({8192}).data(), 4); // a slot that reports nothing
    EXPECT_TRUE(editor.echoes.empty());
    EXPECT_TRUE(editor.guiMessages.empty());

    // Two whole groups and a partial one.
    const std::vector<uint8_t> points = bytes({16384, 8192, 16384, 0, 0, 4096, 8192, 12288, 1, 2});
    filter->kernelDataReceived(2, 25, 0, points.data(), static_cast<uint16_t>(points.size()));
    ASSERT_EQ(editor.guiMessages.size(), 1u);
    EXPECT_EQ(editor.guiMessages[0].id, 0);
    const PointRecord& r = *editor.guiMessages[0].record;
    EXPECT_EQ(r.layer, 1);
    EXPECT_EQ(r.groupCount, 2);
    EXPECT_EQ(r.values, (std::vector<float>{1.0f, 0.5f, 1.0f, -1.0f, 0.0f, 0.25f, 0.0f, 0.5f}));
    filter->setActiveEditor(nullptr);
}

// The standalone's host hands every change straight back to setParameter, as the streamer does.
struct EchoingHost : AudioFilterBase::FilterNativeCallbacks {
    explicit EchoingHost(CorvanAudioFilter& filter) : filter(filter) {}
    bool getCurrentPositionInfo(juce::AudioPlayHead::CurrentPositionInfo&) override { return false; }
    void beginParameterGesture(int) override {}
    void endParameterGesture(int) override {}
    void informHostOfParameterChange(int index, float value, bool) override {
        ++heard;
        loadingWhenHeard += filter.isLoading() ? 1 : 0;
        filter.setParameter(index, value);
    }
    CorvanAudioFilter& filter;
    int heard = 0;
    int loadingWhenHeard = 0;
};

TEST_F(AudioFilterTest, TheHostHearsGesturesAndLoadedValuesWithoutApplyingThemTwice) {
    Log log;
    auto filter = makeFilter(log);
    EchoingHost host(*filter);
    filter->setHostCallbacks(&host);
    filter->setParameterNotifyingHost(184, 0.4f);
    EXPECT_EQ(host.heard, 1);
    EXPECT_EQ(filter->getParameterTable()->getCachedValue(184), 0.4f);
    filter->setParameterNotifyingHost(300, 0.7f); // the host sees 0-210 only
    EXPECT_EQ(host.heard, 1);
    EXPECT_EQ(filter->getParameterTable()->getCachedValue(300), 0.7f);

    // A layer load reports the 211 visible values with the loading flag set.
    std::vector<uint8_t> layer;
    const float saved = filter->getParameterTable()->getCachedValue(12);
    filter->upperChunk().write(layer);
    filter->setParameter(12, saved > 0.5f ? 0.1f : 0.9f);
    host.heard = 0;
    ASSERT_TRUE(filter->upperChunk().read(layer.data(), layer.size()));
    EXPECT_EQ(host.heard, 211);
    EXPECT_EQ(host.loadingWhenHeard, 211);
    EXPECT_FALSE(filter->isLoading());
    EXPECT_EQ(filter->getParameterTable()->getCachedValue(12), saved) << "the stream's value, not the host's echo";
    filter->setHostCallbacks(nullptr);
}

// A block crowded with more controllers than it has room for, its note-off last: the note still ends.
TEST_F(AudioFilterTest, ANoteOffAtTheEndOfABusyBlockEndsTheNote) {
    constexpr int kBlockSize = 4096;
    for (const int controllers : {0, 2100}) {
        Log log;
        auto filter = makeFilter(log);
        ASSERT_GT(peak(render(*filter, note(60, 0), 16, 256)), 0.01f);
        juce::MidiBuffer busy;
        for (int i = 0; i < controllers; ++i)
            busy.addEvent(juce::MidiMessage::controllerEvent(1, 20, i % 128), i * (kBlockSize - 1) / controllers);
        busy.addEvent(juce::MidiMessage::noteOff(1, 60), kBlockSize - 1);
        render(*filter, busy, 1, kBlockSize);
        const std::vector<float> after = render(*filter, {}, 40, kBlockSize);
        EXPECT_LT(peak(std::vector<float>(after.end() - kBlockSize, after.end())), testing::kAudibleLevel)
            << controllers << " controllers before the note-off";
    }
}

// A poster that finds the kernel's ring full waits while a block renders instead of running a message
// beside it.
TEST_F(AudioFilterTest, AFullMessageRingWaitsForTheRenderToEnd) {
    Log log;
    auto filter = makeFilter(log);
    CorvexKernel& kernel = *filter->getKernel();
    while (kernel.pendingMessageCount() < 255) kernel.postPitchBend(0.0f);

    std::atomic<bool> rendering{false}, release{false};
    std::thread audio([&] {
        const juce::ScopedLock lock(filter->getCallbackLock());
        rendering = true;
        while (!release) std::this_thread::yield();
    });
    while (!rendering) std::this_thread::yield();
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        kernel.postPitchBend(0.5f);
        posted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(posted.load()) << "a message ran beside the render";
    release = true;
    audio.join();
    poster.join();
    EXPECT_TRUE(posted.load());
}

// The audio thread renders with notes, bend, a learned controller and MIDI clock while the message thread
// sets parameters and drains notices: nothing allocates after the first block, the audio thread never waits
// for a lock, no sample is bad, it sounds.
TEST_F(AudioFilterTest, ProcessBlockIsRealTimeSafe) {
    Log log;
    auto filter = makeFilter(log);
    using M = juce::MidiMessage;
    std::vector<juce::MidiBuffer> patterns(24);
    patterns[0].addEvent(M::noteOn(1, 60, static_cast<juce::uint8>(100)), 3);
    patterns[0].addEvent(M::noteOn(1, 64, static_cast<juce::uint8>(90)), 3);
    patterns[2].addEvent(M::pitchWheel(1, 12000), 7);
    patterns[4].addEvent(M::controllerEvent(1, 74, 40), 12);
    patterns[5].addEvent(M::controllerEvent(1, 7, 100), 0);
    patterns[6].addEvent(M::channelPressureChange(1, 50), 1);
    patterns[8].addEvent(M::pitchWheel(1, 8192), 31);
    patterns[10].addEvent(M::noteOff(1, 64), 20);
    // One clock every twelve 32-frame blocks: 24 clocks per 9216 frames, 44100 * 60 / 9216 = 287.1 bpm. A
    // Start begins a new measurement of the clock, so two clocks follow each.
    patterns[0].addEvent(M::midiClock(), 0);
    patterns[1].addEvent(M::midiStart(), 1);
    for (size_t i = 0; i < 12; ++i) patterns[i + 12] = patterns[i];
    patterns[13].clear();

    constexpr int kBlocks = 4000;
    std::atomic<int> rendered{0};
    testing::RealTimeRun run(kBlocks, [&](int block, float* left, float* right) {
        float* outs[2] = {left, right};
        filter->processBlock(outs, 2, 32, false, patterns[static_cast<size_t>(block) % patterns.size()]);
        rendered = block + 1;
    });
    for (int i = 0; rendered.load() < kBlocks; ++i) {
        // As fast as the renderer takes them in, never a whole ring ahead: an overflow makes the audio thread
        // wait while the poster runs the oldest message itself.
        if (filter->getKernel()->pendingMessageCount() >= 128) {
            std::this_thread::yield();
            continue;
        }
        filter->setParameter(12 + (i % 2) * 92, static_cast<float>(i % 100) / 100.0f);
        if (i % 20 == 0) juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        std::this_thread::yield();
    }
    testing::expectRealTimeSafe(run.finish(), testing::Expect::Sound);
    EXPECT_NEAR(filter->getMidiManager().getTempo(), 44100.0 * 60.0 / 9216.0, 0.01);
    EXPECT_EQ(filter->getKernel()->context().tempo, 287.0f) << "the transport plays to the clock";
}

} // namespace
} // namespace corvex::filter_test
