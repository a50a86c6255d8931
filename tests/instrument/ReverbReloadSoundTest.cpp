// A master reverb turned live and the same reverb saved in a patch and chosen again ring alike: the same
// level and the same width after the note ends. The reverb's taps wander at random and the voices' phases
// run free, so one instrument's two notes never sound alike; two instruments with the same history do,
// one turned live and one that chose the first one's saved patch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/params/ParameterMapping.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/CorvanPresetServices.h"

namespace corvex {
namespace {

constexpr double kRate = 44100.0;
constexpr int kHostBlock = 64;
constexpr int kKey = 60;
constexpr double kHoldSeconds = 0.5;
// The ring after the note-off, once the voice's own release has faded.
constexpr double kRingFrom = 0.15, kRingTo = 0.40;

// The first master slot's rows.
constexpr int kEffectChoice = 979;
constexpr int kReverbChoice = 3;
constexpr int kDryWet = 189, kSize = 190, kHighDamping = 191, kPreDelay = 192, kLowDamping = 193;

struct ReverbSetting {
    const char* name;
    float dryWet, size, highDamping, lowDamping, preDelay;
};

struct Ring {
    double levelDb;
    double correlation; // of left and right
};

double decibels(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

// One instrument over the shared settings folder and its library, played from a known history.
class Instrument {
public:
    explicit Instrument(const MorvaneFindFolder& folder) {
        filter_ = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        filter_->prepareToPlay(kRate, 512);
        // The table's cached values start at 0 while the initial program plays: the global values a patch
        // applies are given what the initial program holds, so that a saved patch still sounds.
        for (const int index : {184, 185, 187, 188, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 247,
                                248, 971, 972, 973, 974, 976, 977, 1009})
            filter_->setParameter(index, filter_->getParameter(index));
        play(1.0, false);
    }

    CorvanAudioFilter& filter() { return *filter_; }

    void turn(const ReverbSetting& s) {
        filter_->setParameter(kEffectChoice, ParameterMapping::stepToValue(kReverbChoice, 5));
        filter_->setParameter(kDryWet, s.dryWet);
        filter_->setParameter(kSize, s.size);
        filter_->setParameter(kHighDamping, s.highDamping);
        filter_->setParameter(kLowDamping, s.lowDamping);
        filter_->setParameter(kPreDelay, s.preDelay);
    }

    // The note, struck after a second in which every posted setting arrives, and its ring.
    Ring ring() {
        play(1.0, false);
        filter_->getKernel()->setRandomSeed(11);
        std::vector<float> right;
        const std::vector<float> left = play(kHoldSeconds + kRingTo, true, &right);
        const size_t from = size_t((kHoldSeconds + kRingFrom) * kRate), to = size_t((kHoldSeconds + kRingTo) * kRate);
        double ll = 0.0, rr = 0.0, lr = 0.0;
        for (size_t i = from; i < to; ++i) {
            ll += double(left[i]) * left[i];
            rr += double(right[i]) * right[i];
            lr += double(left[i]) * right[i];
        }
        const double n = double(to - from);
        return {decibels(std::sqrt(0.5 * (ll + rr) / n)), lr / std::sqrt(std::max(ll * rr, 1e-30))};
    }

private:
    // Both channels of `seconds` of sound, the key struck at the start and released after the hold.
    std::vector<float> play(double seconds, bool strike, std::vector<float>* right = nullptr) {
        const int total = int(std::ceil(seconds * kRate / kHostBlock)) * kHostBlock;
        const int release = int(kHoldSeconds * kRate);
        std::vector<float> left(static_cast<size_t>(total)), other(static_cast<size_t>(total));
        juce::MidiBuffer midi;
        for (int at = 0; at < total; at += kHostBlock) {
            midi.clear();
            if (strike && at == 0) midi.addEvent(juce::MidiMessage::noteOn(1, kKey, juce::uint8(100)), 0);
            if (strike && release >= at && release < at + kHostBlock)
                midi.addEvent(juce::MidiMessage::noteOff(1, kKey), release - at);
            float* channels[2] = {left.data() + at, other.data() + at};
            filter_->processBlock(channels, 2, kHostBlock, false, midi);
        }
        if (right != nullptr) *right = std::move(other);
        return left;
    }

    std::unique_ptr<CorvanAudioFilter> filter_;
};

class ReverbReloadSound : public ::testing::Test {
protected:
    ~ReverbReloadSound() override { root.deleteRecursively(); }

    // The setting turned live in one instrument and saved; the saved patch chosen in a fresh one through its
    // library, and the first one's host state read by another fresh one.
    void compare(const ReverbSetting& s) {
        Instrument live(folder);
        live.turn(s);
        ASSERT_NE(live.filter().getProgramFilterManager(false)->saveCurrentAsNewPreset(s.name), nullptr);
        MorvanePreset* saved = live.filter().getPatchFilterManager()->saveCurrentAsNewPreset(s.name);
        ASSERT_NE(saved, nullptr);
        juce::MemoryBlock state;
        live.filter().getStateInformation(state);
        const Ring turned = live.ring();
        EXPECT_GT(turned.levelDb, -60.0) << s.name << ": the reverb rings after the note";

        Instrument chosen(folder);
        CorvanMultiFilterManager& patches = *chosen.filter().getPatchFilterManager();
        MorvanePreset* patch = patches.getPresetByName(saved->getIdentifier());
        ASSERT_NE(patch, nullptr);
        ASSERT_EQ(patch->getName(), s.name);
        patches.setCurrentPreset(patch, false);
        expectAlike(turned, chosen.ring(), juce::String(s.name) + ", chosen from the library");

        Instrument restored(folder);
        restored.filter().setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        expectAlike(turned, restored.ring(), juce::String(s.name) + ", restored from the host's state");
    }

    static void expectAlike(const Ring& turned, const Ring& loaded, const juce::String& what) {
        EXPECT_NEAR(loaded.levelDb, turned.levelDb, 0.1) << what;
        EXPECT_NEAR(loaded.correlation, turned.correlation, 0.02) << what;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("corvex-reverb-test-" + juce::String::toHexString(juce::Random().nextInt64()));
    MorvaneFindFolder folder{root, "Corvex2"};
};

TEST_F(ReverbReloadSound, TheDefaultProgramsReverbRingsAsItDidWhenTurned) {
    compare({"Reverb", 0.5f, 0.8f, 0.6f, 0.3f, 0.2f});
}

TEST_F(ReverbReloadSound, TheLargestReverbRingsAsItDidWhenTurned) { compare({"Largest", 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}); }

} // namespace
} // namespace corvex
