// The factory bank as a player meets it: installed into a settings folder of its own with the library's
// managers over it, and each preset played through a fresh instrument by MIDI notes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "instrument/MorvaneFindFolder.h"

namespace corvex {

class CorvanAudioFilter;
class CorvanMultiManager;
class CorvanProgramManager;
class MorvanePreset;

namespace testing {

constexpr double kHoldSeconds = 1.0;
constexpr double kTailSeconds = 0.4;

double decibels(double x);

struct Take {
    std::vector<float> left, right;
    double rate = 0.0;
    bool decays = false; // the amplifier envelope of every layer that plays falls to a low sustain
};

double peakDb(const Take& t);

// "Name" for a program, "Name (patch)" for a patch.
juce::String describe(const MorvanePreset& preset);

// The bank as the program installs it, in a folder of its own, with the library's managers over it.
class InstalledBank {
public:
    InstalledBank();
    ~InstalledBank();

    bool installed() const { return installed_; }
    CorvanProgramManager& programs() { return *programs_; }
    std::vector<MorvanePreset*> programList() const;
    std::vector<MorvanePreset*> patchList() const;
    MorvanePreset* findProgram(const juce::String& name) const;

private:
    juce::File root_ = juce::File::createTempFile("corvex-factory-sound");
    MorvaneFindFolder folder_{root_, "Corvex2"};
    bool installed_ = false;
    std::unique_ptr<CorvanProgramManager> programs_;
    std::unique_ptr<CorvanMultiManager> patches_;
};

// One instrument made for one take, so that no earlier sound's tail or voice history reaches it.
class Player {
public:
    explicit Player(double rate);
    ~Player();

    // A program plays in the Upper layer of the initial patch; a patch as the library loads it: Lower, then
    // Upper, then the patch's own settings.
    bool load(MorvanePreset& preset, CorvanProgramManager& programs);
    void set(const juce::String& key, float value);

    // The chord struck at time 0 and released after `hold` seconds; nothing when the instrument did not start.
    Take play(const std::vector<int>& notes, int velocity, double hold = kHoldSeconds, double tail = kTailSeconds);

private:
    bool decays();
    void settle();
    int find(const juce::String& key) const;

    juce::ScopedJuceInitialiser_GUI juce_;
    juce::File root_ = juce::File::createTempFile("corvex-factory-player");
    MorvaneFindFolder folder_{root_, "Corvex2"};
    std::unique_ptr<CorvanAudioFilter> filter_;
    double rate_;
    std::vector<juce::String> layers_{"U"};
};

// The installed bank for a suite's tests, each take played through an instrument of its own.
class FactoryBankTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bank.installed()); }

    // The programs, then the patches.
    std::vector<MorvanePreset*> everyPreset() const;
    Take play(MorvanePreset& preset, double rate, const std::vector<int>& notes, int velocity,
              double hold = kHoldSeconds, double tail = kTailSeconds);

    juce::ScopedJuceInitialiser_GUI juce_;
    InstalledBank bank;
};

} // namespace testing
} // namespace corvex
