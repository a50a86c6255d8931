// The state that one instrument hands another: patches, host state and every saved row.
#include <gtest/gtest.h>

#include "tests/instrument/AudioFilterTestSupport.h"

namespace corvex::filter_test {
namespace {

// A patch written straight after start, before any preset was loaded, keeps what the instrument plays: its
// global rows come back as they were, not as zeros that silence it.
TEST_F(AudioFilterTest, APatchWrittenAtStartKeepsItsLevelsAndSounds) {
    Log log;
    auto source = makeFilter(log);
    settle(*source);
    std::vector<uint8_t> patch;
    source->multiChunk().write(patch);
    auto target = makeFilter(log);
    settle(*target);
    ASSERT_TRUE(target->multiChunk().read(patch.data(), patch.size()));
    settle(*target);
    for (const int index : {184, 185, 1009}) // volume, balance, polyphony
        EXPECT_EQ(target->getParameter(index), source->getParameter(index)) << target->getParameterName(index);
    EXPECT_GT(source->getParameter(184), 0.0f) << "the initial program is not silent";
    EXPECT_GT(peak(render(*target, note(60, 0), 60, 64)), 0.01f);
}

// The host keeps the state of one instrument and gives it to another, which then plays the same sound.
TEST_F(AudioFilterTest, StateSavedByOneInstrumentPlaysTheSameInAnother) {
    Log log;
    auto source = makeFilter(log);
    // Rows that only the cache holds (master detune, portamento, the editor's switches) start at 0 while the
    // kernel plays its own defaults; a load pushes them, so the source takes them first, as any loaded
    // preset would have done.
    for (int index = 0; index < ParameterIndex::kCount; ++index)
        source->setParameter(index, source->getParameter(index));
    source->setParameter(12, 0.2f);   // Upper cut-off
    source->setParameter(104, 0.9f);  // Lower cut-off
    source->setParameter(184, 0.6f);  // volume
    source->setLcdPageValue(0.35f);
    settle(*source);
    juce::MemoryBlock state;
    source->getStateInformation(state);
    ASSERT_GT(state.getSize(), 4u);

    auto target = makeFilter(log);
    FakeEditor editor;
    target->setActiveEditor(&editor);
    target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    target->setActiveEditor(nullptr);
    settle(*target);
    EXPECT_EQ(target->getLcdPageValue(), 0.35f);
    EXPECT_EQ(target->getParameterTable()->getCachedValue(12), 0.2f);
    EXPECT_EQ(editor.layerRefreshes, (std::vector<int>{1, 0})) << "Lower, then Upper";
    EXPECT_EQ(editor.globalRefreshes, 1);
    auto untouched = makeFilter(log);
    settle(*untouched);

    std::vector<std::vector<float>> heard;
    for (auto* f : {source.get(), target.get(), untouched.get()}) {
        f->getKernel()->setRandomSeed(11);
        heard.push_back(render(*f, note(48, 0), 60, 64));
    }
    ASSERT_GT(peak(heard[0]), 0.01f);
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_NE(heard[1], heard[2]) << "the state changed nothing, so the comparison proves nothing";
}

// Every row set to a value of its own (a few out of range, which the instrument keeps clamped) comes back
// in a fresh instrument: through either layer's stream, a patch with its layers, and the host state.
TEST_F(AudioFilterTest, EverySavedRowLoadsAgain) {
    Log log;
    auto source = makeFilter(log);
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int index = 0; index < ParameterIndex::kCount; ++index) source->setParameter(index, unit(random));
    const struct {
        int index;
        float value, kept;
    } outside[] = {{12, 1.5f, 1.0f}, {104, -0.25f, 0.0f}, {184, 1.5f, 1.0f}, {300, 7.0f, 1.0f}, {1009, -3.0f, 0.0f}};
    for (const auto& o : outside) {
        source->setParameter(o.index, o.value);
        EXPECT_EQ(source->getParameterTable()->getCachedValue(o.index), o.kept) << o.index;
    }
    // A newly chosen master effect leaves the rows it lacks their stored values, and they must read so again.
    constexpr int kFirstEffectChoice = 979, kSeventhParameter = 196;
    source->setParameter(kFirstEffectChoice, ParameterMapping::stepToValue(2, 5)); // delay
    source->setParameter(kFirstEffectChoice, ParameterMapping::stepToValue(1, 5)); // chorus
    ASSERT_GE(source->getParameter(kSeventhParameter), 0.0f);
    ASSERT_LE(source->getParameter(kSeventhParameter), 1.0f);
    settle(*source);

    using Chunk = CorvanAudioFilter::PresetChunk& (CorvanAudioFilter::*)();
    constexpr Chunk kLower = &CorvanAudioFilter::lowerChunk, kUpper = &CorvanAudioFilter::upperChunk,
                    kMulti = &CorvanAudioFilter::multiChunk;
    constexpr int kAllRows = 2;
    const struct Way {
        const char* name;
        int layer;                 // 0 Upper, 1 Lower, -1 the global rows, kAllRows every row
        std::vector<Chunk> chunks; // in the order they load; none for the host state
    } ways[] = {
        {"Upper layer", 0, {kUpper}},
        {"Lower layer", 1, {kLower}},
        {"patch with its layers", kAllRows, {kLower, kUpper, kMulti}},
        {"host state", kAllRows, {}},
    };
    // The one row whose reading is not saved: the pitch wheel springs back to where the player holds it.
    const auto compared = [](int index) { return index != 978; };
    for (const Way& way : ways) {
        auto target = makeFilter(log);
        if (way.chunks.empty()) {
            juce::MemoryBlock state;
            source->getStateInformation(state);
            target->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        }
        for (const Chunk chunk : way.chunks) {
            std::vector<uint8_t> saved;
            ((*source).*chunk)().write(saved);
            ASSERT_TRUE(((*target).*chunk)().read(saved.data(), saved.size())) << way.name;
        }
        settle(*target);
        int differing = 0;
        for (int index = 0; index < ParameterIndex::kCount; ++index) {
            if (!compared(index) || (way.layer != kAllRows && ParameterIndex::layerOf(index) != way.layer)) continue;
            const float expected = source->getParameter(index), loaded = target->getParameter(index);
            if (loaded != expected && ++differing <= 10)
                ADD_FAILURE() << way.name << ": row " << index << " " << source->getParameterName(index) << " saved "
                              << expected << ", loaded " << loaded;
        }
        EXPECT_EQ(differing, 0) << way.name;
    }
}

} // namespace
} // namespace corvex::filter_test
