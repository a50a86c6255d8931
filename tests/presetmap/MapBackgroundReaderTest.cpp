// Reading "mapBackground.png": the map's own pictures and hand-made PNGs of every format it draws come back
// pixel for pixel; damaged, oversized or foreign pictures are refused with a reason, never decoded.
#include "presetmap/MapBackgroundReader.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include "presetmap/MapBackground.h"
#include "tests/presets/PresetTestSupport.h"

namespace corvex {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian, as PNG stores integers: 13 becomes 00 00 00 0D.
void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, four-letter type, body, then a CRC over type and body only; the length is outside the
// CRC, as PNG requires.
void putChunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    // zlib's crc32 started from 0, the standard PNG chunk CRC.
    put32(out, static_cast<uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
}

// Defaults give a 4 x 3 picture, 8 bits per sample, colour type 2 (RGB), not interlaced.
struct PngLayout {
    uint32_t width = 4, height = 3;
    uint8_t depth = 8, colourType = 2, interlace = 0;
    // Row y is encoded with filter y % 5 (every filter there is), row 1 with this one when it is set.
    int secondRowFilter = -1;
    Bytes extraChunkBeforeData;   // a whole chunk, put between the header and the data
    int64_t rowBytesDelta = 0;     // more or fewer bytes than the header promises
    bool splitData = false;        // the data in two chunks with a text chunk between them
};

// Samples per pixel: type 0 grey 1, type 4 grey and alpha 2, type 2 RGB 3, anything else 4.
int channels(uint8_t colourType) { return colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4; }

// A fixed byte per pixel and channel that varies along rows and columns, wrapping mod 256:
// pattern(1, 1, 0) = 37 + 91 + 0 + 1 = 129.
uint8_t pattern(uint32_t x, uint32_t y, int c) { return static_cast<uint8_t>(x * 37 + y * 91 + static_cast<uint32_t>(c) * 53 + (x * y) % 7); }

// Picks whichever of left (a), up (b) and up-left (c) is nearest a + b - c, ties going to a, then
// b: paeth(10, 20, 15) gives p = 15, pa = 5, pb = 5, pc = 0, so 15.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// A PNG laid out as given, whose pixels are pattern(x, y, channel), each row encoded with its filter.
Bytes makePng(const PngLayout& layout) {
    const int ch = channels(layout.colourType);
    // Bytes per row at one byte per sample; the header's depth is written but not used here.
    const size_t stride = layout.width * static_cast<size_t>(ch);
    Bytes raw, previous(stride, 0);
    for (uint32_t y = 0; y < layout.height; ++y) {
        Bytes row(stride);
        for (uint32_t x = 0; x < layout.width; ++x)
            for (int c = 0; c < ch; ++c) row[x * static_cast<size_t>(ch) + static_cast<size_t>(c)] = pattern(x, y, c);
        // Rows 0 to 4 use filters 0 to 4 in turn, so a picture of 5 or more rows goes through
        // every filter; the default 3 rows cover filters 0 to 2.
        const uint8_t filter = static_cast<uint8_t>(y == 1 && layout.secondRowFilter >= 0 ? layout.secondRowFilter : y % 5);
        raw.push_back(filter);
        for (size_t i = 0; i < stride; ++i) {
            // Left, up and up-left come from unfiltered samples and count as 0 outside the
            // picture, as PNG's filters define.
            const int left = i >= static_cast<size_t>(ch) ? row[i - static_cast<size_t>(ch)] : 0;
            const int up = y > 0 ? previous[i] : 0;
            const int upLeft = y > 0 && i >= static_cast<size_t>(ch) ? previous[i - static_cast<size_t>(ch)] : 0;
            // Average rounds down; any filter byte above 4 predicts 0, so a row marked 5 still
            // carries plain bytes.
            const int predicted = filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paeth(left, up, upLeft) : 0;
            // Subtraction wraps mod 256, which the reader's matching addition undoes.
            raw.push_back(static_cast<uint8_t>(row[i] - predicted));
        }
        previous = row;
    }
    // Bytes are removed or zero bytes added after filtering and before compression, so the
    // inflated data no longer matches the header's size.
    if (layout.rowBytesDelta < 0) raw.resize(raw.size() - static_cast<size_t>(-layout.rowBytesDelta));
    raw.insert(raw.end(), static_cast<size_t>(std::max<int64_t>(layout.rowBytesDelta, 0)), 0);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    // compress may shrink the bound, so packedSize is updated and the buffer cut to it below.
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, layout.width);
    put32(header, layout.height);
    // Depth, colour type, compression 0, filter method 0, interlace: 13 header bytes in all.
    header.insert(header.end(), {layout.depth, layout.colourType, 0, 0, layout.interlace});
    putChunk(png, "IHDR", header);
    png.insert(png.end(), layout.extraChunkBeforeData.begin(), layout.extraChunkBeforeData.end());
    // The data is cut at its middle with a tEXt chunk between, so the IDAT chunks are not
    // consecutive.
    if (layout.splitData) {
        const size_t half = packed.size() / 2;
        putChunk(png, "IDAT", Bytes(packed.begin(), packed.begin() + static_cast<long>(half)));
        putChunk(png, "tEXt", Bytes{'a', 0, 'b'});
        putChunk(png, "IDAT", Bytes(packed.begin() + static_cast<long>(half), packed.end()));
    } else {
        putChunk(png, "IDAT", packed);
    }
    putChunk(png, "IEND", {});
    return png;
}

Bytes chunk(const char* type, const Bytes& body) {
    Bytes out;
    putChunk(out, type, body);
    return out;
}

// The picture with other dimensions in its header (and a header CRC to match): its data no longer fits them.
Bytes withSize(Bytes png, uint32_t width, uint32_t height) {
    Bytes fields;
    put32(fields, width);
    put32(fields, height);
    std::copy(fields.begin(), fields.end(), png.begin() + 16);
    Bytes crc;
    put32(crc, static_cast<uint32_t>(crc32(0L, png.data() + 12, 17)));
    std::copy(crc.begin(), crc.end(), png.begin() + 29);
    return png;
}

juce::Image decode(const Bytes& png, std::string& why) { return decodeMapBackground(png.data(), png.size(), why); }

TEST(MapBackgroundReader, EveryFormatTheMapDrawsComesBackPixelForPixelThroughEveryFilter) {
    // Grey, RGB, grey with alpha and RGBA; 6 rows reach every filter 0 to 4, then 0 again.
    for (const uint8_t colourType : {0, 2, 4, 6}) {
        PngLayout layout;
        layout.width = 7;
        layout.height = 6;
        layout.colourType = colourType;
        std::string why;
        const juce::Image image = decode(makePng(layout), why);
        ASSERT_TRUE(image.isValid()) << int(colourType) << ": " << why;
        EXPECT_EQ(image.hasAlphaChannel(), colourType == 4 || colourType == 6);
        for (uint32_t y = 0; y < layout.height; ++y)
            for (uint32_t x = 0; x < layout.width; ++x) {
                const juce::Colour c = image.getPixelAt(static_cast<int>(x), static_cast<int>(y));
                const bool grey = colourType == 0 || colourType == 4;
                const bool alpha = colourType == 4 || colourType == 6;
                // Alpha is the last channel: sample 1 for grey, sample 3 for colour.
                const uint8_t a = alpha ? pattern(x, y, grey ? 1 : 3) : 255;
                // Pixels with alpha are kept premultiplied: compare where that loses nothing.
                if (a != 255) {
                    EXPECT_EQ(c.getAlpha(), a) << int(colourType) << " at " << x << "," << y;
                    continue;
                }
                EXPECT_EQ(c.getRed(), pattern(x, y, 0)) << int(colourType) << " at " << x << "," << y;
                // Grey pictures carry sample 0 on all three colour channels.
                EXPECT_EQ(c.getGreen(), pattern(x, y, grey ? 0 : 1));
                EXPECT_EQ(c.getBlue(), pattern(x, y, grey ? 0 : 2));
            }
    }
    // Image data broken up by another chunk is refused.
    PngLayout split;
    split.splitData = true;
    std::string why;
    // The default layout with its data split by a text chunk.
    EXPECT_FALSE(decode(makePng(split), why).isValid());
    EXPECT_EQ(why, "has its image data in pieces");
}

TEST(MapBackgroundReader, TheMapsOwnBackgroundReadsBackAsRendered) {
    PresetMapRecord record;
    record.key = 1;
    record.x = 300.0f;
    record.y = 700.0f;
    record.type = 5;
    // One record rendered directly and once through the PNG encoder, then decoded again.
    const juce::Image rendered = renderMapBackground({record});
    const juce::MemoryBlock png = mapBackgroundPng({record});
    std::string why;
    const juce::Image read = decodeMapBackground(png.getData(), png.getSize(), why);
    ASSERT_TRUE(read.isValid()) << why;
    ASSERT_EQ(read.getBounds(), rendered.getBounds());
    // Every third row and fifth column of the 1024 x 1024 picture is compared.
    for (int y = 0; y < 1024; y += 3)
        for (int x = 0; x < 1024; x += 5) ASSERT_EQ(read.getPixelAt(x, y), rendered.getPixelAt(x, y)) << x << "," << y;
}

TEST(MapBackgroundReader, RefusesWhatTheMapCannotDrawWithTheReason) {
    const auto layout = [](auto change) {
        PngLayout s;
        change(s);
        return makePng(s);
    };
    const Bytes good = makePng({});
    Bytes badCrc = good;
    // Byte 29 is the first byte of the header chunk's CRC, so only the CRC check can notice the
    // flip.
    badCrc[29] ^= 0x01; // inside IHDR's CRC
    Bytes notPng = good;
    // The second signature byte, so the file no longer starts like a PNG.
    notPng[1] = 'Q';
    // Cutting 12 bytes from the end drops exactly the empty IEND chunk (length, type, CRC);
    // cutting 20 also takes the data chunk's CRC and its last 4 bytes.
    struct Case {
        const char* what;
        Bytes png;
        const char* why;
    } cases[] = {
        {"empty", {}, "is no PNG picture"},
        {"not a PNG", notPng, "is no PNG picture"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), "ends early"},
        {"cut before the header's length ends", Bytes(good.begin(), good.begin() + 16), "ends early"},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20), "ends inside a chunk"},
        {"cut in the data", Bytes(good.begin(), good.end() - 20), "ends inside a chunk"},
        {"no end chunk", Bytes(good.begin(), good.end() - 12), "ends early"},
        {"header CRC", badCrc, "has a damaged chunk (CRC)"},
        {"no pixels", layout([](PngLayout& s) { s.width = 0; }), "has no pixels"},
        {"too wide", layout([](PngLayout& s) { s.width = 1025; s.height = 1; }),
         "is 1025 x 1 pixels, larger than the map's 1024 x 1024"},
        {"wrong size", withSize(good, 5, 3), "has image data of the wrong size"},
        {"huge", withSize(good, 16384, 16384), "is 16384 x 16384 pixels, larger than the map's 1024 x 1024"},
        {"16 bits", layout([](PngLayout& s) { s.depth = 16; }), "has a pixel format the map does not draw (depth 16, colour type 2)"},
        {"palette", layout([](PngLayout& s) { s.colourType = 3; }), "has a pixel format the map does not draw (depth 8, colour type 3)"},
        {"interlaced", layout([](PngLayout& s) { s.interlace = 1; }), "is interlaced"},
        {"rows short", layout([](PngLayout& s) { s.rowBytesDelta = -1; }), "has image data of the wrong size"},
        {"rows far too long", layout([](PngLayout& s) { s.rowBytesDelta = 100; }), "has damaged image data"},
        {"rows long", layout([](PngLayout& s) { s.rowBytesDelta = 1; }), "has image data of the wrong size"},
        {"bad filter", layout([](PngLayout& s) { s.secondRowFilter = 5; }), "has a row with an unknown filter (5)"},
        {"unknown critical chunk", layout([](PngLayout& s) { s.extraChunkBeforeData = chunk("ABCD", {1}); }),
         "has a chunk the map does not know"},
        {"grey palette", layout([](PngLayout& s) { s.colourType = 0; s.extraChunkBeforeData = chunk("PLTE", {1, 2, 3}); }),
         "has a misplaced palette"},
    };
    // Each case must be refused with exactly its reason string.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(decode(c.png, why).isValid()) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
    // Ancillary chunks and a suggested palette beside colour are passed over.
    std::string why;
    // A gAMA chunk is ancillary (lower-case first letter) and is passed over; a palette beside RGB
    // is accepted, unlike the palette beside grey above.
    EXPECT_TRUE(decode(layout([](PngLayout& s) { s.extraChunkBeforeData = chunk("gAMA", {0, 1, 2, 3}); }), why).isValid()) << why;
    EXPECT_TRUE(decode(layout([](PngLayout& s) { s.extraChunkBeforeData = chunk("PLTE", {1, 2, 3}); }), why).isValid()) << why;
}

TEST(MapBackgroundReader, ReadsOnlyRegularFilesOfBoundedSize) {
    testing::TempFolder temp;
    const juce::File file = temp.root().getChildFile("mapBackground.png");
    juce::Image image;
    std::string why;
    // A missing file and a default File both count as missing, not refused.
    EXPECT_EQ(readMapBackground(file, image, why), MapBackgroundRead::kMissing);
    EXPECT_EQ(readMapBackground(juce::File(), image, why), MapBackgroundRead::kMissing);
    ASSERT_TRUE(file.createDirectory());
    EXPECT_EQ(readMapBackground(file, image, why), MapBackgroundRead::kRefused);
    EXPECT_EQ(why, "is not a regular file");
    ASSERT_TRUE(file.deleteRecursively());
    // One byte over the limit, all zeros, refused by size before any decoding.
    juce::MemoryBlock large(static_cast<size_t>(kMaxMapBackgroundBytes) + 1, true);
    ASSERT_TRUE(file.replaceWithData(large.getData(), large.getSize()));
    EXPECT_EQ(readMapBackground(file, image, why), MapBackgroundRead::kRefused);
    EXPECT_EQ(why, "is too large");
    // A refused read leaves the image invalid.
    EXPECT_FALSE(image.isValid());
    const Bytes good = makePng({});
    ASSERT_TRUE(file.replaceWithData(good.data(), good.size()));
    EXPECT_EQ(readMapBackground(file, image, why), MapBackgroundRead::kRead);
    // Width 4 is the default layout's, read back through the file.
    EXPECT_EQ(image.getWidth(), 4);
}

} // namespace
} // namespace corvex
