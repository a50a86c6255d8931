// A keyboard curve level below the centre line, as the instrument keeps it: set by the editor or a host, saved
// with a patch and chosen again in another instrument, handed over in a host state; heard the same each time.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/params/ParameterIndex.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/CorvanPresetServices.h"
#include "tests/support/InstrumentRender.h"
#include "tests/support/SignalChecks.h"

namespace corvex {
namespace {

namespace P = ParameterIndex;

constexpr int kUpperPart = 1, kLowerPart = 2, kVoiceControlSlot = 1;
constexpr int kAmplifierChoice = 8; // "VCA" in the destination list of nine

// The levels the tests set, each with the kernel word that must carry it.
struct Level {
    int index, part, word;
    float value;
    int16_t kernelWord;
};
const Level kLevels[] = {
    {P::kVelocityCurveY0, kUpperPart, 31, -0.5f, -8192},
    {P::kVelocityCurveY1, kUpperPart, 33, -0.5f, -8192},
    {P::kVelocityCurveY2, kUpperPart, 34, -0.5f, -8192},
    {P::kAftertouchCurveY1, kUpperPart, 37, -0.75f, -12288},
    {P::unfold(P::kVelocityCurveY0, 1), kLowerPart, 31, -0.25f, -4096},
};

class KeyboardCurveState : public ::testing::Test {
protected:
    KeyboardCurveState() {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("corvex-curve-test-" + juce::String::toHexString(juce::Random().nextInt64()));
        folder = std::make_unique<MorvaneFindFolder>(root, "Corvex2");
        source = makeInstrument();
    }
    ~KeyboardCurveState() override {
        source.reset();
        root.deleteRecursively();
    }

    std::unique_ptr<CorvanAudioFilter> makeInstrument() {
        auto made = CorvanAudioFilter::createPluginFilter(*folder, std::make_unique<CorvanPresetServices>(*folder));
        made->prepareToPlay(44100.0, 512);
        // The global values a patch applies are given what the initial program holds, so a saved patch sounds.
        for (const int index : {184, 185, 187, 188, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 247,
                                248, 971, 972, 973, 974, 976, 977, 1009})
            made->setParameter(index, made->getParameter(index));
        settle(*made);
        return made;
    }

    // The instrument plays its velocity through the amplifier; the source's curves then go below the centre.
    static void routeVelocity(CorvanAudioFilter& instrument) {
        instrument.setParameterValue(P::kVelocityAmount, 1.0f);
        instrument.setParameterValue(P::kVelocityDestination, ParameterMapping::stepToValue(kAmplifierChoice, 9));
    }
    void shapeSource() {
        routeVelocity(*source);
        for (const Level& l : kLevels) source->setParameterNotifyingHost(l.index, l.value);
    }

    void expectLevels(CorvanAudioFilter& instrument, const char* way) {
        for (const Level& l : kLevels) {
            EXPECT_FLOAT_EQ(instrument.getParameterValue(l.index), l.value) << way << " row " << l.index;
            EXPECT_EQ(instrument.getKernelProgram()->getParameterWord(l.part, kVoiceControlSlot, l.word), l.kernelWord)
                << way << " row " << l.index;
        }
    }

    // The kernel takes a bounded number of posted messages a block: a load or an edit must have arrived
    // whole before a note is played.
    static void settle(CorvanAudioFilter& instrument) {
        for (int b = 0; b < 400 && instrument.getKernel()->pendingMessageCount() > 0; ++b)
            testing::renderLeft(instrument, {}, 1);
        testing::renderLeft(instrument, {}, 4);
        EXPECT_EQ(instrument.getKernel()->pendingMessageCount(), 0);
    }

    // The level of the instrument's first note, held past its attack and decay (a later note would sound
    // over the release of this one).
    static double heldLevel(CorvanAudioFilter& instrument) {
        settle(instrument);
        juce::MidiBuffer on;
        on.addEvent(juce::MidiMessage::noteOn(1, 57, static_cast<juce::uint8>(100)), 0);
        const std::vector<float> x = testing::renderLeft(instrument, on, 120);
        return testing::rms(std::vector<float>(x.begin() + 4096, x.end()));
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    std::unique_ptr<MorvaneFindFolder> folder;
    std::unique_ptr<CorvanAudioFilter> source;
};

TEST_F(KeyboardCurveState, TheEditorAndAHostSetALevelBelowTheCentre) {
    shapeSource();
    expectLevels(*source, "editor");
    // A host reads the signed range laid onto 0..1, and what it sends back means the same level.
    EXPECT_FLOAT_EQ(source->getParameter(P::kVelocityCurveY0), 0.25f);
    EXPECT_FLOAT_EQ(source->getParameter(P::kAftertouchCurveY1), 0.125f);
    EXPECT_FLOAT_EQ(source->getParameter(P::kVelocityCurveX1), source->getParameterValue(P::kVelocityCurveX1));
    source->setParameter(P::kAftertouchCurveY2, 0.25f);
    EXPECT_FLOAT_EQ(source->getParameterValue(P::kAftertouchCurveY2), -0.5f);
    source->setParameter(P::kAftertouchCurveY2, 0.0f);
    EXPECT_NEAR(source->getParameterValue(P::kAftertouchCurveY2), -0.999f, 1e-4) << "the lowest level, not -1";
    source->setParameter(P::kAftertouchCurveY2, source->getParameter(P::kVelocityCurveY0));
    EXPECT_FLOAT_EQ(source->getParameterValue(P::kAftertouchCurveY2), -0.5f);
    // Rows that were 0..1 stay so for the editor too.
    source->setParameterNotifyingHost(P::kVelocityCurveX1, -0.5f);
    EXPECT_EQ(source->getParameterValue(P::kVelocityCurveX1), 0.0f);
}

TEST_F(KeyboardCurveState, ASavedPatchAndAHostStateBringTheLevelsBackAndSoundTheSame) {
    shapeSource();

    source->getProgramFilterManager(true)->saveCurrentAsNewPreset("Low Curve");
    source->getProgramFilterManager(false)->saveCurrentAsNewPreset("Low Curve");
    MorvanePreset* saved = source->getPatchFilterManager()->saveCurrentAsNewPreset("Low Curve");
    ASSERT_NE(saved, nullptr);
    juce::MemoryBlock state;
    source->getStateInformation(state);

    // The amplifier plays (1 + L) / 2 of its level for a velocity curve flat at L: a quarter at -0.5.
    auto top = makeInstrument();
    routeVelocity(*top);
    for (int index : {P::kVelocityCurveY0, P::kVelocityCurveY1, P::kVelocityCurveY2}) top->setParameterValue(index, 1.0f);
    const double full = heldLevel(*top), shaped = heldLevel(*source);
    ASSERT_GT(full, 1e-3) << "the note sounds";
    EXPECT_NEAR(shaped / full, 0.25, 0.01) << "levels below the centre turn the amplifier down";

    {
        SCOPED_TRACE("the patch file chosen in another instrument");
        auto other = makeInstrument();
        CorvanMultiFilterManager& patches = *other->getPatchFilterManager();
        MorvanePreset* found = patches.getPresetByName(saved->getIdentifier());
        ASSERT_NE(found, nullptr);
        patches.setCurrentPreset(found, false);
        expectLevels(*other, "patch");
        EXPECT_NEAR(heldLevel(*other), shaped, 0.01 * shaped);
    }
    {
        SCOPED_TRACE("the host state");
        auto other = makeInstrument();
        other->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        expectLevels(*other, "host state");
        EXPECT_NEAR(heldLevel(*other), shaped, 0.01 * shaped);
    }
}

} // namespace
} // namespace corvex
