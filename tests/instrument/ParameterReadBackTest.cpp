// What the instrument answers for its parameters after real loads: every factory program, in either
// layer, and every factory patch, each loaded after another sound, reads the same however often and in
// whatever order its rows are read.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/CorvanPresetServices.h"

namespace corvex {
namespace {

class ParameterReadBackTest : public ::testing::Test {
protected:
    ParameterReadBackTest() {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("corvex-readback-test-" + juce::String::toHexString(juce::Random().nextInt64()));
        folder = std::make_unique<MorvaneFindFolder>(root, "Corvex2");
        filter = CorvanAudioFilter::createPluginFilter(*folder, std::make_unique<CorvanPresetServices>(*folder));
    }
    ~ParameterReadBackTest() override {
        filter.reset();
        root.deleteRecursively();
    }

    // Reads every row forwards, then backwards, and lists the rows whose two answers differ.
    std::vector<std::string> rowsReadingDifferently() {
        std::vector<float> forwards(ParameterIndex::kCount), backwards(ParameterIndex::kCount);
        for (int i = 0; i < ParameterIndex::kCount; ++i) forwards[static_cast<size_t>(i)] = filter->getParameter(i);
        for (int i = ParameterIndex::kCount - 1; i >= 0; --i)
            backwards[static_cast<size_t>(i)] = filter->getParameter(i);
        std::vector<std::string> differing;
        for (int i = 0; i < ParameterIndex::kCount; ++i)
            if (forwards[static_cast<size_t>(i)] != backwards[static_cast<size_t>(i)])
                differing.push_back(std::to_string(i) + " " + filter->getParameterName(i).toStdString() + ": " +
                                    std::to_string(forwards[static_cast<size_t>(i)]) + " then " +
                                    std::to_string(backwards[static_cast<size_t>(i)]));
        return differing;
    }

    // Loads every preset of a filter manager in turn; after each, the rows must read alike twice.
    void checkEveryPresetOf(MorvanePresetFilterManager& presets, const char* where) {
        ASSERT_GT(presets.getNumPresets(), 1) << where;
        for (int p = 0; p < presets.getNumPresets(); ++p) {
            MorvanePreset* preset = presets.getPreset(p);
            SCOPED_TRACE(std::string(where) + " " + preset->getName().toStdString());
            ASSERT_TRUE(presets.loadPreset(preset));
            EXPECT_EQ(rowsReadingDifferently(), std::vector<std::string>{});
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    std::unique_ptr<MorvaneFindFolder> folder;
    std::unique_ptr<CorvanAudioFilter> filter;
};

TEST_F(ParameterReadBackTest, EveryRowReadsTheSameTwiceAfterEachFactoryLoad) {
    ASSERT_NE(filter, nullptr);
    checkEveryPresetOf(*filter->getProgramFilterManager(false), "Upper");
    checkEveryPresetOf(*filter->getProgramFilterManager(true), "Lower");
    checkEveryPresetOf(*filter->getPatchFilterManager(), "patch");
}

// An effect type change gives the rows of its slot new meanings. Every row must still answer a value in 0..1
// at once (never the mark that tells the editor to read it again), and the same a reload of the state gives.
TEST_F(ParameterReadBackTest, EveryRowStaysInRangeAfterEachEffectTypeChange) {
    ASSERT_NE(filter, nullptr);
    namespace P = ParameterIndex;
    struct Slot {
        const char* name;
        int typeRow;
        int choices;
    };
    const Slot slots[] = {
        {"Upper insert 1", P::kInsertEffectType[0], 6},
        {"Upper insert 2", P::kInsertEffectType[1], 6},
        {"Lower insert 1", P::unfold(P::kInsertEffectType[0], 1), 6},
        {"Lower insert 2", P::unfold(P::kInsertEffectType[1], 1), 6},
        {"master 1", P::kMasterEffectType[0], 5},
        {"master 2", P::kMasterEffectType[1], 5},
    };
    const auto outOfRange = [this] {
        std::vector<std::string> rows;
        for (int i = 0; i < P::kCount; ++i) {
            const float v = filter->getParameter(i);
            if (!(v >= 0.0f && v <= 1.0f)) rows.push_back(std::to_string(i) + ": " + std::to_string(v));
        }
        return rows;
    };
    for (const Slot& slot : slots)
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < slot.choices; ++k) {
                // Each type after every other: forwards, then backwards.
                const int choice = pass == 0 ? k : slot.choices - 1 - k;
                SCOPED_TRACE(std::string(slot.name) + " type " + std::to_string(choice));
                filter->setParameter(slot.typeRow, (static_cast<float>(choice) + 0.5f) / static_cast<float>(slot.choices));
                EXPECT_EQ(outOfRange(), std::vector<std::string>{});
                std::vector<float> before(P::kCount);
                for (int i = 0; i < P::kCount; ++i) before[static_cast<size_t>(i)] = filter->getParameter(i);
                juce::MemoryBlock state;
                filter->getStateInformation(state);
                filter->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                std::vector<std::string> differing;
                for (int i = 0; i < P::kCount; ++i)
                    if (filter->getParameter(i) != before[static_cast<size_t>(i)])
                        differing.push_back(std::to_string(i) + " " + filter->getParameterName(i).toStdString() +
                                            ": " + std::to_string(before[static_cast<size_t>(i)]) + ", reloaded " +
                                            std::to_string(filter->getParameter(i)));
                EXPECT_EQ(differing, std::vector<std::string>{});
            }
}

} // namespace
} // namespace corvex
