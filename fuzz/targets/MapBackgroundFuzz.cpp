// "mapBackground.png", which the map view reads when the browser opens: a picture taken is one the map can
// draw, and anything else is refused with a reason. The first byte chooses whether the chunks' CRCs are made
// right before reading (odd) or left as they are (even): damage behind a sound CRC reaches the header checks,
// the inflate and the filters, which a CRC would otherwise hide from the fuzzer.
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "presetmap/MapBackground.h"
#include "presetmap/MapBackgroundReader.h"

using namespace corvex;

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void repairCrcs(std::vector<uint8_t>& png) {
    size_t at = 8;
    while (png.size() >= at + 12) {
        const uint32_t length = bigEndian32(png.data() + at);
        if (length > png.size() - at - 12) return;
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, png.data() + at + 4, length + 4));
        uint8_t* out = png.data() + at + 8 + length;
        for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(crc >> (24 - 8 * k));
        at += 12 + size_t{length};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> png(data + 1, data + size);
    if ((data[0] & 1) != 0) repairCrcs(png);

    std::string why;
    const juce::Image image = decodeMapBackground(png.data(), png.size(), why);
    if (!image.isValid()) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (image.getWidth() < 1 || image.getHeight() < 1 || image.getWidth() > kMapBackgroundSize ||
        image.getHeight() > kMapBackgroundSize)
        std::abort();
    // Through the file, as the view reads it, the same picture comes back.
    static const juce::File folder = fuzz::freshFolder("map-background");
    const juce::File file = folder.getChildFile("mapBackground.png");
    fuzz::writeInput(file, png.data(), png.size());
    juce::Image again;
    if (readMapBackground(file, again, why) != MapBackgroundRead::kRead) std::abort();
    const int x = image.getWidth() - 1, y = image.getHeight() - 1;
    if (again.getBounds() != image.getBounds() || again.getPixelAt(x, y) != image.getPixelAt(x, y)) std::abort();
    return 0;
}
