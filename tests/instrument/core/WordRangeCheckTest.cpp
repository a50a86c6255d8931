// One word of a layer or patch stream that a module reads as a selection, count or index, damaged to a value
// no writer of ours gives: the chunk check refuses the stream, the read refuses it too, and the sound before
// it plays on. The ends of each range are still taken.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/ModuleTypes.h"
#include "engine/modules/types/Distortion.h"
#include "engine/modules/types/GlobalBlock.h"
#include "engine/modules/types/KeyRangeMixer.h"
#include "engine/modules/types/Lfo.h"
#include "engine/modules/types/NoiseSource.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/PhaserInsert.h"
#include "engine/modules/types/PhaserMaster.h"
#include "engine/modules/types/Quorbit.h"
#include "engine/modules/types/StepSequencer.h"
#include "engine/modules/types/VoiceFilter.h"
#include "engine/program/ModuleBlocks.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/state/LayerChunks.h"
#include "instrument/state/MultiChunks.h"
#include "tests/instrument/core/ParameterRig.h"
#include "tests/instrument/core/StreamEditing.h"

namespace corvex::testing {
namespace {

// What the source instrument plays before it writes its stream, so that the damaged block is in it.
enum class Before { Plain, InsertDistortion, InsertPhaser, MasterPhaser };

// The word (of the hosted effect's own block, in an effect slot), a value outside its range, and the
// range's two ends as the module reads them.
struct Case {
    // Handed to SCOPED_TRACE, so a failure names the damaged word.
    const char* what;
    Before setup;
    // Index into kModuleSlots; slots at or above kFirstGlobalSlot are written into the patch
    // (multi) chunk, all others into the layer chunk of part 1.
    int slot;
    // Offset of the word inside the module's block, or inside the hosted effect's block for an
    // effect slot; it is also the number the refusal message must name.
    int word;
    // Stored as uint16_t when written, so -1 becomes 0xFFFF and -2 becomes 0xFFFE in the stream.
    int16_t bad;
    // Both ends must load, so the refusal is exactly one past the range: for example steps per
    // beat is refused at 129 and taken at 0 and 128.
    int16_t low, high;
};

// Each bad value sits one step outside its range on one side, for example the filter form at -1
// below 0 and the low-pass form at 3 above 2.
const Case kCases[] = {
    {"oscillator 1 wave port", Before::Plain, 2, OscillatorWord::FirstPortWave, 6, -1, 5},
    {"oscillator 2 sync port wave", Before::Plain, 3, OscillatorWord::SyncPortWave, -2, -1, 5},
    {"low-pass filter model", Before::Plain, 5, VoiceFilterWord::Model, 7, 0, 6},
    {"high-pass filter form", Before::Plain, 4, VoiceFilterWord::Form, -1, 0, 2},
    {"low-pass filter form", Before::Plain, 5, VoiceFilterWord::Form, 3, 0, 2},
    {"LFO third wave", Before::Plain, 23, LfoWord::FirstWave + 2, 6, -1, 5},
    {"noise source second selector", Before::Plain, 26, NoiseSourceWord::FirstSelector + 1, 4, -1, 3},
    {"sequencer track count", Before::Plain, 24, SequencerWord::TrackCount, 4, 0, 3},
    {"sequencer steps per beat", Before::Plain, 24, SequencerWord::StepsPerBeat, 129, 0, 128},
    {"sequencer first step", Before::Plain, 24, SequencerWord::FirstStep, -1, 0, 31},
    {"sequencer last step", Before::Plain, 24, SequencerWord::LastStep, 32, 0, 31},
    {"sequencer mode", Before::Plain, 24, SequencerWord::Mode, 5, 0, 4},
    {"Quorbit first shape", Before::Plain, 25, QuorbitWord::FirstShape, 4, 0, 3},
    {"insert distortion mode", Before::InsertDistortion, 14, DistortionWord::Mode, 7, 0, 6},
    {"insert phaser wave", Before::InsertPhaser, 18, PhaserInsertWord::Wave, 4, 0, 3},
    {"key range upper lowest key", Before::Plain, SlotIndex::KeyRange,
     KeyRangeWord::FirstPart + KeyRangeWord::LowestKey, 128, 0, 127},
    {"key range lower highest key", Before::Plain, SlotIndex::KeyRange,
     KeyRangeWord::FirstPart + KeyRangeWord::PartWords + KeyRangeWord::HighestKey, -1, 0, 127},
    {"arpeggio mode", Before::Plain, SlotIndex::GlobalBlock, GlobalBlockWord::Mode, 4, 0, 3},
    {"arpeggio octave range", Before::Plain, SlotIndex::GlobalBlock, GlobalBlockWord::OctaveRange, -1, 0, 3},
    {"master phaser second wave", Before::MasterPhaser, SlotIndex::FirstEffect,
     PhaserMasterWord::Wave2, 4, 0, 3},
};

// Choices of the insert and master effect selectors.
constexpr int kInsertDistortion = 2, kInsertPhaser = 4, kInsertChoices = 6;
constexpr int kMasterPhaser = 4, kMasterChoices = 5;
// Centre of band c of count equal bands of 0..1, away from both band edges: choice(2, 6) = 2.5 / 6
// ≈ 0.417 picks the insert distortion.
float choice(int c, int count) { return (static_cast<float>(c) + 0.5f) / static_cast<float>(count); }

class WordRangeCheck : public ::testing::Test {
protected:
    // Both rigs are built here and again for each case in the test body.
    void SetUp() override {
        source.build();
        target.build();
    }

    // Source and target get the same effect choice, so the damaged stream describes the same
    // module layout the target already has.
    static void apply(ParameterRig& rig, Before setup) {
        if (setup == Before::InsertDistortion)
            rig.table->setParameter(ParameterIndex::kInsertEffectType[0], choice(kInsertDistortion, kInsertChoices));
        if (setup == Before::InsertPhaser)
            rig.table->setParameter(ParameterIndex::kInsertEffectType[0], choice(kInsertPhaser, kInsertChoices));
        if (setup == Before::MasterPhaser)
            rig.table->setParameter(ParameterIndex::kMasterEffectType[0], choice(kMasterPhaser, kMasterChoices));
        rig.deliver();
    }

    // A held chord through a few blocks: every sample finite, and some sound.
    double play() {
        // Brings the target's pending changes in before the note, so the sound reflects the last
        // load.
        target.deliver();
        float left[32], right[32];
        float* outs[2] = {left, right};
        // Note-on, note 60 at velocity 100, held through all 40 blocks of 32 frames (1280 frames).
        target.kernel->sendMidiNote(0x90, 60, 100);
        double energy = 0.0;
        for (int b = 0; b < 40; ++b) {
            target.kernel->processBlock(2, outs, 32);
            for (int n = 0; n < 32; ++n) {
                EXPECT_TRUE(std::isfinite(left[n]) && std::isfinite(right[n]));
                // Only the left channel feeds the energy; both channels must be finite.
                energy += static_cast<double>(left[n]) * left[n];
            }
        }
        // Note-off plus one more block, so the next play starts from a released note.
        target.kernel->sendMidiNote(0x80, 60, 0);
        target.kernel->processBlock(2, outs, 32);
        return energy;
    }

    ParameterRig source;
    ParameterRig target;
    QuietListener heard;
};

TEST_F(WordRangeCheck, AWordOutsideItsRangeIsRefusedAndItsEndsAreTaken) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh build per case keeps one case's loads and effect choices out of the next.
        source.build();
        target.build();
        apply(source, c.setup);
        apply(target, c.setup);
        // Global slots use the multi chunk and section 0 of the image; layer slots use the program
        // chunk of part 1 and section 1.
        const bool global = c.slot >= kFirstGlobalSlot;
        const int section = global ? 0 : 1;
        const int32_t chunkId = global ? ChunkId::kMult : ChunkId::kProg;
        Bytes stream;
        if (global)
            writeMultiChunk(*source.program, *source.table, stream);
        else
            writeLayerChunk(*source.program, *source.table, 1, stream);
        const Words blocks = programOf(stream, chunkId);
        const ModuleSlot& s = kModuleSlots[static_cast<size_t>(c.slot)];
        const int at = blockAt(blocks, s.type, s.instance);
        ASSERT_GE(at, 0) << "the source's stream holds the block";
        // Absolute word index: block start, then the hosted effect's inner offset for effect
        // slots, then the case's word.
        const size_t word = static_cast<size_t>(at + (s.type == ModuleType::EffectSlot ? kEffectInnerAt : 0) + c.word);

        // Every load starts from the source's unedited words, so loading the high end is not
        // layered on the low end; stderr is captured because the refusal reason is printed there.
        const auto load = [&](int16_t value, std::string& err) {
            Words edited = blocks;
            edited[word] = static_cast<uint16_t>(value);
            const Bytes damaged = withProgram(stream, chunkId, edited);
            ::testing::internal::CaptureStderr();
            const bool checked = global ? checkMultiChunk(*target.program, damaged.data(), damaged.size())
                                        : checkLayerChunk(*target.program, 1, damaged.data(), damaged.size());
            const bool read = global ? readMultiChunk(*target.program, *target.table, damaged.data(), damaged.size(), heard)
                                     : readLayerChunk(*target.program, *target.table, 1, damaged.data(),
                                                      damaged.size(), heard);
            err = ::testing::internal::GetCapturedStderr();
            // The check alone and the full read must reach the same verdict for every value.
            EXPECT_EQ(checked, read);
            return read;
        };

        // A baseline: the target sounds before any damaged stream reaches it.
        EXPECT_GT(play(), 0.0);
        const uint16_t* image = target.program->sectionImage(section);
        // Snapshot of the whole section the read would write, to prove a refused stream leaves it
        // untouched.
        const Words imageBefore(image, image + (global ? kGlobalSectionWords : kPartAreaWords));
        std::string err;
        EXPECT_FALSE(load(c.bad, err));
        // The message names the case's word offset within its block, not the absolute index into
        // the stream.
        EXPECT_NE(err.find("cannot take " + std::to_string(c.bad) + " at word " + std::to_string(c.word)),
                  std::string::npos)
            << err;
        EXPECT_EQ(Words(image, image + imageBefore.size()), imageBefore) << "a refused stream changes nothing";
        EXPECT_EQ(target.posted(), 0) << "nothing of a refused stream reaches the kernel";
        EXPECT_GT(play(), 0.0) << "the sound before plays on";

        EXPECT_TRUE(load(c.low, err)) << err;
        EXPECT_TRUE(load(c.high, err)) << err;
        // After the accepted ends only finiteness is checked, through the EXPECTs inside play.
        play();
    }
}

// What the editor's setters write passes: every row at its ends and between, then each stream checked.
TEST_F(WordRangeCheck, EveryRowAtAnyValueWritesStreamsThatPass) {
    // Rows are never reset, so each stream carries every earlier row at its last value as well as
    // the current one.
    for (int row = 0; row < ParameterIndex::kCount; ++row) {
        for (float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " at " << value);
            source.table->setParameter(row, value);
            source.deliver();
            // Both parts are written and checked, since one table setting may reach either part.
            for (int part = 1; part <= 2; ++part) {
                Bytes layer;
                writeLayerChunk(*source.program, *source.table, part, layer);
                EXPECT_TRUE(checkLayerChunk(*target.program, part, layer.data(), layer.size()));
            }
            Bytes patch;
            writeMultiChunk(*source.program, *source.table, patch);
            EXPECT_TRUE(checkMultiChunk(*target.program, patch.data(), patch.size()));
            // Stops at the first failure, leaving one SCOPED_TRACE (row and value) to read instead
            // of a flood.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

} // namespace
} // namespace corvex::testing
