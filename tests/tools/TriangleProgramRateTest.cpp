// The factory programs built on the first oscillator's triangle sound the same at every device rate: one
// C4 through a fresh instrument plays at the level and with the brightness it has at 44.1 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/MorvaneFindFolder.h"
#include "presets/CorvanProgramManager.h"
#include "presets/FactoryBank.h"
#include "tests/support/Spectrum.h"

namespace corvex::testing {
namespace {

struct TriangleProgram {
    const char* name;
    // The noise source has recordings for rates up to 96 kHz only and plays them a sample per sample: above,
    // the noise's band widens with the rate, its colour shifts, and only its level is held.
    bool noise;
};
constexpr TriangleProgram kTrianglePrograms[] = {
    {"FM Bell", false},       {"FM Piano", false},    {"FM Metal Bass", false},  {"FM Glass", false},
    {"Drawbar Organ", false}, {"Noise Snare", true}, {"Electric Piano", false},
};
constexpr double kReferenceRate = 44100.0;
constexpr double kRates[] = {48000.0, 96000.0, 192000.0};
constexpr double kHighestNoiseRate = 96000.0;
constexpr int kHostBlock = 512;
constexpr int kKey = 60;
constexpr int kVelocity = 100;
constexpr double kHoldSeconds = 0.6;
// The stretch measured: past the strike's first milliseconds, before the release.
constexpr double kFrom = 0.02, kTo = 0.55;
// The band every rate carries, so that the faster rates' octaves above it do not count.
constexpr double kTopHz = 20000.0;

struct Heard {
    double levelDb;
    double centroidHz;
};

// The power-weighted mean frequency below kTopHz of the stretch.
double centroidHz(const std::vector<float>& x, double rate) {
    const std::vector<double> mag = hannSpectrum(x, 0, x.size());
    const double binHz = rate / (2.0 * double(mag.size()));
    double weighted = 0.0, total = 0.0;
    for (size_t b = 1; b < mag.size() && double(b) * binHz < kTopHz; ++b) {
        weighted += double(b) * binHz * mag[b] * mag[b];
        total += mag[b] * mag[b];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// The factory bank installed in a folder of its own, with the program library over it.
class FactoryPrograms {
public:
    FactoryPrograms() {
        installed_ = installFactoryBank(folder_);
        programs_ = std::make_unique<CorvanProgramManager>(folder_);
    }
    ~FactoryPrograms() {
        programs_.reset();
        root_.deleteRecursively();
    }
    bool installed() const { return installed_; }
    MorvanePreset* find(const juce::String& name) const {
        for (const auto& [id, preset] : programs_->getPresets())
            if (preset->getName() == name && preset->getAttribute("Fact_User") == "Factory") return preset.get();
        return nullptr;
    }

private:
    juce::File root_ = juce::File::createTempFile("corvex-triangle-programs");
    MorvaneFindFolder folder_{root_, "Corvex2"};
    bool installed_ = false;
    std::unique_ptr<CorvanProgramManager> programs_;
};

// One program in the Upper layer of a fresh instrument at the given rate, one key held and measured.
Heard play(MorvanePreset& program, double rate) {
    const juce::File root = juce::File::createTempFile("corvex-triangle-player");
    Heard heard{-200.0, 0.0};
    {
        MorvaneFindFolder folder(root, "Corvex2");
        auto filter = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<NoPresetServices>());
        if (filter == nullptr) return heard;
        filter->prepareToPlay(rate, kHostBlock);
        const int total = int(std::ceil(kHoldSeconds * rate / kHostBlock)) * kHostBlock;
        std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
        juce::MidiBuffer midi;
        const auto render = [&](int at, int frames) {
            float* channels[2] = {left.data() + at, right.data() + at};
            filter->processBlock(channels, 2, frames, false, midi);
        };
        render(0, 32); // the initial program arrives
        EXPECT_TRUE(program.load(&filter->upperChunk())) << program.getName();
        render(0, 32);
        for (int at = 0; at < total; at += kHostBlock) {
            midi.clear();
            if (at == 0) midi.addEvent(juce::MidiMessage::noteOn(1, kKey, juce::uint8(kVelocity)), 0);
            render(at, kHostBlock);
        }
        std::vector<float> mono(left.begin() + long(kFrom * rate), left.begin() + long(kTo * rate));
        double energy = 0.0;
        for (size_t i = 0; i < mono.size(); ++i) {
            const size_t at = i + size_t(kFrom * rate);
            energy += 0.5 * (double(left[at]) * left[at] + double(right[at]) * right[at]);
            mono[i] = 0.5f * (left[at] + right[at]);
        }
        heard.levelDb = 10.0 * std::log10(std::max(energy / double(mono.size()), 1e-20));
        heard.centroidHz = centroidHz(mono, rate);
    }
    root.deleteRecursively();
    return heard;
}

TEST(TriangleProgramRate, TriangleProgramsSoundAlikeAtEveryRate) {
    juce::ScopedJuceInitialiser_GUI juce;
    FactoryPrograms bank;
    ASSERT_TRUE(bank.installed());
    for (const TriangleProgram& p : kTrianglePrograms) {
        MorvanePreset* program = bank.find(p.name);
        ASSERT_NE(program, nullptr) << p.name;
        const Heard reference = play(*program, kReferenceRate);
        EXPECT_GT(reference.levelDb, -40.0) << p.name << " sounds";
        for (const double rate : kRates) {
            const Heard heard = play(*program, rate);
            EXPECT_NEAR(heard.levelDb, reference.levelDb, 1.0) << p.name << " at " << rate << " Hz";
            if (!p.noise || rate <= kHighestNoiseRate) {
                EXPECT_NEAR(heard.centroidHz / reference.centroidHz, 1.0, 0.05)
                    << p.name << " at " << rate << " Hz: " << heard.centroidHz << " Hz against " << reference.centroidHz;
            }
        }
    }
}

} // namespace
} // namespace corvex::testing
