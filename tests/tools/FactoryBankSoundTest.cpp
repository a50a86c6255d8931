// Every factory preset played as a user first meets it: a four-note chord through a fresh instrument. The
// presets sound near one level, none comes close to clipping at full velocity at 44.1 or 48 kHz, the playable
// ones answer the keyboard's velocity, each as hard as its kind of instrument asks, and an oscillator that the
// tables set to a sine plays one; FM Metal Bass sounds at its key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "presets/CorvanProgramManager.h"
#include "tests/support/SignalChecks.h"
#include "tests/tools/FactoryBankPlayer.h"
#include "tools/factorybank/FactorySounds.h"

namespace corvex::testing {
namespace {

const std::vector<int> kChord{48, 52, 55, 60}; // C3 E3 G3 C4
// Where a held sound's level is measured from: slow pads are close to their level by then.
constexpr double kAttackSeconds = 0.3;
// Long enough to hold a decaying sound's strike, short enough that a sustained sound is heard at its level.
constexpr double kLoudestWindowSeconds = 0.3;

constexpr double kTargetDb = -18.0;
constexpr double kLevelToleranceDb = 4.0;
constexpr double kPeakLimitDb = -3.0;
constexpr double kRates[] = {44100.0, 48000.0};

// Running sums of the mean square of both channels, so that any stretch's RMS costs two lookups.
class Energy {
public:
    explicit Energy(const Take& t) : rate_(t.rate), sum_(t.left.size() + 1, 0.0) {
        for (size_t i = 0; i < t.left.size(); ++i)
            sum_[i + 1] = sum_[i] + 0.5 * (double(t.left[i]) * t.left[i] + double(t.right[i]) * t.right[i]);
    }

    double rmsDb(double from, double to) const { return rmsDb(samples(from), samples(to)); }

    double loudestDb() const {
        const size_t window = samples(kLoudestWindowSeconds);
        double loudest = -200.0;
        for (size_t end = window; end < sum_.size(); end += 32) loudest = std::max(loudest, rmsDb(end - window, end));
        return loudest;
    }

private:
    size_t samples(double seconds) const { return std::min(sum_.size() - 1, static_cast<size_t>(seconds * rate_)); }
    double rmsDb(size_t from, size_t to) const {
        return to > from ? decibels(std::sqrt((sum_[to] - sum_[from]) / double(to - from))) : -200.0;
    }

    double rate_;
    std::vector<double> sum_;
};

// The level a listener hears: a held sound's chord once its attack is over, a decaying one at its loudest.
double listeningLevelDb(const Take& t, double hold = kHoldSeconds) {
    const Energy energy(t);
    return t.decays ? energy.loudestDb() : energy.rmsDb(kAttackSeconds, hold);
}

// Magnitude of one frequency in x through a Hann window.
double magnitudeAt(const std::vector<float>& x, double frequency, double rate) {
    std::complex<double> sum;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / n);
        sum += w * double(x[i]) * std::polar(1.0, -2.0 * M_PI * frequency * double(i) / rate);
    }
    return std::abs(sum);
}

class FactoryBankSound : public FactoryBankTest {};

// Every program says what both oscillators play: a wave left out plays the initial saw, whatever the
// program's name promises.
TEST(FactoryBankTables, EveryProgramStatesBothOscillatorWaves) {
    std::vector<std::pair<const char*, const std::vector<factory::Setting>*>> programs{
        {"Default", &factory::defaultProgramSettings()}};
    for (const factory::ProgramSound& sound : factory::programSounds())
        programs.emplace_back(sound.name, &sound.settings);
    for (const auto& [name, settings] : programs) {
        std::multiset<juce::String> keys;
        for (const factory::Setting& s : *settings) keys.insert(s.key);
        EXPECT_EQ(keys.count("UOsc1Wav"), 1u) << name;
        EXPECT_EQ(keys.count("UOsc2Wav"), 1u) << name;
    }
}

// At velocity 100 every preset sounds within a few decibels of one level (a held sound once its attack is
// over, a decaying one at its strike), so that stepping through the bank neither startles nor loses the
// listener.
TEST_F(FactoryBankSound, EveryPresetSoundsNearOneLevel) {
    const std::vector<MorvanePreset*> presets = everyPreset();
    ASSERT_GE(presets.size(), 60u);
    for (MorvanePreset* preset : presets)
        EXPECT_NEAR(listeningLevelDb(play(*preset, 44100.0, kChord, 100)), kTargetDb, kLevelToleranceDb)
            << describe(*preset);
}

// The chord at full velocity keeps headroom at both common device rates, and the initial sound does not
// clip with six keys down.
TEST_F(FactoryBankSound, NoPresetComesNearClippingAtFullVelocity) {
    for (MorvanePreset* preset : everyPreset())
        for (double rate : kRates)
            EXPECT_LE(peakDb(play(*preset, rate, kChord, 127)), kPeakLimitDb) << describe(*preset) << " at " << rate;

    MorvanePreset* initial = bank.programs().findPreset("Default");
    ASSERT_NE(initial, nullptr);
    for (double rate : kRates)
        EXPECT_LT(peakDb(play(*initial, rate, {48, 52, 55, 60, 64, 67}, 127)), -1.0) << rate;
}

// Leads, basses, brass, pianos and guitars are played from the keyboard: a hard strike sounds clearly louder
// than a soft one.
TEST_F(FactoryBankSound, PlayableProgramsAnswerVelocity) {
    const std::set<juce::String> playable{"Bass", "Brass", "Guitar", "Lead", "Piano"};
    int checked = 0;
    for (MorvanePreset* program : bank.programList()) {
        if (playable.count(program->getAttribute("Type")) == 0) continue;
        ++checked;
        const double hard = listeningLevelDb(play(*program, 44100.0, kChord, 127));
        const double soft = listeningLevelDb(play(*program, 44100.0, kChord, 30));
        EXPECT_GE(hard - soft, 3.0) << describe(*program);
    }
    EXPECT_GE(checked, 20);
}

// How hard a program answers velocity follows what it imitates: a strike (drums, bells, plucked and hammered
// strings) sounds at least 6.5 dB louder at velocity 127 than at 30, and brighter where its table says so; a held
// sound (pads, strings played with the bow) only a little louder, 2 to 4 dB. Organs and sequences may stay flat,
// and the programs the rule above holds are left to it.
enum class Touch { Struck, Held };

struct VelocityRule {
    const char* program;
    Touch touch;
};

constexpr VelocityRule kVelocityRules[] = {
    {"Kick Drum", Touch::Struck},       {"Noise Snare", Touch::Struck},   {"Synth Tom", Touch::Struck},
    {"Metal Hit", Touch::Struck},       {"Laser Zap", Touch::Struck},     {"FM Bell", Touch::Struck},
    {"Ring Bells", Touch::Struck},      {"FM Glass", Touch::Struck},      {"Pluck Bass", Touch::Struck},
    {"Clean Guitar", Touch::Struck},    {"Funk Mute", Touch::Struck},     {"Pizzicato", Touch::Struck},
    {"Synth Piano", Touch::Struck},     {"Electric Piano", Touch::Struck}, {"Honky Piano", Touch::Struck},
    {"FM Piano", Touch::Struck},        {"Warm Pad", Touch::Held},        {"Glass Pad", Touch::Held},
    {"Dark Drone", Touch::Held},        {"Sweep Pad", Touch::Held},       {"PWM Pad", Touch::Held},
    {"Noise Wash", Touch::Held},        {"Noise Sweep", Touch::Held},     {"String Ensemble", Touch::Held},
    {"Slow Strings", Touch::Held},      {"Bright Strings", Touch::Held},
};

TEST_F(FactoryBankSound, ProgramsAnswerVelocityByKind) {
    const std::vector<MorvanePreset*> programs = bank.programList();
    std::set<juce::String> named;
    for (const VelocityRule& rule : kVelocityRules) {
        named.insert(rule.program);
        const auto found = std::find_if(programs.begin(), programs.end(),
                                        [&rule](MorvanePreset* p) { return p->getName() == rule.program; });
        ASSERT_NE(found, programs.end()) << rule.program;
        MorvanePreset* program = *found;
        const double span = listeningLevelDb(play(*program, 44100.0, kChord, 127)) -
                            listeningLevelDb(play(*program, 44100.0, kChord, 30));
        if (rule.touch == Touch::Struck) {
            EXPECT_GE(span, 6.5) << rule.program;
        } else {
            EXPECT_GE(span, 2.0) << rule.program;
            EXPECT_LE(span, 4.0) << rule.program;
        }
    }
    // A drum or a pad added to the tables is held to the rule too.
    for (MorvanePreset* program : programs) {
        const juce::String type = program->getAttribute("Type");
        if (type == "Percussive" || type == "Pad") {
            EXPECT_EQ(named.count(program->getName()), 1u) << describe(*program);
        }
    }
}

// Heard alone, with its pitch held still and the filter open, an oscillator that the tables set to a sine
// keeps its second harmonic far down: the oscillator's sine carries a faint ramp (about -40 dB), a
// sawtooth's second harmonic lies 6 dB below its fundamental.
TEST_F(FactoryBankSound, OscillatorsSetToSinePlayASine) {
    const std::pair<const char*, float> alone[] = {
        {"UOscMix", 1.0f},  {"UOscLfoM", 0.0f}, {"UOscEnvM", 0.0f}, {"UEf1Typ", factory::kNoEffect},
        {"UEf2Typ", factory::kNoEffect}, {"ULpfCut", 1.0f}, {"ULpfRes", 0.0f}, {"ULpfEnvM", 0.0f},
        {"UEnv2Att", 0.0f}, {"UEnv2Sus", 1.0f}};
    std::set<juce::String> sines;
    for (const factory::ProgramSound& sound : factory::programSounds())
        for (const factory::Setting& s : sound.settings)
            if (juce::String(s.key) == "UOsc2Wav" && s.value == factory::kOsc2Sine) sines.insert(sound.name);
    ASSERT_GE(sines.size(), 10u);
    for (MorvanePreset* program : bank.programList()) {
        if (sines.count(program->getName()) == 0) continue;
        Player player(44100.0);
        ASSERT_TRUE(player.load(*program, bank.programs()));
        for (const auto& [key, value] : alone) player.set(key, value);
        const Take take = player.play({48}, 100, 0.6, 0.0);
        const auto at = [&take](double seconds) { return take.left.begin() + std::ptrdiff_t(seconds * take.rate); };
        const std::vector<float> held(at(0.1), at(0.6));
        const double f0 = autocorrelationFrequency(held, take.rate, 20.0, 2000.0);
        ASSERT_GT(f0, 0.0) << program->getName();
        const double second = decibels(magnitudeAt(held, 2.0 * f0, take.rate) / magnitudeAt(held, f0, take.rate));
        EXPECT_LT(second, -30.0) << program->getName() << " at " << f0 << " Hz";
    }
}

// Cross-modulation bends oscillator 1 upwards only, so its depth moves the pitch: FM Metal Bass is tuned so
// that its sidebands fall on the key's harmonics, and sounds at the key across the bass and tenor range.
TEST_F(FactoryBankSound, FmMetalBassSoundsAtItsKey) {
    MorvanePreset* bass = bank.findProgram("FM Metal Bass");
    ASSERT_NE(bass, nullptr);
    for (int key = 28; key <= 64; key += 12) {
        const Take take = play(*bass, 44100.0, {key}, 100, 0.5, 0.0);
        const std::vector<float> held(take.left.begin() + std::ptrdiff_t(0.15 * take.rate), take.left.end());
        const double expected = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        const double f0 = autocorrelationFrequency(held, take.rate, 20.0, 2000.0);
        EXPECT_NEAR(1200.0 * std::log2(f0 / expected), 0.0, 15.0) << "key " << key << ": " << f0 << " Hz";
    }
}

} // namespace
} // namespace corvex::testing
