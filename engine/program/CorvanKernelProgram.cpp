/*
 * Implements the program object's entry points over its image, sender, connection lists and
 * streams. initialise builds section 0 and the two initial parts, then posts them. The parameter
 * setters turn floats into block words and hand them to the sender, which stores and posts each
 * word. readPart parses a stream completely before it stops the part, copies the parsed image in,
 * resends the slots the stream named and restarts the part. Reads go straight to the image and
 * post nothing.
 */
#include "engine/program/CorvanKernelProgram.h"

#include <algorithm>
#include <cmath>

#include "engine/program/InitialProgram.h"

namespace corvex {

namespace {

// A normalised value becomes a 14-bit word by truncation; values outside what a word holds are clamped.
uint16_t toWord(float v) {
    // The negated test sends NaN, zero and negatives to 0. Example: 0.5 scales to 8192, while 4.0
    // would scale to 65536 and is held at 65535.
    if (!(v > 0.0f)) return 0;
    const float scaled = v * 16384.0f;
    return scaled >= 65535.0f ? 65535 : static_cast<uint16_t>(scaled);
}

// Truncated towards zero like toWord and held inside what a signed word holds, stored as its two's complement.
// For 0 .. 1.99993 it gives toWord's word.
uint16_t toSignedWord(float v) {
    // NaN would make the float-to-integer cast undefined, so it maps to 0 first. Example: -0.5
    // scales to -8192 and is stored as 57344; -3.0 clamps to -32768 and is stored as 32768.
    if (std::isnan(v)) return 0;
    const float scaled = std::clamp(v * 16384.0f, -32768.0f, 32767.0f);
    return static_cast<uint16_t>(static_cast<int16_t>(scaled));
}

} // namespace

// Each helper is handed the image and sender built before it, so the member declaration order in
// the header must stay as it is.
CorvanKernelProgram::CorvanKernelProgram(SoftwareKernel& kernel)
    : sender_(kernel, image_), connections_(image_, sender_), streams_(image_, connections_), multi_(image_, sender_) {}

void CorvanKernelProgram::initialise() {
    // The block state is set for section 0 and, through writeModuleBlock, for every slot of every
    // part before any block is filled.
    image_.setBlockState(kBlockStateBuilt);
    for (int layer = 0; layer < kPartCount; ++layer)
        for (int slot = 0; slot < kPartSlotCount; ++slot) image_.writeModuleBlock(slot, layer, kBlockStateBuilt);
    connections_.clearAll();
    uint16_t* section0 = image_.area(0);
    buildGlobalSection(section0);
    applyInitialGlobalAdjustments(section0);
    // Only layers 0 and 1, which are parts 1 and 2, get the initial part words;
    // loadInitPart(layer) writes area layer + 1.
    loadInitPart(0);
    loadInitPart(1);
    // Part 1 is stopped while both parts and the multi blocks are posted, then started again. Part
    // 2 is posted but left disabled, so only part 1 plays.
    stopPart(1);
    sendPart(1);
    sendPart(2);
    for (int slot : kMultiBlockSlots) sendBlock(0, slot);
    startPart(1);
    enablePart(1);
    disablePart(2);
}

void CorvanKernelProgram::loadInitPart(int layer) {
    // A layer outside 0..kPartCount-1 is ignored.
    if (layer < 0 || layer >= kPartCount) return;
    writeInitialPartWords(image_.area(layer + 1));
}

void CorvanKernelProgram::sendPart(int section) {
    if (!ProgramImage::validPart(section)) return;
    // Posts the part's initial connection list, then every other slot's block. The connection-list
    // slot is skipped because its content has already gone out through loadInitConnections.
    loadInitConnections(section);
    for (int slot = 0; slot < kPartSlotCount; ++slot)
        if (slot != SlotIndex::ConnectionList) sendBlock(section, slot);
}

void CorvanKernelProgram::setParameter(int section, int slot, int wordIndex, float v) {
    setParameterWord(section, slot, wordIndex, -1, toWord(v));
}

void CorvanKernelProgram::setSignedParameter(int section, int slot, int wordIndex, float v) {
    setParameterWord(section, slot, wordIndex, -1, toSignedWord(v));
}

void CorvanKernelProgram::setParameterWord(int section, int slot, int wordIndex, int alternateIndex,
                                           uint16_t value) {
    // A negative wordIndex selects alternateIndex, and the chosen index is used both to store and
    // to post.
    const int index = wordIndex >= 0 ? wordIndex : alternateIndex;
    sender_.storeWord(section, slot, index, index, value);
}

void CorvanKernelProgram::setParameterWordAs(int section, int slot, int storageWord, int messageWord,
                                             uint16_t value) {
    // A messageWord outside 0..255 is dropped before the image is touched.
    if (messageWord < 0 || messageWord > 255) return;
    sender_.storeWord(section, slot, storageWord, messageWord, value);
}

int16_t CorvanKernelProgram::getParameterWord(int section, int slot, int wordIndex) {
    const Block b = getBlock(section, slot);
    // A missing block, or an index outside its length, reads 0 instead of reaching past the block.
    if (b.words == nullptr || wordIndex < 0 || wordIndex >= b.length) return 0;
    return static_cast<int16_t>(b.words[wordIndex]);
}

float CorvanKernelProgram::getParameter(int section, int slot, int wordIndex) {
    // Example: a stored 57344 reads as -8192 and so as -0.5, and 8192 reads as 0.5.
    return static_cast<float>(getParameterWord(section, slot, wordIndex)) * (1.0f / 16384.0f);
}

bool CorvanKernelProgram::readPart(int section, WordInputStream& in) {
    // Section 0 is accepted alongside the parts, because streams may carry the kernel-global
    // blocks.
    if (section != 0 && !ProgramImage::validPart(section)) return false;
    ParsedStream parsed;
    // A stream refused is refused before the part stops: the kernel hears nothing of it and plays on.
    if (!streams_.parse(section, in, parsed)) return false;
    stopPart(section);
    // parsed.image overwrites the section's area from its start. Only the slots in sentSlots are
    // posted: the connection list as records, every other slot as a block.
    std::copy(parsed.image.begin(), parsed.image.end(), image_.area(section));
    for (int slot : parsed.sentSlots) {
        if (slot == SlotIndex::ConnectionList)
            sendConnections(section, parsed.records, parsed.recordCount);
        else
            sendBlock(section, slot);
    }
    startPart(section);
    return true;
}

bool CorvanKernelProgram::checkPart(int section, WordInputStream& in) const {
    if (section != 0 && !ProgramImage::validPart(section)) return false;
    ParsedStream parsed;
    // Parses into a local ParsedStream that is thrown away, so nothing is copied or posted.
    return streams_.parse(section, in, parsed);
}

} // namespace corvex
