// The kernel program: the initial image and what it sends, parameter and connection edits, and the multi
// settings (layers, key modes, split, assign modes, hold and bend, effect types).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/modules/ModuleFramework.h"
#include "engine/program/CorvanKernelProgram.h"
#include "engine/program/InitialProgram.h"
#include "tests/engine/KernelTestHelpers.h"
#include "tests/engine/ProgramRig.h"

namespace corvex::testing {
namespace {

// The rig leaves the initial image queued, and its order is checked here: index 0 is the stop, 1
// to 33 and 34 to 66 are the two layers, 67 to 72 the six kernel blocks, and 73 to 75 the start,
// enable and disable. That is 1 + 66 + 6 + 3 = 76 messages.
TEST_F(Program, InitialMessagesStartTheUpperLayerAlone) {
    const std::vector<KernelMessage> sent = takePending();
    // stop 1; per layer two connection-list chunks and 31 blocks; six kernel blocks; start, enable, disable.
    ASSERT_EQ(sent.size(), 1u + 2 * 33 + 6 + 3);
    EXPECT_EQ(type(sent[0]), MessageType::StopParts);
    EXPECT_EQ(target(sent[0]), 1);
    for (int layer = 0; layer < 2; ++layer) {
        // Each layer's 33 messages begin with its two connection-list chunks. The 45 initial
        // records of 8 words split 31 + 14, so the first chunk has 7 + 248 = 255 words and the
        // second 4 + 112 = 116.
        const KernelMessage& first = sent[1 + 33 * layer];
        const KernelMessage& second = sent[2 + 33 * layer];
        EXPECT_EQ(first.words[1], 0x3201);
        // Word 3 carries the chunk number and the last-chunk mark, as the failure messages label
        // them. The first chunk reads 0x0000 and the second 0x0101.
        EXPECT_EQ(first.words[3], 0x0000) << "chunk 0, not last";
        EXPECT_EQ(first.wordCount, 7 + 8 * 31);
        EXPECT_EQ(second.words[3], 0x0101) << "chunk 1, last";
        EXPECT_EQ(second.wordCount, 4 + 8 * 14);
    }
    const int kernelBlocks[] = {33, 34, 35, 36, 37, 40};
    for (int i = 0; i < 6; ++i) {
        const KernelMessage& m = sent[67 + i];
        EXPECT_EQ(type(m), MessageType::ModuleData);
        EXPECT_EQ(target(m), 0);
        // The slot is rebuilt from word 2's low byte and both bytes of word 1. The kernel blocks
        // arrive in slot order, and 38 and 39 are skipped because they have no block (see
        // ImageLayoutAndBlockLookup).
        EXPECT_EQ(moduleSlotIndex(m.words[2] & 255, m.words[1] & 255, m.words[1] >> 8), kernelBlocks[i]);
    }
    EXPECT_EQ(type(sent[73]), MessageType::StartParts);
    EXPECT_EQ(type(sent[74]), MessageType::EnablePart);
    EXPECT_EQ(type(sent[75]), MessageType::DisablePart);
    // Only part 2 is disabled, which leaves the upper layer (kernel program 0) running and enabled
    // while program 1 is neither.
    EXPECT_EQ(target(sent[75]), 2);

    EXPECT_TRUE(kernel->program(0)->running);
    EXPECT_TRUE(kernel->program(0)->enabled);
    EXPECT_FALSE(kernel->program(1)->running);
    EXPECT_FALSE(kernel->program(1)->enabled);
    // The initial image gives the upper layer the whole keyboard, 0 to 127.
    EXPECT_EQ(kernel->program(0)->keyLow, 0);
    EXPECT_EQ(kernel->program(0)->keyHigh, 127);
    // Bit 0 of the part setup is set for parts 0 and 1 only.
    EXPECT_TRUE(kernel->partSetup(0).bits & 1u);
    EXPECT_TRUE(kernel->partSetup(1).bits & 1u);
    EXPECT_FALSE(kernel->partSetup(2).bits & 1u);
    // All three effect slots, 35 to 37, start out hosting the pass-through type.
    for (int slot = 35; slot <= 37; ++slot)
        EXPECT_EQ(kernel->globalRecord(slot).as<EffectSlotParams>().hostedType, ModuleType::PassThrough) << slot;
}

// Program section 1 pairs with kernel program 0 and section 2 with program 1. For each pair, both
// lists must match record for record and match the initial table.
TEST_F(Program, KernelAndProgramHoldTheSameInitialList) {
    takePending();
    for (int section = 1; section <= 2; ++section) {
        const ConnectionManager& mine = *program->connections(section);
        const ModuleManager& theirs = kernel->program(section - 1)->connections;
        ASSERT_EQ(mine.count(), kInitialConnectionCount);
        ASSERT_EQ(theirs.count(), kInitialConnectionCount);
        for (int i = 0; i < kInitialConnectionCount; ++i) {
            const InitialConnection& c = kInitialConnections[i];
            EXPECT_EQ(mine.record(i), theirs.record(i)) << i;
            EXPECT_EQ(mine.record(i).sourceSlot(), c.sourceSlot) << i;
            EXPECT_EQ(mine.record(i).destinationSlot(), c.destinationSlot) << i;
            EXPECT_EQ(mine.record(i).amount, c.amount) << i;
        }
        // The kernel side also maps its first two module positions to 0 and 1.
        EXPECT_EQ(theirs.moduleAt(0), 0);
        EXPECT_EQ(theirs.moduleAt(1), 1);
        // The part image stores the list's record count at kConnectionListAt.
        EXPECT_EQ(part(section)[CorvanKernelProgram::kConnectionListAt], kInitialConnectionCount);
    }
}

// getBlock yields a null pointer for slots without a block, such as 38 and 39 of section 0, and
// for a section past the last. Block (1, 28) is also empty, with length 0.
TEST_F(Program, ImageLayoutAndBlockLookup) {
    EXPECT_EQ(program->getBlock(0, 38).words, nullptr);
    EXPECT_EQ(program->getBlock(0, 39).words, nullptr);
    EXPECT_EQ(program->getBlock(0, 3).words, nullptr);
    EXPECT_EQ(program->getBlock(1, 28).words, nullptr);
    EXPECT_EQ(program->getBlock(1, 28).length, 0);
    EXPECT_EQ(program->getBlock(5, 1).words, nullptr);
    // Oscillator block (2, 3) is 20 words long, and its header words are checked as stored.
    const auto osc = program->getBlock(2, 3);
    EXPECT_EQ(osc.length, 20);
    EXPECT_EQ(osc.words[0], 0x200);
    EXPECT_EQ(osc.words[1], 0x0301);
    EXPECT_EQ(osc.words[3], 8);
    EXPECT_EQ(osc.words[9], 9011);
    // Kernel block 40 is 15 words long, which matches its place as the sixth kernel block sent.
    EXPECT_EQ(program->getBlock(0, 40).length, 15);
}

TEST_F(Program, ParameterWordsAreTruncatedAndPosted) {
    takePending();
    struct Case {
        float v;
        uint16_t word;
    };
    for (const Case c : {Case{1.0f, 16384}, Case{0.99999f, 16383}, Case{0.75f, 12288}, Case{0.0f, 0},
                         Case{-0.5f, 0}, Case{10.0f, 65535}}) {
        program->setParameter(1, 4, 7, c.v);
        EXPECT_EQ(program->getBlock(1, 4).words[7], c.word) << c.v;
        const std::vector<KernelMessage> sent = takePending();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words[3], c.word);
    }
    // The first call addresses a word outside block (1, 4) and changes nothing. Only the second
    // call writes, to word 8, so exactly one message is pending afterwards.
    program->setParameterWord(1, 4, 99, -1, 5); // beyond the block: nothing
    program->setParameterWord(1, 4, -1, 8, 77);
    EXPECT_EQ(program->getBlock(1, 4).words[8], 77);
    EXPECT_EQ(takePending().size(), 1u);
}

// A word its module reads signed keeps a value's sign; from 0 up it is the word setParameter makes.
TEST_F(Program, SignedParameterWordsKeepTheirSign) {
    takePending();
    struct Case {
        float v;
        int16_t word;
    };
    // Signed words truncate toward zero: −0.999 × 16384 = −16367.6 gives −16367, and −0.00001
    // gives 0. Out-of-range values clamp to −32768 and 32767.
    for (const Case c : {Case{-0.5f, -8192}, Case{-0.999f, -16367}, Case{-0.00001f, 0}, Case{-5.0f, -32768},
                         Case{5.0f, 32767}, Case{0.0f, 0}, Case{0.99999f, 16383}, Case{1.0f, 16384}}) {
        program->setSignedParameter(1, 1, 31, c.v);
        EXPECT_EQ(program->getParameterWord(1, 1, 31), c.word) << c.v;
        const std::vector<KernelMessage> sent = takePending();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(static_cast<int16_t>(sent[0].words[3]), c.word);
        // From 0 to 1, setParameter on a neighbouring word must give the same word.
        if (c.v >= 0.0f && c.v <= 1.0f) {
            program->setParameter(1, 1, 32, c.v);
            EXPECT_EQ(program->getParameterWord(1, 1, 32), c.word) << c.v;
            takePending();
        }
    }
    // The loop ends with 1.0, so word 31 holds 16384 and reads back as 1.0. Then −0.25 stores
    // −4096, which reads back exactly.
    EXPECT_FLOAT_EQ(program->getParameter(1, 1, 31), 1.0f);
    program->setSignedParameter(1, 1, 31, -0.25f);
    EXPECT_FLOAT_EQ(program->getParameter(1, 1, 31), -0.25f);
}

TEST_F(Program, ConnectionEditsPostOnlyWhatChanged) {
    takePending();
    // connect returns the index of a connection that already exists (0 here) and posts nothing.
    EXPECT_EQ(program->connect(1, 0, 0, 0, 1, 0, 100, 0), 0) << "exists already";
    EXPECT_TRUE(takePending().empty());

    // A new connection into slot 1 sorts to the front of the list and is still posted.
    const int i = program->connect(1, 20, 0, 1, 1, 0, 5000, 0);
    // The new route lands at index 1, and the kernel's list grows from 45 to 46 with the same
    // record there.
    EXPECT_EQ(i, 1);
    std::vector<KernelMessage> sent = takePending();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(type(sent[0]), MessageType::InsertConnection);
    EXPECT_EQ(kernel->program(0)->connections.count(), 46);
    EXPECT_EQ(kernel->program(0)->connections.record(1), program->connections(1)->record(1));

    // The amount, source-replacing and remove edits each return the index they touched.
    EXPECT_EQ(program->setConnectionAmount(1, 20, 0, 1, 1, 0, 7000), 1);
    EXPECT_EQ(program->getConnectionAmount(1, 20, 0, 1, 1, 0), 7000);
    EXPECT_EQ(program->setDoubleConnection(1, 20, 0, 21, 0, 1, 1, 0, 7000, 0, 0), 1);
    EXPECT_EQ(program->disconnect(1, 21, 0, 1, 1, 0), 1);
    // Once the connection is gone, disconnect and setConnectionAmount return −1 and the amount
    // reads 0. These failed calls post nothing, so exactly three messages are pending.
    EXPECT_EQ(program->disconnect(1, 21, 0, 1, 1, 0), -1);
    EXPECT_EQ(program->setConnectionAmount(1, 21, 0, 1, 1, 0, 1), -1);
    EXPECT_EQ(program->getConnectionAmount(1, 21, 0, 1, 1, 0), 0);
    sent = takePending();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(type(sent[0]), MessageType::SetConnectionAmount);
    EXPECT_EQ(type(sent[1]), MessageType::ReplaceConnection);
    EXPECT_EQ(type(sent[2]), MessageType::RemoveConnection);
    const ModuleManager& theirs = kernel->program(0)->connections;
    // After the removal both lists are back to 45 identical records.
    ASSERT_EQ(theirs.count(), 45);
    for (int r = 0; r < 45; ++r) EXPECT_EQ(theirs.record(r), program->connections(1)->record(r)) << r;
}

// The program refuses every route the kernel would refuse, so the two lists never part: a refused
// edit posts nothing, later edits by index still reach the same record on both sides, and the layer
// still saves and reads back.
TEST_F(Program, RoutesTheKernelRefusesAreRefusedHere) {
    takePending();
    struct Case {
        const char* name;
        int sourceSlot, sourcePort, kind, destinationSlot, destinationPort;
    };
    // Each case breaks one limit the kernel checks: port counts, four-bit fields, or slot numbers
    // past the table.
    const Case cases[] = {
        {"port the destination lacks (slot 1 has one input)", 0, 0, 0, 1, 1},
        {"destination with no inputs", 1, 0, 0, 0, 0},
        {"port beyond a part slot's inputs", 26, 0, 0, 29, 2},
        {"source port beyond four bits", 1, 16, 0, 2, 0},
        {"kind beyond four bits", 1, 0, 16, 2, 0},
        {"source slot beyond the table", 41, 0, 0, 2, 0},
        {"destination slot beyond the table", 1, 0, 0, 41, 0},
        {"negative port", 1, 0, 0, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program->connect(1, c.sourceSlot, c.sourcePort, c.kind, c.destinationSlot, c.destinationPort,
                                   9000, 0),
                  -1)
            << c.name;
        // The same route as the new source of an existing connection (1/5 -> 2/0).
        if (c.destinationSlot == 2 && c.destinationPort == 0 && c.kind == 0) {
            EXPECT_EQ(program->setDoubleConnection(1, 1, 5, c.sourceSlot, c.sourcePort, 0, 2, 0, 9000, 0, 0), -1)
                << c.name;
        }
    }
    // A mode of 8 needs more than three bits, so the double-connection edit is refused.
    EXPECT_EQ(program->setDoubleConnection(1, 1, 5, 1, 5, 0, 2, 0, 9000, 0, 8), -1) << "mode beyond three bits";
    EXPECT_TRUE(takePending().empty()) << "a refused edit posts nothing";

    const ConnectionManager& mine = *program->connections(1);
    const ModuleManager& theirs = kernel->program(0)->connections;
    // Compares the program's and the kernel's lists record by record. ASSERT inside the lambda
    // returns from the lambda only.
    auto sameLists = [&](const char* step) {
        ASSERT_EQ(mine.count(), theirs.count()) << step;
        for (int r = 0; r < mine.count(); ++r) ASSERT_EQ(mine.record(r), theirs.record(r)) << step << " " << r;
    };
    sameLists("after the refusals");
    EXPECT_EQ(mine.count(), kInitialConnectionCount);

    // The first refused route would have sorted in at index 1, ahead of 1/5 -> 2/0 (index 4).
    const int i = program->setConnectionAmount(1, 1, 5, 0, 2, 0, 1234);
    // Index 4 here shows that no refused route was inserted ahead of 1/5 → 2/0.
    EXPECT_EQ(i, 4);
    takePending();
    sameLists("after an amount edit");
    EXPECT_EQ(theirs.record(4).sourceSlot(), 1);
    EXPECT_EQ(theirs.record(4).amount, 1234);

    // The layer is written out and read into a fresh kernel and program. The records must survive
    // the round trip unchanged.
    const std::vector<uint8_t> stored = writePart(1);
    MemoryWordInput in(stored);
    auto kernel2 = makeKernel();
    CorvanKernelProgram other(*kernel2);
    other.initialise();
    ASSERT_TRUE(other.readPart(1, in));
    ASSERT_EQ(other.connections(1)->count(), kInitialConnectionCount);
    for (int r = 0; r < kInitialConnectionCount; ++r) EXPECT_EQ(other.connections(1)->record(r), mine.record(r)) << r;
}

// Balance scales two kernel-block words, 7 and 11, shown by the cases. At 0.25, word 7 is 8192 and
// word 11 stays 16384. At 1.0, word 7 is 16384 and word 11 is 0. Both are 16384 at 0.5.
TEST_F(Program, LayerBalanceAndVolume) {
    struct Case {
        float v;
        uint16_t first, second;
    };
    for (const Case c : {Case{0.5f, 16384, 16384}, Case{0.25f, 8192, 16384}, Case{1.0f, 16384, 0},
                         Case{0.0f, 0, 16384}}) {
        program->setLayerBalance(c.v);
        const uint16_t* runner = program->getBlock(0, 34).words;
        EXPECT_EQ(runner[7], c.first) << c.v;
        EXPECT_EQ(runner[11], c.second) << c.v;
        EXPECT_FLOAT_EQ(program->getLayerBalance(), c.v);
    }
    // 0.25 × 16384 = 4096 in word 28 of block 34, and it reads back exactly.
    program->setScaledWord(0.25f);
    EXPECT_EQ(program->getBlock(0, 34).words[28], 4096);
    EXPECT_FLOAT_EQ(program->getScaledWord(), 0.25f);
}

TEST_F(Program, KeyModesKeepTheSplitKey) {
    // In kernel block 33, each part has a group of 10 words starting at word 7, with its low and
    // high keys at group words 8 and 9. Part 1 uses words 15 and 16, and part 2 uses words 25 and
    // 26.
    auto keys = [&](int part) {
        const uint16_t* g = program->getBlock(0, 33).words + 7 + 10 * (part - 1);
        return std::pair<int, int>(g[8], g[9]);
    };
    // Split with the default key 60 gives the upper layer 60 to 127 and the lower layer 0 to 59.
    // Once posted, it also enables kernel program 1.
    program->setKeyMode(CorvanKernelProgram::Split);
    EXPECT_EQ(keys(1), std::make_pair(60, 127));
    EXPECT_EQ(keys(2), std::make_pair(0, 59));
    takePending();
    EXPECT_EQ(kernel->program(0)->keyLow, 60);
    EXPECT_EQ(kernel->program(1)->keyHigh, 59);
    EXPECT_TRUE(kernel->program(1)->enabled);

    // setSplitKey only stores the key; setSplitPoint applies it to the key ranges.
    program->setSplitKey(48);
    program->setSplitPoint();
    EXPECT_EQ(keys(1), std::make_pair(48, 127));
    program->setKeyMode(CorvanKernelProgram::Whole);
    EXPECT_EQ(keys(1), std::make_pair(0, 127));
    program->setKeyMode(CorvanKernelProgram::Dual);
    EXPECT_EQ(keys(2), std::make_pair(0, 127));
    // Changing to Whole or Dual mode keeps the stored split key, so a later Split uses 48 again.
    EXPECT_EQ(program->getSplitKey(), 48);
    program->setKeyMode(CorvanKernelProgram::Split);
    EXPECT_EQ(keys(1), std::make_pair(48, 127));
    EXPECT_EQ(keys(2), std::make_pair(0, 47));
}

// A split at key 0 leaves the lower layer no key at all and the upper one every key; at key 1 the
// lower layer has key 0 alone. The empty range survives the multi stream.
TEST_F(Program, SplitAtTheBottomKeyLeavesTheLowerLayerEmpty) {
    // Sounding voices that play `note`, by part.
    auto voicesOn = [](const CorvexKernel& k, int note) {
        // Counts only sounding voices, and only for owner parts 0 and 1.
        std::pair<int, int> n{0, 0};
        for (int i = 0; i < kVoiceCount; ++i) {
            const VoiceRecord& v = k.voice(i);
            if (v.state != VoiceRecord::Sounding || v.note != note) continue;
            if (v.ownerPart == 0) ++n.first;
            if (v.ownerPart == 1) ++n.second;
        }
        return n;
    };
    struct Case {
        int splitKey, note;
        std::pair<int, int> voices; // upper, lower
    };
    // With split 0 every note goes to the upper layer. With split 1, note 0 alone goes to the
    // lower layer.
    const Case cases[] = {
        {0, 0, {1, 0}}, {0, 1, {1, 0}}, {0, 127, {1, 0}},
        {1, 0, {0, 1}}, {1, 1, {1, 0}},
        {60, 59, {0, 1}}, {60, 60, {1, 0}},
    };
    // Each case is run twice: once on the rig's kernel, and once on a second kernel fed only by
    // the written multi blocks.
    for (const bool reloaded : {false, true}) {
        for (const Case& c : cases) {
            // Resets the rig for each case, so earlier notes and settings do not carry over.
            SetUp();
            program->setSplitKey(c.splitKey);
            program->setKeyMode(CorvanKernelProgram::Split);
            program->startPart(2);
            CorvexKernel* heard = kernel.get();
            std::unique_ptr<CorvexKernel> kernel2;
            std::unique_ptr<CorvanKernelProgram> other;
            if (reloaded) {
                // A second instrument that takes the kernel-global blocks from the stream alone.
                MemoryWordOutput out;
                program->writeMultiBlocks(out);
                kernel2 = makeKernel();
                other = std::make_unique<CorvanKernelProgram>(*kernel2);
                other->initialise();
                MemoryWordInput in(out.bytes);
                // Section 0 holds the kernel-global blocks. The second instrument then gets its
                // layers started and part 2 enabled itself.
                ASSERT_TRUE(other->readPart(0, in));
                other->startPart(2);
                other->enablePart(2);
                heard = kernel2.get();
            }
            Block b;
            // A block is rendered before the note is sent.
            render(*heard, b);
            heard->sendMidiNote(0x90, c.note, 100);
            EXPECT_EQ(voicesOn(*heard, c.note), c.voices)
                << "split " << c.splitKey << " note " << c.note << (reloaded ? " reloaded" : "");
        }
    }
}

TEST_F(Program, AssignModesWriteTheVoiceSetupBlock) {
    // Sets the values that the assign modes copy into block (1, 27). The tests then read back its
    // words 3, 15 and 17.
    program->setAssignParameters(8, 1, 3);
    auto words = [&](int mode) {
        program->setPartAssignMode(0, mode);
        const uint16_t* b = program->getBlock(1, 27).words;
        return std::vector<int>{b[3], b[15], b[17]};
    };
    EXPECT_EQ(words(0), (std::vector<int>{0, 1, 8}));
    EXPECT_EQ(words(1), (std::vector<int>{5, 1, 1}));
    EXPECT_EQ(words(2), (std::vector<int>{1, 3, 8}));
    // Mode 3 writes the same words as mode 0.
    EXPECT_EQ(words(3), words(0));
    EXPECT_EQ(words(4), (std::vector<int>{1, 1, 8}));

    takePending();
    // Changing a layer's assign mode posts two messages. Only the first, the all-notes-off, is
    // checked, and the kernel accepts it with result 0.
    program->setPartAssignMode(1, 2);
    const std::vector<KernelMessage> sent = takePending();
    ASSERT_EQ(sent.size(), 2u);
    // All notes off of the layer's part reaches the kernel as controller 123 of that part.
    EXPECT_EQ(type(sent[0]), MessageType::MidiEvent);
    // 0xB1 is a control-change status for part 1's channel.
    EXPECT_EQ(target(sent[0]), 0xB1);
    EXPECT_EQ(sent[0].words[1] & 255, 123);
    EXPECT_EQ(kernel->processMessage(sent[0].words, sent[0].wordCount), 0);
}

TEST_F(Program, HoldAndBendReachTheKernel) {
    // The kernel reports hold 1 at first, and 2 once voice assign mode 4 is set. Releasing the
    // hold resets it to 0.
    program->setHold(1, true);
    EXPECT_EQ(kernel->getHold(1), 1);
    program->setVoiceAssignMode(4);
    program->setHold(0, true);
    EXPECT_EQ(kernel->getHold(0), 2);
    program->setHold(0, false);
    EXPECT_EQ(kernel->getHold(0), 0);

    takePending();
    // The bend is kept in the program at once, but it reaches both kernel programs only after the
    // pending messages are processed.
    program->setBend(1.0f);
    EXPECT_FLOAT_EQ(program->getBend(), 1.0f);
    takePending();
    EXPECT_NEAR(kernel->program(0)->bend, 1.0f, 1e-4f);
    EXPECT_NEAR(kernel->program(1)->bend, 1.0f, 1e-4f);
}

TEST_F(Program, EffectTypesRebuildTheirSlots) {
    // Each selector reads back, and word 3 of block 36 stays 8 throughout.
    for (int selector = 0; selector <= 4; ++selector) {
        program->setEffectType(1, selector);
        EXPECT_EQ(program->getEffectType(1), selector);
        EXPECT_EQ(program->getBlock(0, 36).words[3], 8);
    }
    takePending();
    // After posting, slot 36 hosts the type chosen by the last selector, 4.
    EXPECT_EQ(kernel->globalRecord(36).as<EffectSlotParams>().hostedType, 40);
}

TEST_F(Program, LongBlocksReachTheKernelWhole) {
    const auto sequencer = program->getBlock(1, 24);
    // The sequencer block is 417 words. Wrapping it as module data adds 4 header words, for 421,
    // and copies the payload unchanged from word 4.
    ASSERT_EQ(sequencer.length, 417);
    const KernelMessage m = KernelMessage::makeModuleData(1, 41, 1, 0, sequencer.words, sequencer.length);
    EXPECT_EQ(m.wordCount, 421);
    EXPECT_EQ(std::memcmp(m.words + 4, sequencer.words, 417 * sizeof(uint16_t)), 0);
    EXPECT_EQ(kernel->processMessage(m.words, m.wordCount), 0);
}

} // namespace
} // namespace corvex::testing
