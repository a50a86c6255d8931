// Every factory preset leaves the player headroom wherever the keyboard is played: a single key anywhere from
// C1 to C7 struck as hard as MIDI allows, and both hands spread over four octaves at a firm touch. And a sub
// bass begins its note without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/tools/FactoryBankPlayer.h"

namespace corvex::testing {
namespace {

constexpr double kRate = 44100.0;
// The attack and the first part of the sustain, where every preset's loudest moment falls.
constexpr double kSingleHoldSeconds = 0.3;
constexpr double kSingleLimitDb = -1.0;
constexpr int kLowestKey = 24, kHighestKey = 96, kKeyStep = 3;
// C2 G2 E3 C4 E4 G4 C5 C6: two hands, a firm touch.
const std::vector<int> kTwoHands{36, 43, 52, 60, 64, 67, 72, 84};
constexpr int kTwoHandsVelocity = 100;
constexpr double kTwoHandsLimitDb = 0.0;

class FactoryBankHeadroom : public FactoryBankTest {};

TEST_F(FactoryBankHeadroom, NoSingleKeyAtFullVelocityComesNearFullScale) {
    const std::vector<MorvanePreset*> presets = everyPreset();
    ASSERT_GE(presets.size(), 60u);
    for (MorvanePreset* preset : presets) {
        double loudest = -200.0;
        int loudestKey = 0;
        for (int key = kLowestKey; key <= kHighestKey; key += kKeyStep) {
            const double peak = peakDb(play(*preset, kRate, {key}, 127, kSingleHoldSeconds, 0.0));
            if (peak > loudest) {
                loudest = peak;
                loudestKey = key;
            }
        }
        EXPECT_LE(loudest, kSingleLimitDb) << describe(*preset) << " at key " << loudestKey;
    }
}

TEST_F(FactoryBankHeadroom, ATwoHandedChordStaysBelowFullScale) {
    for (MorvanePreset* preset : everyPreset())
        EXPECT_LT(peakDb(play(*preset, kRate, kTwoHands, kTwoHandsVelocity, kHoldSeconds, 0.0)), kTwoHandsLimitDb)
            << describe(*preset);
}

// The largest change from one sample to the next in [from, to) seconds.
float largestStep(const Take& t, double from, double to) {
    float largest = 0.0f;
    const size_t end = std::min(t.left.size(), static_cast<size_t>(to * t.rate));
    for (size_t i = std::max<size_t>(1, static_cast<size_t>(from * t.rate)); i < end; ++i)
        for (const auto* channel : {&t.left, &t.right})
            largest = std::max(largest, std::fabs((*channel)[i] - (*channel)[i - 1]));
    return largest;
}

// A sine an octave below the key starts at a random point of its cycle: with no attack at all it jumps
// there in one sample, a click under every note. Its first milliseconds rise no faster than the held
// sound moves.
TEST_F(FactoryBankHeadroom, DeepSubStartsWithoutAStep) {
    MorvanePreset* sub = bank.findProgram("Deep Sub");
    ASSERT_NE(sub, nullptr);
    for (int key = 24; key <= 48; key += 4) {
        const Take t = play(*sub, kRate, {key}, 127, 0.5, 0.0);
        const float held = largestStep(t, 0.3, 0.5);
        ASSERT_GT(held, 0.0f) << key;
        EXPECT_LE(largestStep(t, 0.0, 0.02), 1.5f * held) << "key " << key;
    }
}

} // namespace
} // namespace corvex::testing
