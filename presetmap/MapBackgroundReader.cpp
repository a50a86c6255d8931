/*
 * Decodes the map's background PNG with its own checks. It walks the chunks after the signature
 * and verifies each one's length and CRC. It then reads the header, joins the consecutive
 * image-data chunks, inflates them to exactly the header's row bytes, undoes each row's filter in
 * place and copies the pixels into an image. Each failing step gives an invalid image and a reason
 * in why, which readMapBackground reports as kRefused.
 */
#include "presetmap/MapBackgroundReader.h"

#include <zlib.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "instrument/SafeFileRead.h"
#include "presetmap/MapBackground.h"

namespace corvex {

namespace {

// The standard PNG signature, compared byte for byte before any chunk is read.
constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool isChunk(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Samples per pixel for the colour types decoded here. Palette-indexed type 3 and unknown types
// give 0, which readHeader refuses.
int channelsOf(uint8_t colourType) {
    switch (colourType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 4: return 2; // grey and alpha
    case 6: return 4; // RGBA
    default: return 0;
    }
}

// Filled by readHeader only after every check has passed. Width times channels gives a row's bytes
// without its filter byte.
struct Header {
    int width = 0, height = 0, channels = 0;
    bool hasAlpha = false;
};

// The header's fields, or the reason they are no picture of the map's.
bool readHeader(const uint8_t* p, Header& header, std::string& why) {
    const uint32_t width = bigEndian32(p), height = bigEndian32(p + 4);
    const uint8_t depth = p[8], colourType = p[9], compression = p[10], filter = p[11], interlace = p[12];
    if (width == 0 || height == 0) return why = "has no pixels", false;
    // The cap keeps rows and the inflate target small enough for the later int and uInt casts.
    if (width > static_cast<uint32_t>(kMapBackgroundSize) || height > static_cast<uint32_t>(kMapBackgroundSize))
        return why = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the map's " +
                     std::to_string(kMapBackgroundSize) + " x " + std::to_string(kMapBackgroundSize),
               false;
    header.channels = channelsOf(colourType);
    if (depth != 8 || header.channels == 0)
        return why = "has a pixel format the map does not draw (depth " + std::to_string(depth) + ", colour type " +
                     std::to_string(colourType) + ")",
               false;
    if (compression != 0 || filter != 0) return why = "names an unknown compression or filter method", false;
    if (interlace != 0) return why = "is interlaced", false;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.hasAlpha = colourType == 4 || colourType == 6;
    return true;
}

// Inflates the joined image data into exactly `expected` bytes: a stream that ends early, runs longer or carries
// anything after its end is damaged.
bool inflateExactly(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out, size_t expected,
                    std::string& why) {
    // One byte beyond expected, so a stream longer than the header promises cannot end cleanly
    // inside the buffer; the status or size check catches it.
    out.assign(expected + 1, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return why = "could not be inflated", false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    // Input left over after the stream's end means bytes trail the compressed data.
    const bool leftOver = stream.avail_in != 0;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return why = "has damaged image data", false;
    if (produced != expected || leftOver) return why = "has image data of the wrong size", false;
    out.resize(expected);
    return true;
}

// Paeth predictor with ties going to a, then b. For a=3, b=5, c=4: p is 4, pa 1, pb 1, pc 0, so it
// returns c, 4.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes each row's filter in place; the rows keep their leading filter byte.
bool unfilter(std::vector<uint8_t>& rows, const Header& header, std::string& why) {
    // stride counts sample bytes only; each stored row is stride + 1 bytes, with its filter byte
    // first.
    const size_t stride = static_cast<size_t>(header.width) * static_cast<size_t>(header.channels);
    const size_t bpp = static_cast<size_t>(header.channels);
    const uint8_t* previous = nullptr;
    for (int y = 0; y < header.height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * (stride + 1);
        const uint8_t filter = row[0];
        uint8_t* px = row + 1;
        for (size_t i = 0; i < stride; ++i) {
            // Left and up-left are one pixel (bpp bytes) back, and up is the row above. Outside
            // the picture they count as 0, as in the first row and column.
            const int left = i >= bpp ? px[i - bpp] : 0;
            const int up = previous != nullptr ? previous[i] : 0;
            const int upLeft = previous != nullptr && i >= bpp ? previous[i - bpp] : 0;
            int add = 0;
            switch (filter) {
            case 0: break;
            case 1: add = left; break;
            case 2: add = up; break;
            case 3: add = (left + up) / 2; break;
            case 4: add = paeth(left, up, upLeft); break;
            default: return why = "has a row with an unknown filter (" + std::to_string(filter) + ")", false;
            }
            // Filters subtract modulo 256, so the cast wraps the sum back: a filtered 250 with
            // left 10 gives 4.
            px[i] = static_cast<uint8_t>(px[i] + add);
        }
        // Points at this row's now unfiltered samples, which the next row predicts from.
        previous = px;
    }
    return true;
}

juce::Image toImage(const std::vector<uint8_t>& rows, const Header& header) {
    juce::Image image(header.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, header.width, header.height, false);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const size_t stride = static_cast<size_t>(header.width) * static_cast<size_t>(header.channels);
    for (int y = 0; y < header.height; ++y) {
        const uint8_t* px = rows.data() + static_cast<size_t>(y) * (stride + 1) + 1;
        for (int x = 0; x < header.width; ++x, px += header.channels) {
            juce::Colour colour;
            switch (header.channels) {
            case 1: colour = juce::Colour(px[0], px[0], px[0]); break;
            case 2: colour = juce::Colour(px[0], px[0], px[0], px[1]); break;
            case 3: colour = juce::Colour(px[0], px[1], px[2]); break;
            default: colour = juce::Colour(px[0], px[1], px[2], px[3]); break;
            }
            pixels.setPixelColour(x, y, colour);
        }
    }
    return image;
}

} // namespace

juce::Image decodeMapBackground(const void* data, size_t size, std::string& why) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The comma operator sets why and returns the invalid image in one statement, as throughout
    // this function.
    if (size < kSignature.size() || std::memcmp(bytes, kSignature.data(), kSignature.size()) != 0)
        return why = "is no PNG picture", juce::Image();
    Header header;
    bool seenHeader = false, seenEnd = false, dataEnded = false;
    std::vector<uint8_t> compressed;
    size_t at = kSignature.size();
    while (!seenEnd) {
        if (size - at < 12) return why = "ends early", juce::Image();
        const uint32_t length = bigEndian32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        // Written as length > size - at - 12, not as a sum, so a huge length cannot overflow.
        if (length > size - at - 12) return why = "ends inside a chunk", juce::Image();
        for (int k = 0; k < 4; ++k)
            if (!std::isalpha(type[k])) return why = "has a chunk with no name", juce::Image();
        const uint8_t* body = type + 4;
        // The CRC covers the type and the body, not the length field.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
        if (crc != bigEndian32(body + length)) return why = "has a damaged chunk (CRC)", juce::Image();
        at += 12 + size_t{length};

        // In PNG, an uppercase first letter marks a chunk a decoder must understand.
        const bool critical = std::isupper(type[0]) != 0;
        if (!seenHeader) {
            // IHDR must come first and be exactly 13 bytes, which readHeader then reads without
            // further bounds checks.
            if (!isChunk(type, "IHDR") || length != 13) return why = "does not start with its header", juce::Image();
            if (!readHeader(body, header, why)) return juce::Image();
            seenHeader = true;
        } else if (isChunk(type, "IDAT")) {
            if (dataEnded) return why = "has its image data in pieces", juce::Image();
            compressed.insert(compressed.end(), body, body + length);
        } else {
            // Any chunk after the image data has begun closes it, so a later IDAT is refused as
            // split data.
            if (!compressed.empty()) dataEnded = true;
            if (isChunk(type, "IEND")) {
                seenEnd = true;
            } else if (isChunk(type, "PLTE")) {
                // A suggested palette is allowed beside colour; grey pictures have none.
                if (header.channels < 3 || length == 0 || length % 3 != 0 || length > 768 || !compressed.empty())
                    return why = "has a misplaced palette", juce::Image();
            } else if (critical || isChunk(type, "IHDR")) {
                // A second IHDR, or any critical chunk other than IEND and PLTE, is refused.
                return why = "has a chunk the map does not know", juce::Image();
            }
            // Ancillary chunks (text, gamma, ...) say nothing the map draws.
        }
    }
    if (compressed.empty()) return why = "has no image data", juce::Image();
    // A 1024-wide RGB picture has rows of 1024 × 3 + 1 = 3073 bytes, so its inflated data must be
    // exactly 3073 × height bytes.
    const size_t rowBytes = static_cast<size_t>(header.width) * static_cast<size_t>(header.channels) + 1;
    std::vector<uint8_t> rows;
    if (!inflateExactly(compressed, rows, rowBytes * static_cast<size_t>(header.height), why)) return {};
    if (!unfilter(rows, header, why)) return {};
    return toImage(rows, header);
}

MapBackgroundRead readMapBackground(const juce::File& file, juce::Image& image, std::string& why) {
    // A default File stands for an empty path and counts as missing, not refused.
    if (file == juce::File()) return MapBackgroundRead::kMissing;
    const FileRead read = readRegularFile(file, kMaxMapBackgroundBytes);
    if (read.status == FileRead::kMissing) return MapBackgroundRead::kMissing;
    // Any other read failure becomes kRefused, with whyUnread's text in why.
    if (read.status != FileRead::kRead) {
        why = whyUnread(read.status);
        return MapBackgroundRead::kRefused;
    }
    juce::Image decoded = decodeMapBackground(read.bytes.getData(), read.bytes.getSize(), why);
    if (!decoded.isValid()) return MapBackgroundRead::kRefused;
    // Assigned only on success, so the caller's image is left as it was on every other path.
    image = decoded;
    return MapBackgroundRead::kRead;
}

} // namespace corvex
