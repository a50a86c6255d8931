// The parameter table's own rules: step arithmetic, layer folding, notifications and guarded entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/CorvexKernel.h"
#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/ByteStream.h"
#include "instrument/params/CorvanParameters.h"
#include "tests/instrument/core/ParameterRig.h"

namespace corvex {
namespace {

using testing::Heard;

// Fixture whose SetUp hands heard to the rig's build, so heard.changes collects every notification
// the table gives from its construction on; tests that care only about later changes clear it
// first.
class ParameterTable : public ::testing::Test, protected testing::ParameterRig {
protected:
    void SetUp() override { build(&heard); }
    Heard heard;
};

// The cases fit value times steps, truncated and clamped into 0..steps-1: with 4 steps 0.999 gives
// 3.996 and so 3, 0.2499 gives 0.9996 and so 0, 1.0 (4.0) and 7.0 (28.0) clamp to 3, -0.1 clamps
// to 0; with 129 steps 0.5 gives 64.5 and so 64.
TEST(ParameterSteps, QuantiseTruncatesAndClamps) {
    struct Case {
        int steps;
        float value;
        int step;
    };
    for (const Case c : {Case{4, 1.0f, 3}, Case{4, 0.999f, 3}, Case{4, 0.25f, 1}, Case{4, 0.2499f, 0},
                         Case{4, -0.1f, 0}, Case{4, 7.0f, 3}, Case{3, 0.3f, 0}, Case{3, 1.0f / 3.0f, 1},
                         Case{129, 0.5f, 64}, Case{2, 0.5f, 1}})
        EXPECT_EQ(ParameterMapping::quantise(c.steps, c.value), c.step) << c.steps << " at " << c.value;
}

// stepToValue returns a step's centre, (step + 0.5) / steps, after clamping the step: 0 of 4 is
// 0.125, 1 of 3 is 0.5, and 9 of 4 is taken as 3, giving 3.5 / 4 = 0.875; the loops check that
// each centre quantises back to its own step.
TEST(ParameterSteps, StepValuesAreStepCentresAndReadBack) {
    EXPECT_FLOAT_EQ(ParameterMapping::stepToValue(0, 4), 0.125f);
    EXPECT_FLOAT_EQ(ParameterMapping::stepToValue(1, 3), 0.5f);
    EXPECT_FLOAT_EQ(ParameterMapping::stepToValue(9, 4), 0.875f) << "a step past the end is the last one";
    for (int steps : {2, 3, 4, 5, 32, 129})
        for (int step = 0; step < steps; ++step)
            EXPECT_EQ(ParameterMapping::quantise(steps, ParameterMapping::stepToValue(step, steps)), step);
}

// The cases sit on the edges of three layered blocks: rows 0..91 have Lower twins 92 higher, rows
// 211..221 twins 11 higher, rows 249..609 twins 361 higher; layerOf gives 0 for Upper, 1 for Lower
// and -1 for global rows such as 184, 233, 971 and 1009, which fold to themselves.
TEST(ParameterIndices, LayersFoldAndUnfold) {
    struct Case {
        int index, layer, upper;
    };
    for (const Case c : {Case{0, 0, 0}, Case{91, 0, 91}, Case{92, 1, 0}, Case{183, 1, 91}, Case{184, -1, 184},
                         Case{211, 0, 211}, Case{222, 1, 211}, Case{232, 1, 221}, Case{233, -1, 233},
                         Case{249, 0, 249}, Case{610, 1, 249}, Case{970, 1, 609}, Case{971, -1, 971},
                         Case{1009, -1, 1009}}) {
        EXPECT_EQ(ParameterIndex::layerOf(c.index), c.layer) << c.index;
        EXPECT_EQ(ParameterIndex::foldToUpper(c.index), c.upper) << c.index;
        // unfold is checked only for layered rows, since a layer of -1 has nothing to unfold into.
        if (c.layer >= 0) {
            EXPECT_EQ(ParameterIndex::unfold(c.upper, c.layer), c.index) << c.index;
        }
    }
    // Asking for the Lower twin of global row 184 gives 184 back.
    EXPECT_EQ(ParameterIndex::unfold(184, 1), 184) << "a global row has no twin";
    EXPECT_EQ(ParameterIndex::foldEffectIndex(1, 48), 70);
    EXPECT_EQ(ParameterIndex::foldEffectIndex(1, 249), 344);
    EXPECT_EQ(ParameterIndex::foldEffectIndex(1, 12), 12);
    EXPECT_EQ(ParameterIndex::foldEffectIndex(0, 91), 91);
}

// Building reports all 1010 rows in index order, each once with 0.0, and leaves each cached value
// at 0.0; the size check fails first if a row is missed or repeated.
TEST_F(ParameterTable, BuildingNotifiesEveryIndexOnceInOrderWithZero) {
    ASSERT_EQ(heard.changes.size(), 1010u);
    for (int i = 0; i < 1010; ++i) {
        EXPECT_EQ(heard.changes[static_cast<size_t>(i)].index, i);
        EXPECT_EQ(heard.changes[static_cast<size_t>(i)].value, 0.0f);
        EXPECT_EQ(table->getCachedValue(i), 0.0f);
    }
    // A second table over the same program, built with a null first argument, must leave the
    // kernel's queue length as it was.
    const int posted = kernel->pendingMessageCount();
    CorvanParameters another(nullptr, *program);
    EXPECT_EQ(kernel->pendingMessageCount(), posted) << "building never touches the kernel";
}

// Below 0, one past the last row (1010) and far past it: every entry point does nothing, giving no
// notification, empty name and text, no mapper claim and a read of 0.0.
TEST_F(ParameterTable, EntryPointsIgnoreBadIndicesAndValues) {
    heard.changes.clear();
    for (int index : {-1, 1010, 100000}) {
        table->setValue(index, 0.5f);
        table->setParameter(index, 0.5f);
        table->pushCachedValue(index);
        EXPECT_EQ(table->getName(index), "");
        EXPECT_EQ(table->getText(index), "");
        EXPECT_FALSE(table->isMapperFor(index, 5, 8));
        EXPECT_EQ(table->getParameter(index), 0.0f);
    }
    // NaN and infinity at a valid row are dropped before the cache too, so row 12 keeps its built
    // 0.0 and heard stays empty.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        table->setValue(12, bad);
        table->setParameter(12, bad);
    }
    EXPECT_TRUE(heard.changes.empty());
    EXPECT_EQ(table->getCachedValue(12), 0.0f);
}

// One cache entry as a payload writes it: index, key, value.
void writeEntry(ByteWriter& out, int index, const std::string& key, float value) {
    // Same field order as entriesOf and the cache readers consume: a 32-bit index, the key string,
    // then the float.
    out.writeInt32(index);
    out.writeString(key);
    out.writeFloat(value);
}

// One decoded cache record.
struct Entry {
    int index;
    std::string key;
    float value;
};

// Reads index, key, value triples until a read fails; the && chain stops at the first short field,
// so a record cut off part way is dropped rather than half added.
std::vector<Entry> entriesOf(const std::vector<uint8_t>& payload) {
    std::vector<Entry> entries;
    ByteReader in(payload);
    Entry e;
    // Read into a fixed-width int32_t, then copied into the record's plain int.
    int32_t index = 0;
    while (in.readInt32(index) && in.readString(e.key) && in.readFloat(e.value)) {
        e.index = index;
        entries.push_back(e);
    }
    return entries;
}

// Lower rows 92 and 224 are only cached, then layer 1 is written in Upper numbering with keys that
// carry no layer letter: Lower 92 comes out as index 0 "LfoRate".
TEST_F(ParameterTable, LayerCacheIsWrittenInUpperNumberingWithoutTheLayerLetter) {
    table->setValue(92, 0.3f);  // Lower "LFO Rate"
    table->setValue(224, 0.6f); // Lower "Oscillator 1 Wave Shape"
    std::vector<uint8_t> lower;
    ByteWriter out(lower);
    table->writeLayerCache(out, 1);
    const std::vector<Entry> entries = entriesOf(lower);
    // 92 + 11 + 361 = 464, the sizes of the three layered blocks written one after another, so
    // entry 92 + 2 is the third row of the 211 block, 213, the Upper twin of 224.
    ASSERT_EQ(entries.size(), 92u + 11u + 361u) << "every row of the layer, mapper or not";
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].key, "LfoRate");
    EXPECT_EQ(entries[0].value, 0.3f);
    EXPECT_EQ(entries[92 + 2].index, 213);
    EXPECT_EQ(entries[92 + 2].key, "Osc1Wav");

    // The Lower payload read into the Upper layer lands on the Upper rows.
    heard.changes.clear();
    ByteReader in(lower);
    // The same bytes read as version 2 into layer 0 land on Upper rows 0 and 213 with no offset
    // added.
    table->readLayerCache(0, in, 2);
    EXPECT_EQ(table->getCachedValue(0), 0.3f);
    EXPECT_EQ(table->getCachedValue(213), 0.6f);
    EXPECT_FALSE(heard.changes.empty()) << "the listener hears what was read";
}

// Each entry is matched to its row by index and key, then unfolded into layer 1: 213 "Osc1Wav"
// lands on 224, 12 with a key that no longer fits leaves 104 at 0, 48 under an effect key is taken
// anyway and lands on 140, and 5000 is outside the table.
TEST_F(ParameterTable, LayerCacheEntriesFindTheirRowsByKey) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    writeEntry(out, 213, "Osc1Wav", 0.625f);   // lands on the Lower twin, 224
    writeEntry(out, 12, "NoSuchKey", 0.9f);     // a key that no longer names its row: skipped
    writeEntry(out, 48, "Ef1Pr1", 0.4f);        // effect rows change keys with the effect: taken as they come
    writeEntry(out, 5000, "Osc1Wav", 0.7f);     // outside the table: skipped
    writeEntry(out, 11, "HpfCut", 0.55f);
    // Two bytes short, the last float cannot be read, so "HpfCut" never reaches Lower row 103.
    payload.resize(payload.size() - 2);          // the last entry is cut short: ignored
    ByteReader in(payload);
    table->readLayerCache(1, in, 2);
    EXPECT_EQ(table->getCachedValue(224), 0.625f);
    EXPECT_EQ(table->getCachedValue(104), 0.0f);
    EXPECT_EQ(table->getCachedValue(140), 0.4f);
    EXPECT_EQ(table->getCachedValue(103), 0.0f);
    // readLayerCache fills only the cache; the part's program word stays 0.
    EXPECT_EQ(program->getParameterWord(2, 2, 12), 0) << "the cache alone never reaches the kernel program";
}

// Choosing an insert effect tells the chain's rows to re-read (-1.0 to the listener); the cache takes what
// they read back at once, and a layer saved then keeps the effect's actual settings, never the signal.
TEST_F(ParameterTable, LayerCacheSavesWhatReReadRowsReadBack) {
    // stepToValue(2, 6) is 2.5 / 6, about 0.417, the centre of the third of six choices on row
    // 249.
    table->setParameter(249, ParameterMapping::stepToValue(2, 6)); // chain 1: "Distortion"
    const float readBack = table->getParameter(49);
    // Row 49's cache already holds what the row reads back after the choice, and that value is not
    // the -1.0 re-read signal.
    ASSERT_EQ(table->getCachedValue(49), readBack);
    ASSERT_NE(readBack, -1.0f);
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    table->writeLayerCache(out, 0);
    // Exactly one entry for row 49 must be written, carrying that read-back value.
    int found = 0;
    for (const Entry& e : entriesOf(payload)) {
        if (e.index != 49) continue;
        EXPECT_EQ(e.value, readBack);
        ++found;
    }
    EXPECT_EQ(found, 1);
}

// An empty payload read as version 1 seeds 593 and 595 with 0.5 and 599 and 609 with 1.0 while 590
// stays 0; read as version 2 it seeds nothing.
TEST_F(ParameterTable, OldLayerCachesGiveTheKeyboardRoutesNeutralValues) {
    for (int version : {1, 2}) {
        // Rebuilds the rig so version 2 starts from a fresh table rather than from version 1's
        // seeded rows.
        SetUp();
        std::vector<uint8_t> empty;
        ByteReader in(empty);
        table->readLayerCache(0, in, version);
        const bool old = version < 2;
        EXPECT_EQ(table->getCachedValue(593), old ? 0.5f : 0.0f) << version;
        EXPECT_EQ(table->getCachedValue(595), old ? 0.5f : 0.0f) << version;
        EXPECT_EQ(table->getCachedValue(599), old ? 1.0f : 0.0f) << version;
        EXPECT_EQ(table->getCachedValue(609), old ? 1.0f : 0.0f) << version;
        EXPECT_EQ(table->getCachedValue(590), 0.0f) << version;
    }
}

TEST_F(ParameterTable, GlobalCacheFindsMovedRowsByKeyAndSetsTheKernelWhereItMust) {
    std::vector<uint8_t> written;
    ByteWriter out(written);
    table->writeGlobalCache(out);
    const std::vector<Entry> entries = entriesOf(written);
    ASSERT_FALSE(entries.empty());
    // Each written global entry carries a row whose layer is -1.
    for (const Entry& e : entries) EXPECT_EQ(ParameterIndex::layerOf(e.index), -1) << e.index;

    // "PortSw" under a wrong index still lands on 247; through its mapper, so part 2 loses its glide.
    program->setParameter(2, 1, 20, 0.5f);
    std::vector<uint8_t> payload;
    ByteWriter moved(payload);
    // stepToValue(2, 3) is 2.5 / 3, about 0.833; stored under 300, it is found at 247 by its key.
    writeEntry(moved, 300, "PortSw", ParameterMapping::stepToValue(2, 3));
    // A key that names no row leaves 246 at 0.
    writeEntry(moved, 246, "NotARow", 0.8f);
    ByteReader in(payload);
    table->readGlobalCache(in);
    EXPECT_EQ(table->getCachedValue(247), ParameterMapping::stepToValue(2, 3));
    // Unlike readLayerCache, readGlobalCache passes this row through its mapper to the kernel
    // program.
    EXPECT_EQ(program->getParameterWord(2, 1, 20), 0) << "the switch's mapper reached the kernel program";
    EXPECT_EQ(table->getCachedValue(246), 0.0f);
}

TEST_F(ParameterTable, ReadsFallBackToTheCacheOnlyWhereTheMapperHasNoValue) {
    table->setValue(248, 0.4f); // portamento amount: its mapper never has a value of its own
    EXPECT_EQ(table->getParameter(248), 0.4f);
    table->setParameter(247, 0.9f);
    EXPECT_EQ(table->getParameter(247), 0.0f) << "the switch always reads 0";
    table->setParameter(12, 0.5f);
    EXPECT_EQ(table->getParameter(12), 0.5f);
    EXPECT_EQ(table->getCachedValue(12), 0.5f);
}

// refreshParameter pushes a continuous row's cached value and answers false: 0.7 on row 12 becomes
// part 1, slot 5, word 7 as 0.7 * 16384 = 11468.8, truncated to 11468. Discrete row 213 answers
// true and sends nothing, so exactly one message is added; an invalid row answers false.
TEST_F(ParameterTable, RefreshPushesOnlyContinuousRows) {
    table->setValue(12, 0.7f); // cutoff: cached, not yet sent
    table->setValue(213, ParameterMapping::stepToValue(2, 4));
    const int posted = kernel->pendingMessageCount();
    EXPECT_FALSE(table->refreshParameter(12));
    EXPECT_EQ(program->getParameterWord(1, 5, 7), static_cast<int16_t>(0.7f * 16384.0f));
    EXPECT_TRUE(table->refreshParameter(213)) << "a discrete row answers true";
    EXPECT_EQ(program->getParameterWord(1, 2, 12), 0) << "and is not pushed";
    EXPECT_EQ(kernel->pendingMessageCount(), posted + 1);
    EXPECT_FALSE(table->refreshParameter(-3));
}

// Row 13 claims the pair (5, 8) but not (5, 7); its Lower twin 105 claims (5, 8) too because the
// part is not compared, and router rows 33 and 16 claim any pair.
TEST_F(ParameterTable, EchoesConcernTheirWordRowsAndEveryRouter) {
    EXPECT_TRUE(table->isMapperFor(13, 5, 8));
    EXPECT_FALSE(table->isMapperFor(13, 5, 7));
    EXPECT_TRUE(table->isMapperFor(105, 5, 8)) << "the part is not compared";
    EXPECT_TRUE(table->isMapperFor(33, 0, 0)) << "a router claims every echo";
    EXPECT_TRUE(table->isMapperFor(16, 17, 99));
}

} // namespace
} // namespace corvex
