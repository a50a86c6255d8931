/*
 * Adds up one coloured glow per record over a fixed ground in a float buffer, then stretches that
 * sum into an 8-bit RGB image. The image can be encoded as PNG and written over the file at the
 * support's background path. Rendering only reads the records, and the optional goOn callback lets
 * a caller stop it between records.
 */
#include "presetmap/MapBackground.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/InstrumentType.h"
#include "presets/SafeFileWrite.h"

namespace corvex {

namespace {

constexpr float kGlowPeak = 40.0f;
constexpr float kGlowExponent = 0.33f;
// pow(72000, 0.33) is above 40, so from this squared distance on a glow adds nothing: the pixels beyond it are
// skipped, and the image is the same as if every pixel had been visited.
constexpr float kGlowReachSquared = 72000.0f;
constexpr int kGlowReach = 269; // > sqrt(72000)

// At d2 0 the glow is 40; at d2 1000 it is 40 - 1000^0.33, about 30. The early return keeps pow
// off pixels past the reach.
float glow(float d2) {
    if (d2 >= kGlowReachSquared) return 0.0f;
    const float v = kGlowPeak - std::pow(d2, kGlowExponent);
    return v > 0.0f ? v : 0.0f;
}

} // namespace

juce::Image renderMapBackground(const PresetMapRecords& records) { return renderMapBackground(records, {}); }

juce::Image renderMapBackground(const PresetMapRecords& records, const std::function<bool(size_t drawn)>& goOn) {
    constexpr int n = kMapBackgroundSize;
    // Three floats per pixel, row by row. The ground of 0.1, 0.2, 0.1 keeps green above red and
    // blue where no glow lands.
    std::vector<float> sum(static_cast<size_t>(n) * n * 3);
    for (size_t p = 0; p < sum.size(); p += 3) {
        sum[p] = 0.1f;
        sum[p + 1] = 0.2f;
        sum[p + 2] = 0.1f;
    }
    size_t drawn = 0;
    for (const PresetMapRecord& record : records) {
        // Asked before each record, so a stop never leaves a half-drawn picture; the invalid image
        // tells the caller the render was dropped.
        if (goOn && !goOn(drawn)) return {};
        ++drawn;
        // A record without a finite place is still counted in drawn, but it adds no glow.
        if (!std::isfinite(record.x) || !std::isfinite(record.y)) continue;
        const TypeColour c = instrumentTypeColour(record.type);
        // Only the square the glow reaches; a record far outside the image reaches no pixel.
        const float reach = static_cast<float>(kGlowReach);
        if (record.x < -reach || record.x > n - 1 + reach || record.y < -reach || record.y > n - 1 + reach) continue;
        const int i0 = std::max(0, static_cast<int>(std::floor(record.x - reach)));
        const int i1 = std::min(n - 1, static_cast<int>(std::ceil(record.x + reach)));
        const int j0 = std::max(0, static_cast<int>(std::floor(record.y - reach)));
        const int j1 = std::min(n - 1, static_cast<int>(std::ceil(record.y + reach)));
        for (int j = j0; j <= j1; ++j) {
            const float dy = record.y - static_cast<float>(j);
            for (int i = i0; i <= i1; ++i) {
                const float dx = record.x - static_cast<float>(i);
                const float v = glow(dx * dx + dy * dy);
                if (v == 0.0f) continue;
                float* pixel = &sum[(static_cast<size_t>(j) * n + static_cast<size_t>(i)) * 3];
                pixel[0] += c.red * v;
                pixel[1] += c.green * v;
                pixel[2] += c.blue * v;
            }
        }
    }

    // Min and max are taken over all three channels together, so the stretch keeps the balance
    // between the channels. With no records the sum holds only 0.1 and 0.2, so red and blue map to
    // 40 and green to 255.
    float largest = 0.0f, smallest = 1e7f;
    for (const float value : sum) {
        largest = std::max(largest, value);
        smallest = std::min(smallest, value);
    }
    // The ground's two levels always differ, so the range is never empty.
    const float range = largest > smallest ? largest - smallest : 1.0f;

    juce::Image image(juce::Image::RGB, n, n, false);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float* s = &sum[(static_cast<size_t>(j) * n + static_cast<size_t>(i)) * 3];
            const auto channel = [&](float value) {
                // (value - smallest) / range lies in 0..1, so 215 times it plus 40 lands in
                // 40..255.
                return static_cast<juce::uint8>(std::clamp((value - smallest) * 215.0f / range + 40.0f, 40.0f, 255.0f));
            };
            pixels.setPixelColour(i, j, juce::Colour(channel(s[0]), channel(s[1]), channel(s[2])));
        }
    }
    return image;
}

juce::MemoryBlock encodeMapBackground(const juce::Image& image) {
    juce::MemoryOutputStream png;
    // An invalid image, such as the one a stopped render gives, yields an empty block rather than
    // a PNG.
    if (!image.isValid() || !juce::PNGImageFormat().writeImageToStream(image, png)) return {};
    return png.getMemoryBlock();
}

juce::MemoryBlock mapBackgroundPng(const PresetMapRecords& records) {
    return encodeMapBackground(renderMapBackground(records));
}

bool writeMapBackground(ISoundmapSupportBase& support, const juce::MemoryBlock& png) {
    return writeMapBackground(support.getBackgroundImagePath(), png);
}

bool writeMapBackground(const std::string& path, const juce::MemoryBlock& png) {
    // Refusing an empty block means a failed encode never replaces an existing file.
    if (path.empty() || png.getSize() == 0) return false;
    const juce::File file(juce::String::fromUTF8(path.data(), static_cast<int>(path.size())));
    return replaceFileSafely(file, png);
}

bool saveMapBackground(ISoundmapSupportBase& support, const PresetMapRecords& records) {
    // Checked first, so an unset path costs no render.
    if (support.getBackgroundImagePath().empty()) return false;
    return writeMapBackground(support, mapBackgroundPng(records));
}

} // namespace corvex
