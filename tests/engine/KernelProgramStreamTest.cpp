// The kernel program's 'prog' and 'mult' streams: written parts, round trips, short and unresolved
// records, malformed input, and words stored at one index posted under another.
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

TEST_F(Program, WrittenPartHoldsEveryBlockAndTheList) {
    const std::vector<uint8_t> bytes = writePart(1);
    // 31 blocks (the part area less the list's 385 words) and a list head of 3 words with 45 records.
    EXPECT_EQ(bytes.size(), 2u * (kPartAreaWords - 385 + 3 + 8 * 45));
}

TEST_F(Program, PartStreamRoundTripsByteForByte) {
    program->setParameter(1, 2, 9, 0.3f);
    program->setParameter(1, 24, 200, 0.6f);
    // The new record raises the list from 45 to 46 records, and the disconnect removes initial
    // record 9 (26:0 to 2:5), so the round trip carries both kinds of edit.
    program->connect(1, 20, 0, 1, 1, 0, 5000, 0);
    program->disconnect(1, 26, 0, 0, 2, 5);
    const std::vector<uint8_t> bytes = writePart(1);
    const std::vector<uint16_t> image = part(1);

    // A separate kernel and program make sure the read depends only on the stream and not on state
    // shared with the writer.
    auto kernel2 = makeKernel();
    CorvanKernelProgram other(*kernel2);
    other.initialise();
    MemoryWordInput in(bytes);
    // The stream written from section 1 is read into section 2, so the part stream must not carry
    // its section number.
    ASSERT_TRUE(other.readPart(2, in));
    const uint16_t* lower = other.sectionImage(2);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), lower));
    MemoryWordOutput again;
    other.writePart(2, again);
    // Writing the part again must give back the same bytes, so the read keeps every word, header
    // words included.
    EXPECT_EQ(again.bytes, bytes);
}

TEST_F(Program, MultiStreamRoundTrips) {
    program->setEffectType(0, 3);
    program->setLayerBalance(0.3f);
    program->setKeyMode(CorvanKernelProgram::Split);
    MemoryWordOutput out;
    program->writeMultiBlocks(out);
    // The byte count is twice a word count that stays fixed for these settings: 47 + 29 + 40 * 3 +
    // 15 words.
    EXPECT_EQ(out.bytes.size(), 2u * (47 + 29 + 40 * 3 + 15));
    const std::vector<uint16_t> image = part(0);

    auto kernel2 = makeKernel();
    CorvanKernelProgram other(*kernel2);
    other.initialise();
    MemoryWordInput in(out.bytes);
    ASSERT_TRUE(other.readPart(0, in));
    const uint16_t* global = other.sectionImage(0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), global));
    EXPECT_EQ(other.getEffectType(0), 3);
}

// The block's header gives a length of 30 words in word 2, fewer than the block holds, so only
// words 0 to 29 come from the stream.
TEST_F(Program, ShortVoiceControlBlockKeepsDefaultsForTheRest) {
    std::vector<uint16_t> block(30, 0);
    block[0] = 0x200;
    block[1] = 0x0200;
    block[2] = 30;
    block[3] = 8;
    uint16_t* mine = program->getBlockAddress(1, 1);
    // mine points at the live block, so this 1 would survive if the reader did not overwrite word
    // 29 from the stream.
    mine[29] = 1; // the defaults, not this, must be found afterwards
    MemoryWordOutput out;
    for (uint16_t w : block) out.writeWord(w);
    MemoryWordInput in(out.bytes);
    ASSERT_TRUE(program->readPart(1, in));
    const uint16_t* b = program->getBlockAddress(1, 1);
    EXPECT_EQ(b[29], 0) << "word 29 came from the stream";
    EXPECT_EQ(b[30], 1365);
    EXPECT_EQ(b[34], 16384);
    EXPECT_EQ(b[38], 16384);
    // After the read, the stored header length is the block's full 39 words, not the 30 given in
    // the stream.
    EXPECT_EQ(b[2], 39);
}

// A stored list whose records no longer all resolve loads every record that does, in its order,
// on both sides, and names each skipped record on stderr.
TEST_F(Program, UnresolvedRecordsAreSkippedAndTheRestLoad) {
    program->connect(1, 20, 0, 1, 1, 0, 5000, 0); // 46 records, so a load into section 2 shows
    program->setParameterWord(1, 29, 9, -1, 4321); // a block stored after the list
    // Copied before any breakage, so it gives the records each case expects to survive.
    const std::vector<ConnectionRecord> written(program->connections(1)->records(),
                                                program->connections(1)->records() + 46);
    const std::vector<uint8_t> good = writePart(1);
    // Start of the connection list block in the part image, in words.
    const size_t listAt = kModuleSlots[28].blockAt;
    struct Breakage {
        int word;
        uint16_t value;
    };
    // Each breakage names a word inside an 8 word record and the value written over it.
    const Breakage unknownSlot{1, 0x0005}, missingPort{5, 0x0040}, unknownDestination{4, 0x0105};
    struct Case {
        const char* name;
        std::vector<std::pair<int, Breakage>> broken; // record index, what is wrong with it
    };
    const Case cases[] = {
        {"unknown source in the middle", {{20, unknownSlot}}},
        {"port no slot has, first record", {{0, missingPort}}},
        {"unknown destination, last record", {{45, unknownDestination}}},
        {"three records", {{3, missingPort}, {20, unknownSlot}, {45, unknownDestination}}},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<uint8_t> bytes = good;
        std::vector<ConnectionRecord> expected;
        std::string expectedLog;
        for (int r = 0; r < 46; ++r) {
            bool skipped = false;
            for (const auto& [index, b] : c.broken) {
                if (index != r) continue;
                // Byte offset of the broken word, low byte first: the list head's 3 words, then 8
                // words per record. For r = 20 and word 1 this is 2 * (listAt + 3 + 160 + 1).
                const size_t at = 2 * (listAt + 3 + 8 * static_cast<size_t>(r) + static_cast<size_t>(b.word));
                bytes[at] = static_cast<uint8_t>(b.value & 255);
                bytes[at + 1] = static_cast<uint8_t>(b.value >> 8);
                skipped = true;
            }
            // The log gives a record's index in the stream, not its index after earlier records
            // were skipped.
            if (skipped)
                expectedLog += "Kernel program : connection record " + std::to_string(r) + " skipped\n";
            else
                expected.push_back(written[static_cast<size_t>(r)]);
        }
        MemoryWordInput in(bytes);
        ::testing::internal::CaptureStderr();
        const bool ok = program->readPart(2, in);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expectedLog) << c.name;
        ASSERT_TRUE(ok) << c.name;
        takePending();
        const ConnectionManager& mine = *program->connections(2);
        // The kernel's program 1 must hold the same surviving records in the same order as section
        // 2 of the kernel program.
        const ModuleManager& theirs = kernel->program(1)->connections;
        ASSERT_EQ(mine.count(), static_cast<int>(expected.size())) << c.name;
        ASSERT_EQ(theirs.count(), mine.count()) << c.name;
        // The list head word at kConnectionListAt counts only the records that were loaded.
        EXPECT_EQ(part(2)[CorvanKernelProgram::kConnectionListAt], expected.size()) << c.name;
        for (int r = 0; r < mine.count(); ++r) {
            EXPECT_EQ(mine.record(r), expected[static_cast<size_t>(r)]) << c.name << " " << r;
            EXPECT_EQ(theirs.record(r), expected[static_cast<size_t>(r)]) << c.name << " " << r;
        }
        // Block 29 comes after the list in the stream, so it shows that the reader carries on past
        // the list even after it skips records.
        EXPECT_EQ(program->getBlock(2, 29).words[9], 4321) << c.name << ": the stream is read on past the list";
    }
}

TEST_F(Program, MalformedStreamsLeaveTheImageAndThePartAlone) {
    const std::vector<uint8_t> good = writePart(1);
    // Copies the good stream with one word replaced, stored low byte first.
    auto withWord = [&](size_t wordIndex, uint16_t value) {
        std::vector<uint8_t> b = good;
        b[2 * wordIndex] = static_cast<uint8_t>(value & 255);
        b[2 * wordIndex + 1] = static_cast<uint8_t>(value >> 8);
        return b;
    };
    const size_t listAt = kModuleSlots[28].blockAt; // every block before the list is written whole
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"truncated in a block", std::vector<uint8_t>(good.begin(), good.begin() + 101)},
        {"truncated in a header", std::vector<uint8_t>(good.begin(), good.begin() + 2 * 6 + 4)},
        {"odd byte at the end", [&] { auto b = good; b.push_back(0); return b; }()},
        {"block length below 3", withWord(2, 2)},
        {"negative block length", withWord(2, 0x8000)},
        {"list longer than 96 records", withWord(listAt + 2, 8 * 97 + 3)},
        {"list length not whole records", withWord(listAt + 2, 8 * 45 + 4)},
        // A record that is skipped must not hide the truncation that follows it.
        {"skipped record, then truncated in the list", [&] {
             // The same unknown source breakage as in the test above, placed in record 0, then the
             // stream is cut inside record 10.
             std::vector<uint8_t> b = withWord(listAt + 3 + 1, 0x0005);
             b.resize(2 * (listAt + 3 + 8 * 10 + 4));
             return b;
         }()},
    };
    // A fixed seed keeps the 300 random cases the same on every run; each has four random bytes
    // changed and is then cut to a random length from 0 up to its whole size.
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> b = good;
        for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        b.resize(rng() % (b.size() + 1));
        cases.push_back({"random", b});
    }
    // Checks the second word of the list's head in the good stream, stored low byte first, so that
    // the list cases above edit the words they mean to.
    ASSERT_EQ(good[2 * listAt + 2], 0x00);
    ASSERT_EQ(good[2 * listAt + 3], 0x32) << "listAt must point at the list's head";
    for (const Case& c : cases) {
        const std::vector<uint16_t> before = part(1);
        const int beforeCount = program->connections(1)->count();
        // Clears the pending messages, so that sent holds only what this read posts.
        takePending();
        MemoryWordInput in(c.bytes);
        ::testing::internal::CaptureStderr(); // random streams may hold records that are skipped
        const bool ok = program->readPart(1, in);
        ::testing::internal::GetCapturedStderr();
        const std::vector<KernelMessage> sent = takePending();
        // Whatever happens to the stream for part 1, the kernel's program 0 must keep running.
        EXPECT_TRUE(kernel->program(0)->running) << c.name;
        // A refused stream leaves the image, the record count and the message queue as they were;
        // an accepted one posts messages that begin with StopParts and end with StartParts.
        if (!ok) {
            EXPECT_EQ(part(1), before) << c.name;
            EXPECT_EQ(program->connections(1)->count(), beforeCount) << c.name;
            EXPECT_TRUE(sent.empty()) << c.name << ": a refused stream never stops the part";
        } else {
            ASSERT_FALSE(sent.empty()) << c.name;
            EXPECT_EQ(type(sent.front()), MessageType::StopParts) << c.name;
            EXPECT_EQ(type(sent.back()), MessageType::StartParts) << c.name;
        }
        // Only random streams may be accepted; each named case must be refused.
        if (std::string(c.name) != "random") {
            EXPECT_FALSE(ok) << c.name;
        }
    }
}

TEST_F(Program, WordStoredAtOneIndexIsPostedUnderAnother) {
    program->setEffectType(0, 2);
    takePending();
    // A hosted effect's parameter 7 lives at slot word 17; the slot's own words 7..9 stay.
    program->setParameterWordAs(0, 35, 17, 7, 4096);
    const auto slot = program->getBlock(0, 35);
    EXPECT_EQ(slot.words[17], 4096);
    EXPECT_EQ(slot.words[7], 2);
    EXPECT_EQ(slot.words[8], 1);
    EXPECT_EQ(slot.words[9], 0);
    ASSERT_EQ(kernel->pendingMessageCount(), 1);
    const KernelMessage m = kernel->pendingMessage(0);
    EXPECT_EQ(type(m), MessageType::SetParameter);
    EXPECT_EQ(target(m), 0);
    EXPECT_EQ(m.words[1] >> 8, 49);
    // The message names parameter 7 in the high byte of word 2, not storage word 17.
    EXPECT_EQ(m.words[2], (7 << 8) | 0);
    EXPECT_EQ(m.words[3], 4096);
    // The kernel accepts the message, returning 0.
    EXPECT_EQ(kernel->processMessage(m.words, m.wordCount), 0);
    takePending();

    struct Refused {
        const char* name;
        int section, slot, storageWord, messageWord;
    };
    // Each of these must post nothing and leave section 0 unchanged: a header word, a word past
    // the block, a message word outside 0 to 255, a slot with no block, or a section that does not
    // exist.
    for (const Refused r : {Refused{"header word", 0, 35, 2, 7}, Refused{"past the block", 0, 35, 40, 7},
                            Refused{"negative message word", 0, 35, 17, -1},
                            Refused{"message word past a byte", 0, 35, 17, 256 + 7},
                            Refused{"slot without a block", 0, 38, 17, 7}, Refused{"no such section", 5, 4, 7, 7}}) {
        const std::vector<uint16_t> before = part(0);
        program->setParameterWordAs(r.section, r.slot, r.storageWord, r.messageWord, 999);
        EXPECT_EQ(kernel->pendingMessageCount(), 0) << r.name;
        EXPECT_EQ(part(0), before) << r.name;
    }
}

} // namespace
} // namespace corvex::testing
