// The initial part program's block words and its connection list.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/ModuleTypes.h"
#include "engine/program/InitialProgram.h"
#include "engine/program/ModuleBlocks.h"

namespace corvex {
namespace {

// Fill value for the whole area before the writer runs, so any word the writer leaves alone still
// reads this value and the tests can tell written words from untouched ones.
constexpr uint16_t kSentinel = 0x5A5A;

class InitialPart : public ::testing::Test {
protected:
    void SetUp() override {
        // The fill has to come before the write; the other way round, every word would read as the
        // sentinel and the tests could not tell written from untouched.
        area.fill(kSentinel);
        writeInitialPartWords(area.data());
    }
    uint16_t word(int slot, int w) const {
        // Addresses a word by the slot's block offset plus w, so word(slot, 0) is the first header
        // word of that slot's block.
        return area[static_cast<size_t>(kModuleSlots[static_cast<size_t>(slot)].blockAt + w)];
    }

    std::array<uint16_t, kPartAreaWords> area;
};

// Besides the three header words, this also requires that no initial parameter value happens to
// equal the sentinel, or that word would read as untouched.
TEST_F(InitialPart, WritesEveryParameterWordButNoHeaderNorTheConnectionList) {
    for (int slot = 0; slot < kPartSlotCount; ++slot) {
        const ModuleSlot& s = kModuleSlots[static_cast<size_t>(slot)];
        for (int w = 0; w < s.blockWords; ++w) {
            // Words 0 to 2 of each block are its header, which the writer leaves alone; the
            // connection list slot is left wholly unwritten.
            const bool untouched = slot == SlotIndex::ConnectionList || w < 3;
            if (untouched)
                EXPECT_EQ(word(slot, w), kSentinel) << "slot " << slot << " word " << w;
            else
                EXPECT_NE(word(slot, w), kSentinel) << "slot " << slot << " word " << w;
        }
    }
}

TEST_F(InitialPart, TelltaleWords) {
    struct Case {
        int slot, word, value;
    };
    // Spot values of single words; slot 24 is checked out to word 416, so its block is at least
    // 417 words long.
    const Case cases[] = {
        {1, 7, 3440}, {8, 3, 1}, {2, 13, 65535}, {2, 7, 0}, {4, 7, 163}, {26, 16, 65535},
        {27, 17, 8},  {30, 10, 1}, {29, 10, 0}, {24, 118, 0}, {24, 151, 24}, {24, 152, 0}, {24, 287, 1},
        {24, 416, 0}, {25, 22, 0}, {20, 5, 65535}, {20, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(word(c.slot, c.word), c.value) << "slot " << c.slot << " word " << c.word;
    // The 32 words between word 118 (0) and word 151 (24) of slot 24 all start at 8192.
    for (int w = 119; w <= 150; ++w) EXPECT_EQ(word(24, w), 8192) << w;
}

TEST_F(InitialPart, BothInstancesAndAllValueSourcesStartAlike) {
    // Each pair is compared from word 3 to the end of the first slot's block, so the second slot's
    // block must be at least as long; slot 0 is matched against three slots.
    const std::pair<int, int> twins[] = {{0, 20}, {0, 21}, {0, 22}, {10, 11}, {12, 13}, {14, 15}, {16, 17}, {18, 19}};
    for (const auto& [a, b] : twins)
        for (int w = 3; w < kModuleSlots[static_cast<size_t>(a)].blockWords; ++w)
            EXPECT_EQ(word(a, w), word(b, w)) << a << "/" << b << " word " << w;
    // Instances that differ on purpose.
    EXPECT_NE(word(2, 9), word(3, 9));
    EXPECT_NE(word(6, 15), word(7, 15));
    EXPECT_NE(word(29, 10), word(30, 10));
}

// Word 3 of every block longer than its header is 8, except in slot 8, where it is 1 (the {8, 3,
// 1} case above).
TEST_F(InitialPart, EveryBlockButOneIsInUse) {
    for (int slot = 0; slot < kPartSlotCount; ++slot) {
        if (slot == SlotIndex::ConnectionList || kModuleSlots[static_cast<size_t>(slot)].blockWords <= 3) continue;
        EXPECT_EQ(word(slot, 3), slot == 8 ? 1 : 8) << slot;
    }
}

TEST(InitialConnections, LinkExistingPortsOfPartSlots) {
    for (int i = 0; i < kInitialConnectionCount; ++i) {
        const InitialConnection& c = kInitialConnections[i];
        ASSERT_LT(c.sourceSlot, kPartSlotCount) << i;
        ASSERT_LT(c.destinationSlot, kPartSlotCount) << i;
        EXPECT_NE(c.sourceSlot, SlotIndex::ConnectionList) << i;
        EXPECT_NE(c.destinationSlot, SlotIndex::ConnectionList) << i;
        const ModuleSlot& source = kModuleSlots[c.sourceSlot];
        const ModuleSlot& destination = kModuleSlots[c.destinationSlot];
        // The source port is bounded by the port count of the source slot's module type, and the
        // destination port only by that slot's input count.
        EXPECT_LT(c.sourcePort, kPortCountByType[source.type]) << i;
        EXPECT_LT(c.destinationPort, destination.inputs) << i;
    }
}

// The set rejects a repeated source and destination pair; the order check allows several records
// to share a destination input, as long as (destinationSlot, destinationPort) never decreases.
TEST(InitialConnections, SortedByDestinationInputWithoutDuplicates) {
    std::set<std::tuple<int, int, int, int>> seen;
    for (int i = 0; i < kInitialConnectionCount; ++i) {
        const InitialConnection& c = kInitialConnections[i];
        EXPECT_TRUE(seen.insert({c.sourceSlot, c.sourcePort, c.destinationSlot, c.destinationPort}).second) << i;
        if (i == 0) continue;
        const InitialConnection& p = kInitialConnections[i - 1];
        EXPECT_LE(std::make_pair(p.destinationSlot, p.destinationPort),
                  std::make_pair(c.destinationSlot, c.destinationPort))
            << i;
    }
}

// Record 9 is the 26:0 to 2:5 link that the stream round trip test disconnects.
TEST(InitialConnections, TelltaleRecords) {
    struct Case {
        int index, sourceSlot, sourcePort, destinationSlot, destinationPort, amount, second;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 16384, 0},   {1, 30, 0, 2, 0, 0, 114},   {9, 26, 0, 2, 5, 40960, 0},
        {24, 1, 0, 5, 1, 16384, 193}, {30, 29, 0, 8, 2, 0, 1},  {44, 25, 0, 31, 0, 16384, 0},
    };
    for (const Case& e : cases) {
        const InitialConnection& c = kInitialConnections[e.index];
        EXPECT_EQ(std::make_tuple(c.sourceSlot, c.sourcePort, c.destinationSlot, c.destinationPort, c.amount, c.second),
                  std::make_tuple(e.sourceSlot, e.sourcePort, e.destinationSlot, e.destinationPort, e.amount, e.second))
            << "record " << e.index;
    }
}

} // namespace
} // namespace corvex
