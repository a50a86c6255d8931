// Every type code in the place of a master slot's hosted effect and of an insert slot's block, read from a
// patch or layer stream while the slot plays: what is taken plays, what is refused leaves the sound alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/modules/KernelClock.h"
#include "engine/modules/ModuleSlots.h"
#include "engine/modules/ModuleTypes.h"
#include "engine/program/ModuleBlocks.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/state/LayerChunks.h"
#include "instrument/state/MultiChunks.h"
#include "tests/instrument/core/ParameterRig.h"
#include "tests/instrument/core/StreamEditing.h"

namespace corvex::testing {
namespace {

using ParameterIndex::kInsertEffectType;
using ParameterIndex::kMasterEffectType;
using ParameterIndex::insertfx::kChorusSpread;


// The effects a master slot hosts by selector, and the types named outright by the selector's row.
constexpr int kBypass = 0, kChorus = 1, kDelay = 2, kReverb = 3, kPhaser = 4;
constexpr int kSelectorCount = 5;
float selectorValue(int selector) { return (static_cast<float>(selector) + 0.5f) / kSelectorCount; }

// What a master slot may host, written out rather than taken from the code under test: nothing, the
// bypass, chorus, delay, reverb and the master phaser.
bool masterSlotMayHost(int type) {
    for (int t : {0, 22, 24, 28, 29, 40})
        if (t == type) return true;
    return false;
}
int hostedLength(int type) {
    switch (type) {
    case 22: return 7;
    case 24: return 20;
    case 28: return 21;
    case 29: return 17;
    case 40: return 30;
    default: return 0;
    }
}

class FixedClock final : public KernelClock {
public:
    int64_t ticks() const override { return 1000; }
    int64_t ticksPerSecond() const override { return 1000000; }
};

class EffectSlotHosting : public ::testing::Test {
protected:
    void SetUp() override {
        source.build();
        target.build();
    }

    // A held chord through a few blocks; every sample finite, and some sound where the sound is known.
    void play(ParameterRig& rig, const char* what, bool mustSound = true) {
        rig.deliver(); // a load restarts the parts: the notes come after it
        float left[32], right[32];
        float* outs[2] = {left, right};
        rig.kernel->sendMidiNote(0x90, 60, 100);
        rig.kernel->sendMidiNote(0x90, 67, 90);
        double energy = 0.0;
        for (int b = 0; b < 40; ++b) {
            rig.kernel->processBlock(2, outs, 32);
            for (int n = 0; n < 32; ++n) {
                ASSERT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n])) << what;
                energy += static_cast<double>(left[n]) * left[n];
            }
        }
        rig.kernel->sendMidiNote(0x80, 60, 0);
        rig.kernel->sendMidiNote(0x80, 67, 0);
        rig.kernel->processBlock(2, outs, 32);
        if (mustSound) {
            EXPECT_GT(energy, 0.0) << what;
        }
    }

    // The target plays the selector's effect in the master slot, with a tail running through it.
    void playEffect(int fx, int selector) {
        target.table->setParameter(kMasterEffectType[fx], selectorValue(selector));
        target.deliver();
        play(target, "predecessor");
    }

    Words section0() const {
        const uint16_t* image = target.program->sectionImage(0);
        return Words(image, image + kGlobalSectionWords);
    }

    ParameterRig source;
    ParameterRig target;
    QuietListener heard;
};

TEST_F(EffectSlotHosting, AMasterSlotHostsOnlyMasterEffectsAndRefusesEveryOtherType) {
    Bytes patch;
    writeMultiChunk(*source.program, *source.table, patch);
    const Words blocks = programOf(patch, ChunkId::kMult);
    // The two loadable master slots, each after an effect with a tail; the reverb before the slot type
    // itself and the delay before the part's noise source are the shapes that once wrote through stale bytes.
    for (int fx = 0; fx < 2; ++fx) {
        const int at = blockAt(blocks, ModuleType::EffectSlot, fx);
        ASSERT_GE(at, 0);
        for (int predecessor : {kDelay, kReverb}) {
            playEffect(fx, predecessor);
            const int predecessorLength = predecessor == kDelay ? 21 : 17;
            for (int type = 0; type < kModuleTypeCount; ++type) {
                SCOPED_TRACE(::testing::Message() << "FX" << fx + 1 << " after selector " << predecessor
                                                  << ", hosted type " << type);
                Words edited = blocks;
                edited[static_cast<size_t>(at + kEffectInnerAt + 1)] = static_cast<uint16_t>((type << 8) | fx);
                edited[static_cast<size_t>(at + kEffectInnerAt + 2)] =
                    static_cast<uint16_t>(hostedLength(type) ? hostedLength(type) : predecessorLength);
                const Bytes stream = withProgram(patch, ChunkId::kMult, edited);
                const Words before = section0();

                ::testing::internal::CaptureStderr();
                const bool checked = checkMultiChunk(*target.program, stream.data(), stream.size());
                const bool read = readMultiChunk(*target.program, *target.table, stream.data(), stream.size(), heard);
                const std::string err = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(checked, read);
                EXPECT_EQ(read, masterSlotMayHost(type));
                if (!read) {
                    EXPECT_NE(err.find("cannot host"), std::string::npos) << err;
                    EXPECT_EQ(section0(), before) << "a refused patch changes nothing";
                    EXPECT_EQ(target.posted(), 0) << "nothing of a refused patch reaches the kernel";
                }
                play(target, "after the load");
                if (read) playEffect(fx, predecessor);
            }
        }
    }
}

// A new effect starts from its own settings: the same patch sounds the same whatever played before it.
TEST_F(EffectSlotHosting, AnEffectLoadedOverAnotherSoundsAsIfLoadedAlone) {
    source.table->setParameter(kMasterEffectType[0], selectorValue(kDelay));
    source.deliver();
    Bytes patch;
    writeMultiChunk(*source.program, *source.table, patch);

    FixedClock clock;
    std::vector<std::vector<float>> takes;
    for (int predecessor : {kBypass, kChorus, kReverb, kPhaser}) {
        ParameterRig rig;
        rig.build();
        rig.table->setParameter(kMasterEffectType[0], selectorValue(predecessor));
        rig.deliver();
        play(rig, "predecessor");
        ASSERT_TRUE(readMultiChunk(*rig.program, *rig.table, patch.data(), patch.size(), heard));
        rig.deliver();
        rig.kernel->setClock(&clock);
        rig.kernel->setRandomSeed(7);
        // Long enough for every voice of the predecessor to have died away.
        float left[32], right[32];
        float* outs[2] = {left, right};
        for (int b = 0; b < 4000; ++b) rig.kernel->processBlock(2, outs, 32);
        rig.kernel->sendMidiNote(0x90, 64, 100);
        std::vector<float> take;
        for (int b = 0; b < 300; ++b) {
            rig.kernel->processBlock(2, outs, 32);
            take.insert(take.end(), left, left + 32);
        }
        rig.kernel->setClock(nullptr);
        takes.push_back(take);
    }
    for (size_t i = 1; i < takes.size(); ++i) {
        double worst = 0.0;
        for (size_t n = 0; n < takes[0].size(); ++n)
            worst = std::max(worst, std::fabs(static_cast<double>(takes[i][n]) - takes[0][n]));
        EXPECT_LE(worst, 1e-6) << "after predecessor " << i;
    }
}

// An insert slot holds the type the slot table gives it: a block naming any other type is another slot's
// block or none, and never lands in the insert.
TEST_F(EffectSlotHosting, AnInsertSlotTakesOnlyABlockOfItsOwnType) {
    source.table->setParameter(kInsertEffectType[0], (1.0f + 0.5f) / 6.0f); // the chorus
    source.table->setParameter(kChorusSpread, 0.9f);
    target.table->setParameter(kInsertEffectType[0], (1.0f + 0.5f) / 6.0f);
    target.deliver();
    Bytes layer;
    writeLayerChunk(*source.program, *source.table, 1, layer);
    const Words blocks = programOf(layer, ChunkId::kProg);
    const int at = blockAt(blocks, ModuleType::Chorus, 0);
    ASSERT_GE(at, 0);
    const auto insertBlock = [&](ParameterRig& rig) {
        const auto b = rig.program->getBlock(1, SlotIndex::Chorus);
        return Words(b.words, b.words + b.length);
    };
    const Words fromSource = insertBlock(source);
    const Words initial = insertBlock(target);
    ASSERT_NE(fromSource, initial);

    for (int type = 0; type < kModuleTypeCount; ++type) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        Words edited = blocks;
        edited[static_cast<size_t>(at + 1)] = static_cast<uint16_t>(type << 8);
        const Bytes stream = withProgram(layer, ChunkId::kProg, edited);
        ::testing::internal::CaptureStderr();
        const bool checked = checkLayerChunk(*target.program, 1, stream.data(), stream.size());
        const bool read = readLayerChunk(*target.program, *target.table, 1, stream.data(), stream.size(), heard);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(checked, read);
        EXPECT_EQ(insertBlock(target), type == ModuleType::Chorus && read ? fromSource : initial);
        // Another slot's type is that slot's block: refused when the stream holds that slot's own already, else
        // read there, where the chorus's words may well silence it.
        if (type == ModuleType::Chorus) {
            EXPECT_TRUE(read);
        }
        play(target, "after the load", type == ModuleType::Chorus || !read);
        target.rebuildProgram();
        target.table->setParameter(kInsertEffectType[0], (1.0f + 0.5f) / 6.0f);
        target.deliver();
    }
}

} // namespace
} // namespace corvex::testing
