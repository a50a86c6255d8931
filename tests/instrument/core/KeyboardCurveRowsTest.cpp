// The levels of the velocity and aftertouch response curves: signed from -0.999 to 1 in the kernel word, the
// table's cache and a layer's saved cache, laid onto 0..1 for a host, and heard in the level of a note whose
// velocity drives the amplifier.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/dsp/ScopedNoDenormals.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/params/ParameterIndex.h"
#include "tests/instrument/core/ParameterRig.h"
#include "tests/support/SignalChecks.h"

namespace corvex {
namespace {

namespace P = ParameterIndex;

constexpr int kVoiceControlSlot = 1;

// The signed rows in Upper numbering, each with the voice-control word it drives.
struct LevelRow {
    int row, word;
    const char* key;
};
constexpr LevelRow kLevelRows[] = {
    {P::kVelocityCurveY0, 31, "VeloY0"},   {P::kVelocityCurveY1, 33, "VeloY1"},
    {P::kVelocityCurveY2, 34, "VeloY2"},   {P::kAftertouchCurveY0, 35, "AfterY0"},
    {P::kAftertouchCurveY1, 37, "AfterY1"}, {P::kAftertouchCurveY2, 38, "AfterY2"},
};

class KeyboardCurveRows : public ::testing::Test, protected testing::ParameterRig {
protected:
    void SetUp() override { build(); }
};

TEST_F(KeyboardCurveRows, LevelsBelowTheCentreReachTheWordSignedAndReadBack) {
    const struct {
        float value;
        int16_t word;
        float readBack;
    } cases[] = {
        {-0.5f, -8192, -0.5f},
        {-0.25f, -4096, -0.25f},
        {-0.999f, -16367, -16367.0f / 16384.0f}, // truncated towards zero, like every word
        {-3.0f, -16367, -16367.0f / 16384.0f},   // held at the lowest level, never the re-read mark -1.0
        {0.0f, 0, 0.0f},
        {0.75f, 12288, 0.75f},
        {1.5f, 16384, 1.0f},
    };
    for (int layer = 0; layer < 2; ++layer) {
        for (const LevelRow& r : kLevelRows) {
            const int index = P::unfold(r.row, layer);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(r.key) + " layer " + std::to_string(layer) + " " + std::to_string(c.value));
                table->setParameter(index, c.value);
                EXPECT_EQ(word(layer + 1, kVoiceControlSlot, r.word), c.word);
                EXPECT_FLOAT_EQ(table->getParameter(index), c.readBack);
                deliver();
            }
        }
    }
    // The middle point's position keeps 0..1: a value below 0 is its left edge.
    table->setParameter(P::kVelocityCurveX1, -0.5f);
    EXPECT_EQ(word(1, kVoiceControlSlot, 32), 0);
}

// Saved levels of 0 and above make the words they always made: trunc(value x 16384).
TEST_F(KeyboardCurveRows, LevelsFromZeroUpWriteTheWordsTheyAlwaysWrote) {
    for (int step = 0; step <= 1024; ++step) {
        const float value = static_cast<float>(step) / 1024.0f + (step % 3 == 1 ? 3e-5f : 0.0f);
        table->setParameter(P::kVelocityCurveY1, value);
        table->setParameter(P::kVelocityCurveX1, value); // a plain word row beside it
        ASSERT_EQ(word(1, kVoiceControlSlot, 33), word(1, kVoiceControlSlot, 32)) << value;
        deliver();
    }
}

// One cache entry as a payload writes it: index, key, value.
void writeEntry(ByteWriter& out, int index, const std::string& key, float value) {
    out.writeInt32(index);
    out.writeString(key);
    out.writeFloat(value);
}

TEST_F(KeyboardCurveRows, ASavedLayerCacheKeepsLevelsBelowTheCentre) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    writeEntry(out, P::kVelocityCurveY0, "VeloY0", -0.5f);
    writeEntry(out, P::kAftertouchCurveY1, "AfterY1", -0.999f);
    writeEntry(out, P::kAftertouchCurveY2, "AfterY2", -1.4f); // past the range: held at its lowest
    writeEntry(out, P::kVelocityCurveX1, "VeloX1", -0.5f);     // other rows keep 0..1
    writeEntry(out, 12, "LpfCut", -0.5f);
    writeEntry(out, P::kVelocityCurveY2, "VeloY2", 0.625f);
    for (int layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        ByteReader in(payload);
        table->readLayerCache(layer, in, 2);
        EXPECT_EQ(table->getCachedValue(P::unfold(P::kVelocityCurveY0, layer)), -0.5f);
        EXPECT_EQ(table->getCachedValue(P::unfold(P::kAftertouchCurveY1, layer)), -0.999f);
        EXPECT_EQ(table->getCachedValue(P::unfold(P::kAftertouchCurveY2, layer)), -0.999f);
        EXPECT_EQ(table->getCachedValue(P::unfold(P::kVelocityCurveX1, layer)), 0.0f);
        EXPECT_EQ(table->getCachedValue(P::unfold(12, layer)), 0.0f);
        EXPECT_EQ(table->getCachedValue(P::unfold(P::kVelocityCurveY2, layer)), 0.625f);
    }

    // What the table writes it reads again.
    table->setParameter(P::kAftertouchCurveY0, -0.375f);
    std::vector<uint8_t> written;
    ByteWriter saved(written);
    table->writeLayerCache(saved, 0);
    build();
    ByteReader in(written);
    table->readLayerCache(0, in, 2);
    EXPECT_EQ(table->getCachedValue(P::kAftertouchCurveY0), -0.375f);
    EXPECT_EQ(table->getCachedValue(P::kVelocityCurveY0), -0.5f);
}

TEST_F(KeyboardCurveRows, AHostSeesTheSignedRangeLaidOntoZeroToOne) {
    const struct {
        int index;
        float value, host;
    } cases[] = {
        {P::kVelocityCurveY0, -0.5f, 0.25f},   {P::kVelocityCurveY1, 0.0f, 0.5f},
        {P::kAftertouchCurveY2, 1.0f, 1.0f},   {P::unfold(P::kAftertouchCurveY0, 1), -0.999f, 0.0005f},
        {P::kVelocityCurveX1, 0.3f, 0.3f},     {12, 0.7f, 0.7f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(table->hostValue(c.index, c.value), c.host, 1e-6) << c.index;
        EXPECT_NEAR(table->valueFromHost(c.index, c.host), c.value, 1e-6) << c.index;
    }
    // A host's ends and beyond stay within each row's range.
    EXPECT_FLOAT_EQ(table->valueFromHost(P::kVelocityCurveY0, 0.0f), -0.999f);
    EXPECT_FLOAT_EQ(table->valueFromHost(P::kVelocityCurveY0, -2.0f), -0.999f);
    EXPECT_FLOAT_EQ(table->valueFromHost(P::kVelocityCurveY0, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(table->valueFromHost(12, -2.0f), 0.0f);
    EXPECT_FLOAT_EQ(table->valueFromHost(12, 3.0f), 1.0f);
}

// The velocity route drives the amplifier at full amount; a flat curve at a level L gives every velocity that
// level. The amplifier then plays the envelope times 1 - 0.5 x (1 - L), that is (1 + L) / 2 of the level at
// the top: the centre line halves it, L = -0.5 quarters it and the lowest level all but silences the note.
TEST_F(KeyboardCurveRows, ALevelBelowTheCentreTurnsTheNoteDownAsTheCurveSays) {
    constexpr int kAmplifierChoice = 8; // "VCA", the ninth of the destination list
    auto levelAt = [this](float curve) {
        build();
        program->setParameterWord(1, 9, 8, -1, 0); // the second oscillator out of the mix: no beating
        table->setValue(P::kVelocityAmount, 1.0f);
        table->setParameter(P::kVelocityDestination, ParameterMapping::stepToValue(kAmplifierChoice, 9));
        for (int row : {P::kVelocityCurveY0, P::kVelocityCurveY1, P::kVelocityCurveY2}) table->setParameter(row, curve);
        corvex::ScopedNoDenormals flush;
        render();
        kernel->sendMidiNote(0x90, 57, 100);
        std::vector<float> held;
        float left[32], right[32];
        float* outs[2] = {left, right};
        for (int b = 0; b < 300; ++b) {
            kernel->processBlock(2, outs, 32);
            if (b >= 150) held.insert(held.end(), left, left + 32); // past the attack and decay
        }
        return testing::rms(held);
    };
    const double top = levelAt(1.0f);
    ASSERT_GT(top, 1e-3) << "the note sounds";
    for (const float level : {0.5f, 0.0f, -0.5f, -0.75f}) {
        const double expectedDb = 20.0 * std::log10((1.0 + level) / 2.0);
        EXPECT_NEAR(20.0 * std::log10(levelAt(level) / top), expectedDb, 0.1) << "curve level " << level;
    }
    EXPECT_LT(20.0 * std::log10(levelAt(-0.999f) / top), -50.0);
}

} // namespace
} // namespace corvex
