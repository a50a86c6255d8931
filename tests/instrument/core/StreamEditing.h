// Editing the words of a layer or patch stream as our writer wrote it, for tests that damage one word.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "instrument/params/ByteStream.h"
#include "instrument/state/ChunkStream.h"
#include "instrument/state/StateLoadListener.h"

namespace corvex::testing {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;

struct QuietListener : StateLoadListener {
    void refreshLayerParameters(int) override {}
    void refreshGlobalParameters() override {}
    void setLoading(bool) override {}
    void reportHostParameter(int) override {}
};

inline Words wordsOf(const Bytes& payload) {
    Words w(payload.size() / 2);
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
    return w;
}
inline Bytes bytesOf(const Words& words) {
    Bytes b;
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w & 0xFF));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

// Where the block naming (type, instance) starts in a word stream, or -1.
inline int blockAt(const Words& stream, int type, int instance) {
    for (size_t at = 0; at + 3 <= stream.size(); at += std::max<uint16_t>(stream[at + 2], 3))
        if (stream[at + 1] == ((type << 8) | instance)) return static_cast<int>(at);
    return -1;
}

// The stream again with its program chunk's words replaced and its cached values left out, so that what
// reaches the kernel is the program block as edited.
inline Bytes withProgram(const Bytes& stream, int32_t programId, const Words& program) {
    std::vector<Chunk> chunks;
    EXPECT_TRUE(readChunkList(stream.data(), stream.size(), chunks));
    Bytes out;
    ByteWriter w(out);
    for (const Chunk& c : chunks) {
        if (c.id != programId && c.id != ChunkId::kInfo && c.id != ChunkId::kEnd) continue;
        const Bytes payload = c.id == programId ? bytesOf(program) : c.payload;
        w.writeInt32(ChunkId::kMagic);
        w.writeInt32(c.id);
        w.writeInt32(static_cast<int32_t>(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}
inline Words programOf(const Bytes& stream, int32_t programId) {
    std::vector<Chunk> chunks;
    EXPECT_TRUE(readChunkList(stream.data(), stream.size(), chunks));
    for (const Chunk& c : chunks)
        if (c.id == programId) return wordsOf(c.payload);
    return {};
}

} // namespace corvex::testing
