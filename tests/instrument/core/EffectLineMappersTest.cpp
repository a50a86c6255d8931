// The rows of an insert-effect chain under each effect: the module words they write and read, their
// names and texts, the modulation routes into the effect, and values no row may act on.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "instrument/params/EffectSelectorMapper.h"
#include "tests/instrument/core/EffectChainRig.h"

namespace corvex {
namespace {

using testing::Link;
using namespace testing; // the effect choices

// The fixture adds nothing to the rig: every test here works through its table, program, kernel
// lists and helpers such as choose(), deliver(), word() and posted().
class EffectLines : public testing::EffectChainRig {};

// Chain 1's module slot of each effect choice.
constexpr int kSlot[6] = {-1, 12, 14, 16, 18, 10};

// 0.123 is no word any effect starts with: trunc(0.123 x 16384) = 2015.
constexpr float kOddValue = 0.123f;
// Continuous rows store value × 16384 truncated, so the row then reads back 2015 / 16384, about
// 0.12299, and not 0.123; this shows that the answer comes from the word and not from the cache.
constexpr int kOddWord = 2015;

// One write to one Upper chain 1 row. The case checks the word in chain 1's module for that
// effect, the single message it posts, and what the row reads back.
struct WordCase {
    int effect;
    int row; // Upper chain 1
    float value;
    int word;       // the module's parameter word
    int expected;   // what it holds afterwards
    float readBack; // what the row reads from it
};
// Rows 48..69 hold continuous words that read back as word / 16384. Rows from 329 up are stepped,
// and read back as the middle of their step: two steps give 0.7 → 1 → 0.75, and four give 0.6 → 2
// → (2 + 0.5) / 4 = 0.625. The phaser's stage count maps five steps onto words 2..6, so 0.0 → 2 →
// 0.1 and 1.0 → 6 → 0.9.
constexpr WordCase kWordCases[] = {
    {kChorus, 48, kOddValue, 17, kOddWord, kOddWord / 16384.0f},
    {kChorus, 49, kOddValue, 8, kOddWord, kOddWord / 16384.0f},
    {kChorus, 51, kOddValue, 12, kOddWord, kOddWord / 16384.0f},
    {kChorus, 53, kOddValue, 9, kOddWord, kOddWord / 16384.0f},
    {kChorus, 55, kOddValue, 10, kOddWord, kOddWord / 16384.0f},
    {kChorus, 57, kOddValue, 13, kOddWord, kOddWord / 16384.0f},
    {kChorus, 69, kOddValue, 18, kOddWord, kOddWord / 16384.0f},
    {kChorus, 329, 0.7f, 19, 1, 0.75f},
    {kChorus, 330, 0.2f, 16, 0, 0.25f},
    {kChorus, 331, 0.6f, 7, 2, 0.625f},
    {kDistortion, 48, kOddValue, 14, kOddWord, kOddWord / 16384.0f},
    {kDistortion, 49, kOddValue, 8, kOddWord, kOddWord / 16384.0f},
    {kDistortion, 51, kOddValue, 7, kOddWord, kOddWord / 16384.0f},
    {kDistortion, 53, kOddValue, 15, kOddWord, kOddWord / 16384.0f},
    {kDistortion, 67, 0.9f, 12, 1, 0.75f},
    {kDistortion, 69, kOddValue, 17, kOddWord, kOddWord / 16384.0f},
    {kDistortion, 332, 0.6f, 18, 1, 0.75f},
    {kEq, 48, kOddValue, 21, kOddWord, kOddWord / 16384.0f},
    {kEq, 49, kOddValue, 7, kOddWord, kOddWord / 16384.0f},
    {kEq, 51, kOddValue, 8, kOddWord, kOddWord / 16384.0f},
    {kEq, 53, kOddValue, 9, kOddWord, kOddWord / 16384.0f},
    {kEq, 55, kOddValue, 10, kOddWord, kOddWord / 16384.0f},
    {kEq, 57, kOddValue, 11, kOddWord, kOddWord / 16384.0f},
    {kEq, 59, kOddValue, 12, kOddWord, kOddWord / 16384.0f},
    {kEq, 61, kOddValue, 13, kOddWord, kOddWord / 16384.0f},
    {kEq, 63, kOddValue, 14, kOddWord, kOddWord / 16384.0f},
    {kEq, 65, kOddValue, 15, kOddWord, kOddWord / 16384.0f},
    {kEq, 67, kOddValue, 16, kOddWord, kOddWord / 16384.0f},
    {kEq, 69, kOddValue, 23, kOddWord, kOddWord / 16384.0f},
    {kEq, 334, 0.6f, 24, 1, 0.75f},
    {kEq, 335, 0.6f, 17, 1, 0.75f},
    {kEq, 336, 0.6f, 18, 1, 0.75f},
    {kEq, 337, 0.6f, 19, 1, 0.75f},
    {kEq, 338, 0.6f, 20, 1, 0.75f},
    {kPhaser, 48, kOddValue, 13, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 49, kOddValue, 9, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 51, kOddValue, 8, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 53, kOddValue, 10, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 55, kOddValue, 11, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 69, kOddValue, 18, kOddWord, kOddWord / 16384.0f},
    {kPhaser, 339, 0.6f, 19, 1, 0.75f},
    {kPhaser, 340, 0.8f, 14, 3, 0.875f},
    {kPhaser, 341, 0.0f, 7, 2, 0.1f}, // two stages at least
    {kPhaser, 341, 0.5f, 7, 4, 0.5f},
    {kPhaser, 341, 1.0f, 7, 6, 0.9f},
    {kPhaser, 342, 0.6f, 17, 1, 0.75f},
    {kRingMod, 48, kOddValue, 15, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 49, kOddValue, 7, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 51, kOddValue, 8, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 53, kOddValue, 10, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 55, kOddValue, 12, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 69, kOddValue, 16, kOddWord, kOddWord / 16384.0f},
    {kRingMod, 343, 0.6f, 17, 1, 0.75f},
};

// For every case, the write must land only in chain 1's module for the chosen effect, in part 1.
TEST_F(EffectLines, EachRowWritesAndReadsItsModuleWord) {
    for (const WordCase& c : kWordCases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + " row " + std::to_string(c.row));
        choose(c.effect);
        // Flushing the choice first means the one message counted after setParameter belongs to
        // this write alone.
        deliver();
        // The second chain's module of the same effect is the next slot; the Lower layer's is in part 2.
        const int secondChain = word(1, kSlot[c.effect] + 1, c.word);
        const int lowerLayer = word(2, kSlot[c.effect], c.word);
        table->setParameter(c.row, c.value);
        EXPECT_EQ(word(1, kSlot[c.effect], c.word), c.expected);
        EXPECT_EQ(posted(), 1) << "one parameter message";
        EXPECT_FLOAT_EQ(table->getParameter(c.row), c.readBack);
        EXPECT_EQ(word(1, kSlot[c.effect] + 1, c.word), secondChain);
        EXPECT_EQ(word(2, kSlot[c.effect], c.word), lowerLayer);
        // Flushes this case's message before the next case chooses its effect.
        deliver();
    }
}

// The stage word may hold values outside 2..6 when a program carries it; reading it must still
// land on the end steps.
TEST_F(EffectLines, StagesOfAPhaserReadBelowTwoAsTwo) {
    choose(kPhaser);
    program->setParameterWord(1, 18, 7, -1, 0); // as a program may carry it
    // A word of 0 reads as the first step (2 stages, 0.1), and 40 reads as the last (6 stages,
    // 0.9).
    EXPECT_FLOAT_EQ(table->getParameter(341), 0.1f);
    program->setParameterWord(1, 18, 7, -1, 40);
    EXPECT_FLOAT_EQ(table->getParameter(341), 0.9f);
}

// What a row reports under one effect: its long name, whether it is stepped, and the text it shows
// for a sample value.
struct NameCase {
    int effect;
    int row;
    const char* longName;
    bool discrete;
    float value;
    const char* text;
};
// Dry/wet rows show a percentage (0.333 → "33.3%") and most others show three decimals. The chorus
// type shows step + 1 stages: 0.6 → floor(0.6 × 4) = 2 → "3 Stages". A row the effect does not use
// has an empty name and counts as stepped.
constexpr NameCase kNameCases[] = {
    {kChorus, 48, "Chorus Flanger Dry/Wet", true, 0.25f, "25.0%"},
    {kChorus, 49, "Chorus Flanger Delay", false, 0.5f, "0.500"},
    {kChorus, 50, "Chorus Flanger Delay Modulation Amount", true, 0.5f, "0.500"},
    {kChorus, 55, "Chorus Flanger Amount", true, 0.5f, "0.500"},
    {kChorus, 261, "Chorus Flanger Feedback  Modulation Source", true, 0.5f, "0.500"},
    {kChorus, 263, "Chorus Flanger Amount  Modulation Source", true, 0.5f, "0.500"},
    {kChorus, 329, "Chorus Flanger Bypass", false, 1.0f, "1.000"},
    {kChorus, 331, "Chorus Flanger Type", true, 0.0f, "1 Stages"},
    {kChorus, 331, "Chorus Flanger Type", true, 0.6f, "3 Stages"},
    {kChorus, 331, "Chorus Flanger Type", true, 1.0f, "4 Stages"},
    {kDistortion, 48, "Distortion Dry/Wet", true, 0.333f, "33.3%"},
    {kDistortion, 53, "Distortion Symetry", true, 0.5f, "0.500"},
    {kDistortion, 67, "Distortion Quality", true, 0.5f, "0.500"},
    {kDistortion, 69, "Distortion Output", false, 0.5f, "0.500"},
    {kDistortion, 281, "Distortion Feedback Modulation Source", true, 0.5f, "0.500"},
    {kEq, 48, "EQ Dry/Wet", true, 1.0f, "100.0%"},
    {kEq, 51, "EQ LF shelf gain", false, 0.5f, "0.500"},
    {kEq, 58, "EQ Peak 1 Q Modulation Amount", true, 0.5f, "0.500"},
    {kEq, 68, "EQ HF shelf gain Modulation Amount", true, 0.5f, "0.500"},
    {kEq, 309, "EQ HF shelf gain Modulation Source", true, 0.5f, "0.500"},
    {kEq, 334, "EQ bypass", false, 0.5f, "0.500"},
    {kEq, 338, "EQ HF Shelf On/Off", false, 0.5f, "0.500"},
    {kPhaser, 51, "Phaser Feedback", true, 0.5f, "0.500"},
    {kPhaser, 56, "Phaser Sweep Rate Modulation Amount", true, 0.5f, "0.500"},
    {kPhaser, 313, "Phaser Sweep Rate Modulation Source", true, 0.5f, "0.500"},
    {kPhaser, 341, "Phaser Stages Number", false, 0.5f, "0.500"},
    {kRingMod, 48, "RingMod Dry/Wet", true, 0.0f, "0.0%"},
    {kRingMod, 50, "Ring Mod Mod freq Modulation Amount", true, 0.5f, "0.500"},
    {kRingMod, 55, "Ring Mod Decay", true, 0.5f, "0.500"},
    {kRingMod, 321, "Ring Mod Mod amount Modulation Source", true, 0.5f, "0.500"},
    {kRingMod, 343, "", false, 0.5f, "0.500"},
    // Rows the effect does not use.
    {kChorus, 58, "", true, 0.5f, "0.500"},
    {kDistortion, 55, "", true, 0.5f, "0.500"},
    {kEq, 260, "", true, 0.5f, "0.500"},
    {kPhaser, 57, "", true, 0.5f, "0.500"},
    {kRingMod, 57, "", true, 0.5f, "0.500"},
};

// Names and texts are checked on Upper chain 1, and then on Lower chain 2 through row(), which
// maps a chain 1 row to the same row of another chain and layer.
TEST_F(EffectLines, LongNamesFlagsAndTextsFollowTheEffect) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + " row " + std::to_string(c.row));
        choose(c.effect);
        EXPECT_EQ(table->getLongName(c.row), c.longName);
        EXPECT_EQ(table->isDiscrete(c.row), c.discrete);
        EXPECT_EQ(table->mapper(c.row)->getText(c.row, c.value), c.text);
        // The second chain and the Lower layer say the same under the same effect.
        choose(c.effect, 1, 1);
        EXPECT_EQ(table->getLongName(row(c.row, 1, 1)), c.longName);
        EXPECT_EQ(table->mapper(row(c.row, 1, 1))->getText(row(c.row, 1, 1), c.value), c.text);
    }
}

// Distortion leaves rows unused in both blocks: 54, 55 and 68 among 48..69, and 250, 260, 331 and
// 343 among the source and switch rows.
TEST_F(EffectLines, RowsTheEffectDoesNotUseAreIgnored) {
    choose(kDistortion);
    deliver();
    for (int r : {54, 55, 68, 250, 260, 331, 343}) {
        table->setParameter(r, 0.4f);
        EXPECT_EQ(posted(), 0) << r;
        // With no word behind the row, the mapper answers -1.0, the re-read mark, and the table
        // falls back on its cache.
        EXPECT_EQ(table->mapper(r)->getValue(r), -1.0f) << r;
        EXPECT_FLOAT_EQ(table->getParameter(r), 0.4f) << r << ": the cache answers";
    }
}

// Row 260 picks the source for the chorus module's input 2, and row 50 holds that route's amount
// at value × 16384.
TEST_F(EffectLines, ModulationSourceRewiresTheInputAndPushesItsAmountAgain) {
    choose(kChorus);
    // All three links end at slot 12, input 2; only their source slot and port differ.
    const Link fromEnvelope1{7, 0, 12, 2}, fromLfo{29, 0, 12, 2}, fromVelocity{1, 4, 12, 2};
    table->setValue(50, 0.25f); // "Chorus Flanger Delay Modulation Amount"
    table->setParameter(260, sourceValue(2)); // "Envelope 1"
    ASSERT_TRUE(has(1, fromEnvelope1));
    // 0.25 × 16384 = 4096.
    EXPECT_EQ(amount(1, fromEnvelope1), 4096) << "the amount row's value, not a full-scale default";
    EXPECT_EQ(programList(1).record(program->findConnection(1, 7, 0, 0, 12, 2)).second, 0);
    // The source row reads the middle of its step out of ten: (2 + 0.5) / 10 = 0.25.
    EXPECT_FLOAT_EQ(table->getParameter(260), 0.25f);
    EXPECT_FLOAT_EQ(table->getParameter(50), 0.25f);

    table->setValue(50, 0.75f);
    table->setParameter(260, sourceValue(6)); // "LFO"
    EXPECT_FALSE(has(1, fromEnvelope1));
    ASSERT_TRUE(has(1, fromLfo));
    // 0.75 × 16384 = 12288.
    EXPECT_EQ(amount(1, fromLfo), 12288);

    // The same source again keeps its connection; only the amount is pushed.
    table->setValue(50, 0.5f);
    deliver();
    const int record = program->findConnection(1, 29, 0, 0, 12, 2);
    // floor(0.69 × 10) = 6 is the LFO step again, so the link stays in the same record and only
    // the amount, 0.5 → 8192, is posted.
    table->setParameter(260, 0.69f);
    EXPECT_EQ(program->findConnection(1, 29, 0, 0, 12, 2), record);
    EXPECT_EQ(amount(1, fromLfo), 8192);
    EXPECT_EQ(posted(), 1) << "the amount message alone";

    // A second source on the same input (a program may carry one): the amount reaches both, the
    // first in source order answers, and a new choice removes both.
    program->connect(1, 1, 4, 0, 12, 2, 100, 0);
    table->setParameter(50, 0.125f);
    EXPECT_EQ(amount(1, fromLfo), 2048);
    EXPECT_EQ(amount(1, fromVelocity), 2048);
    // The source row reads as the LFO, (6 + 0.5) / 10 = 0.65, and not as the added route.
    EXPECT_FLOAT_EQ(table->getParameter(260), 0.65f);
    table->setParameter(260, sourceValue(1)); // "Key Follow"
    EXPECT_FALSE(has(1, fromLfo));
    EXPECT_FALSE(has(1, fromVelocity));
    // Key Follow takes slot 1, port 0 and starts from the amount row's 2048.
    EXPECT_TRUE(has(1, {1, 0, 12, 2}));
    EXPECT_EQ(amount(1, {1, 0, 12, 2}), 2048);

    // "None" removes every source of the input and makes none.
    const int before = programList(1).count();
    table->setParameter(260, sourceValue(0));
    // Only the single Key Follow route was left on input 2, so the list shrinks by one.
    EXPECT_EQ(programList(1).count(), before - 1);
    EXPECT_FLOAT_EQ(table->getParameter(260), 0.0f);
    // With no route, the amount row has no word to read and answers the re-read mark.
    EXPECT_EQ(table->mapper(50)->getValue(50), -1.0f);
    deliver();
    EXPECT_EQ(records(kernelList(1)), records(programList(1)));

    // Other inputs keep their own sources.
    table->setParameter(262, sourceValue(9)); // rate from aftertouch, input 3
    table->setParameter(263, sourceValue(9)); // amount from aftertouch, input 4
    EXPECT_TRUE(has(1, {1, 6, 12, 3}));
    EXPECT_TRUE(has(1, {1, 6, 12, 4}));
    table->setParameter(263, sourceValue(0));
    EXPECT_TRUE(has(1, {1, 6, 12, 3}));
}

// Each case pairs an effect's source row with its amount row and the module input they drive; the
// module slot comes from kSlot.
TEST_F(EffectLines, EachEffectsSourcesFeedTheirOwnInputs) {
    struct Case {
        int effect, sourceRow, amountRow, input;
    };
    for (const Case c : {Case{kDistortion, 280, 50, 2}, Case{kDistortion, 281, 52, 3}, Case{kEq, 300, 50, 2},
                         Case{kEq, 305, 60, 7}, Case{kEq, 309, 68, 11}, Case{kPhaser, 310, 50, 3},
                         Case{kPhaser, 313, 56, 2}, Case{kRingMod, 320, 50, 3}, Case{kRingMod, 321, 52, 4},
                         Case{kChorus, 261, 52, 5}}) {
        SCOPED_TRACE("effect " + std::to_string(c.effect) + " row " + std::to_string(c.sourceRow));
        choose(c.effect);
        table->setValue(c.amountRow, 0.5f);
        // Source step 4 links from slot 25, port 4, and starts from the amount row's 0.5 → 8192.
        table->setParameter(c.sourceRow, sourceValue(4)); // "Quorbit X Rotated"
        const Link link{25, 4, kSlot[c.effect], c.input};
        ASSERT_TRUE(has(1, link));
        EXPECT_EQ(amount(1, link), 8192);
        // A later amount write rewrites the live route: 0.25 → 4096.
        table->setParameter(c.amountRow, 0.25f);
        EXPECT_EQ(amount(1, link), 4096);
        table->setParameter(c.sourceRow, sourceValue(0));
        EXPECT_FALSE(has(1, link));
    }
}

// Changing the effect tells readers to fetch the chain's rows again (-1.0), but the cache keeps values in
// 0..1. The mark, or what the cache holds, pushed back into a row changes nothing, least of all becomes a word
// or an amount.
TEST_F(EffectLines, TheReReadMarkIsNeverWrittenAsAValue) {
    choose(kChorus);
    ASSERT_GE(table->getCachedValue(50), 0.0f);
    ASSERT_LE(table->getCachedValue(50), 1.0f);
    EXPECT_FLOAT_EQ(table->getCachedValue(50), 1.0f) << "an unconnected amount: where a new route starts";
    // The new route starts from the cached 1.0, so its amount is 1.0 × 16384 = 16384.
    table->setParameter(260, sourceValue(3)); // "Envelope 2"
    ASSERT_TRUE(has(1, {6, 0, 12, 2}));
    EXPECT_EQ(amount(1, {6, 0, 12, 2}), 16384) << "the new route keeps its own amount";
    EXPECT_FLOAT_EQ(table->getParameter(50), 1.0f);

    deliver();
    const int delay = word(1, 12, 8);
    // The mark handed straight to the rows, as a stale echo might.
    for (int row : {49, 69, 50, 249}) table->setParameter(row, -1.0f);
    // The selector row gets the mark too; setValue must not treat it as a choice either.
    table->setValue(249, -1.0f);
    // Nothing posted means no word, amount or rewiring came from the -1.0 writes.
    EXPECT_EQ(posted(), 0);
    EXPECT_EQ(word(1, 12, 8), delay);
    EXPECT_EQ(amount(1, {6, 0, 12, 2}), 16384);
    for (int row : {49, 69, 50, 249}) {
        EXPECT_GE(table->getCachedValue(row), 0.0f) << row;
        EXPECT_LE(table->getCachedValue(row), 1.0f) << row;
    }
    EXPECT_FALSE(table->refreshParameter(49)) << "a continuous row is pushed by a refresh";
    EXPECT_EQ(word(1, 12, 8), delay);
    // The chorus is still chosen, and the rows still carry its names.
    EXPECT_EQ(static_cast<EffectSelectorMapper*>(table->mapper(249))->currentChoice(), kChorus);
    EXPECT_EQ(table->getLongName(49), "Chorus Flanger Delay");
}

// Every row of both blocks under every effect must ignore NaN, infinities and -1.0, and must clamp
// finite values that lie out of range.
TEST_F(EffectLines, ValuesOutOfRangeAreClampedAndNonFiniteOnesIgnored) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int effect = kChorus; effect <= kRingMod; ++effect) {
        choose(effect);
        deliver();
        // The selector holds a line mapper for each effect; it is fetched here so the same bad
        // values can go to it directly.
        EffectLineMapper* line = static_cast<EffectSelectorMapper*>(table->mapper(249))->lineMapper(effect);
        // The loop walks 48..69, jumps from 69 to 249, and then runs up to 343.
        for (int r = 48; r <= 343; r = r == 69 ? 249 : r + 1) {
            for (float bad : {kNaN, kInf, -kInf, -1.0f}) {
                table->mapper(r)->setValue(r, bad);
                line->setValue(r, bad); // the line mapper on its own, as a test or a later caller may reach it
                ASSERT_EQ(posted(), 0) << "effect " << effect << " row " << r << " value " << bad;
            }
            for (float wild : {1e30f, -1e30f, 2.0f, -0.5f}) table->mapper(r)->setValue(r, wild);
            // The wild values also reach the selector row 249 and may pick another effect, so the
            // effect is chosen again before the next row.
            choose(effect); // a wild selector value chose another effect
            deliver();
        }
    }
    struct Case {
        int effect, row;
        float value;
        int word;
        int wordValue;
    };
    // Continuous words saturate at the ends of the signed range rather than wrap.
    for (const Case c : {Case{kChorus, 49, 1e30f, 8, 32767}, Case{kChorus, 49, -1e30f, 8, -32768},
                         Case{kChorus, 49, 2.0f, 8, 32767}, Case{kChorus, 49, -0.5f, 8, -8192},
                         Case{kChorus, 331, 1e30f, 7, 3}, Case{kChorus, 331, -1e30f, 7, 0},
                         Case{kPhaser, 341, 7.0f, 7, 6}, Case{kPhaser, 341, -7.0f, 7, 2},
                         Case{kEq, 334, 1.5f, 24, 1}}) {
        // Continuous words are value × 16384, so 2.0 → 32768 saturates at 32767 and -0.5 → -8192.
        // Stepped words stop at their ends: 3 for the chorus type, 2..6 for the phaser stages, 1
        // for the EQ bypass.
        choose(c.effect);
        table->setParameter(c.row, c.value);
        EXPECT_EQ(word(1, kSlot[c.effect], c.word), c.wordValue) << c.row << " at " << c.value;
    }
    choose(kChorus);
    table->setParameter(50, 0.0f);
    // 1e30 clamps to the last of the ten sources, which links from slot 1, port 6.
    table->setParameter(260, 1e30f);
    EXPECT_TRUE(has(1, {1, 6, 12, 2})) << "past the end is the last source";
    table->setParameter(50, -1e30f);
    // The amount saturates as the words do: -1e30 → -32768.
    EXPECT_EQ(amount(1, {1, 6, 12, 2}), -32768);
    table->setParameter(260, -1e30f);
    EXPECT_FALSE(has(1, {1, 6, 12, 2})) << "before the start is no source";
    deliver();
    for (float bad : {kNaN, kInf, -kInf}) {
        // The selector ignores non-finite values, so the chorus stays chosen and no message is
        // posted.
        table->mapper(249)->setValue(249, bad);
        EXPECT_EQ(posted(), 0);
    }
    EXPECT_EQ(static_cast<EffectSelectorMapper*>(table->mapper(249))->currentChoice(), kChorus);
}

// Each effect keeps its own module words and routes, so a chain's rows show the chorus's earlier
// values again once the chorus is chosen back.
TEST_F(EffectLines, ChoosingAnEffectAgainShowsWhatItWasLastGiven) {
    choose(kChorus);
    table->setParameter(49, kOddValue);
    table->setValue(50, 0.5f);
    table->setParameter(260, sourceValue(2));
    choose(kPhaser);
    // Under the phaser, row 49 writes word 9 of slot 18: 0.5 → 8192.
    table->setParameter(49, 0.5f);
    EXPECT_EQ(table->getLongName(49), "Phaser Sweep Start");
    choose(kChorus);
    // The chorus word still holds 2015, row 260 still reads source 2 as 0.25, and row 50 still
    // holds its amount of 0.5.
    EXPECT_FLOAT_EQ(table->getParameter(49), kOddWord / 16384.0f);
    EXPECT_FLOAT_EQ(table->getParameter(260), 0.25f);
    EXPECT_FLOAT_EQ(table->getParameter(50), 0.5f);
    EXPECT_EQ(word(1, 18, 9), 8192) << "the phaser keeps its own";
}

} // namespace
} // namespace corvex
