// Reading "mapBackground.png" back. The file is ours, but a user, a full disk or a crash can leave it damaged,
// and the general image loader does not survive every damaged PNG. So the map's pictures are read by a small
// decoder of their own that checks everything before it trusts it: the signature, every chunk's length and CRC,
// the header, and an image stream that inflates to exactly the rows the header promises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <juce_graphics/juce_graphics.h>

namespace corvex {

// Larger than any picture the map needs: 1024 x 1024 with four channels, stored uncompressed.
constexpr int64_t kMaxMapBackgroundBytes = 8 * 1024 * 1024;

// Decodes a PNG of 8-bit grey, grey and alpha, RGB or RGBA, not interlaced, at most 1024 x 1024 pixels: the
// pictures the map draws. Anything else, or any damage, gives an invalid image and the reason in `why`.
juce::Image decodeMapBackground(const void* data, size_t size, std::string& why);

enum class MapBackgroundRead {
    kRead,    // the picture is in the image
    kMissing, // no file at the path (or an empty path)
    kRefused, // something there, but not a picture the map can draw (the reason says what)
};

// Reads the file at the path: a regular file of at most kMaxMapBackgroundBytes, decoded as above. The image is
// set only when the picture was read.
MapBackgroundRead readMapBackground(const juce::File& file, juce::Image& image, std::string& why);

} // namespace corvex
