// A kernel program over a kernel of its own, with what it has queued for the kernel, its sections' words
// and its written part streams at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/program/CorvanKernelProgram.h"
#include "tests/engine/KernelTestHelpers.h"

namespace corvex::testing {

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        kernel = makeKernel();
        program = std::make_unique<CorvanKernelProgram>(*kernel);
        program->initialise();
    }
    // Everything queued so far, oldest first; the ring is emptied by executing it.
    std::vector<KernelMessage> takePending() {
        std::vector<KernelMessage> out;
        for (int i = 0; i < kernel->pendingMessageCount(); ++i) out.push_back(kernel->pendingMessage(i));
        Block block;
        render(*kernel, block);
        return out;
    }
    std::vector<uint16_t> part(int section) {
        const uint16_t* p = program->sectionImage(section);
        return std::vector<uint16_t>(p, p + (section == 0 ? kGlobalSectionWords : kPartAreaWords));
    }
    std::vector<uint8_t> writePart(int section) {
        MemoryWordOutput out;
        program->writePart(section, out);
        return out.bytes;
    }
    static int type(const KernelMessage& m) { return m.words[0] & 255; }
    static int target(const KernelMessage& m) { return m.words[0] >> 8; }

    std::unique_ptr<CorvexKernel> kernel;
    std::unique_ptr<CorvanKernelProgram> program;
};

} // namespace corvex::testing
