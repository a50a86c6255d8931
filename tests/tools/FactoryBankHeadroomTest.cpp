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

// The largest magnitude of samples [from, to).
float largestIn(const Take& t, size_t from, size_t to) {
    float largest = 0.0f;
    for (size_t i = from; i < std::min(to, t.left.size()); ++i)
        largest = std::max({largest, std::fabs(t.left[i]), std::fabs(t.right[i])});
    return largest;
}

// The first sample that is not silent.
size_t soundStarts(const Take& t) {
    for (size_t i = 0; i < t.left.size(); ++i)
        if (t.left[i] != 0.0f || t.right[i] != 0.0f) return i;
    return 0;
}

// A sine an octave below the key: a voice played again takes its oscillators on from wherever they stopped,
// and with no attack at all a note jumped there in one sample, a click under most notes. Its first sample and
// its first millisecond stay a small part of the level it rises to.
TEST_F(FactoryBankHeadroom, DeepSubStartsWithoutAStep) {
    MorvanePreset* sub = bank.findProgram("Deep Sub");
    ASSERT_NE(sub, nullptr);
    Player player(kRate);
    ASSERT_TRUE(player.load(*sub, bank.programs()));
    for (int key = 24; key <= 48; key += 3) {
        const Take t = player.play({key}, 127, 0.3, 0.4);
        const size_t start = soundStarts(t);
        const float held = largestIn(t, size_t(0.1 * kRate), size_t(0.3 * kRate));
        ASSERT_GT(held, 0.0f) << key;
        EXPECT_LE(largestIn(t, start, start + 1), 0.02f * held) << "first sample, key " << key;
        EXPECT_LE(largestIn(t, start, start + size_t(0.001 * kRate)), 0.25f * held) << "first millisecond, key " << key;
    }
}

} // namespace
} // namespace corvex::testing
