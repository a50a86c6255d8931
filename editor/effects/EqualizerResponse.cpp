// The equaliser graph's maths.
#include "editor/effects/EqualizerResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>

#include "engine/modules/types/ParametricEq.h"
#include "instrument/params/ParameterIndex.h"

namespace corvex::eqgraph {

namespace {

namespace fx = ParameterIndex::insertfx;

constexpr double kPi = 3.14159265358979323846;
// The engine's frequency curve at values 0, 0.1, ..., 1: its inverse turns a dragged x back into a value.
constexpr double kFrequencyPoints[] = {20, 50, 100, 500, 1000, 3500, 7000, 12000, 15000, 18000, 20000};
// Eleven points make ten segments, and a value is its segment position divided by 10.
constexpr int kFrequencySteps = 10;
// The engine's linear gain at values 0, 1/18, ..., 1 (-20 dB to +20 dB): its inverse turns a dragged y back.
constexpr double kGainPoints[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Nineteen points make eighteen segments.
constexpr int kGainSteps = 18;
// A handle is hit within a square reaching 10 pixels each way from its centre.
constexpr int kHandleReach = 10;

} // namespace

// These three delegate to the engine's curves, so the graph draws what the engine plays.
double frequencyHz(float value) { return eqBandFrequency(value); }
double gainDb(float value) { return eqGainDecibels(value); }
double qFactor(float value) { return eqQ(value); }

// A NaN input fails the first test and gives 0. The loop walks down to the segment whose lower
// point is at most hz. For 750 Hz: i = 3 (500..1000), t = 3 + 250/500 = 3.5, value 0.35.
float frequencyValue(double hz) {
    if (!(hz >= kLowestHz)) return 0.0f;
    if (hz >= kHighestHz) return 1.0f;
    int i = kFrequencySteps - 1;
    while (i > 0 && kFrequencyPoints[i] > hz) --i;
    const double t = i + (hz - kFrequencyPoints[i]) / (kFrequencyPoints[i + 1] - kFrequencyPoints[i]);
    return std::clamp(static_cast<float>(t / kFrequencySteps), 0.0f, 1.0f);
}

bool switchIsOn(float value) { return std::isfinite(value) && std::clamp(static_cast<int>(value * 2.0f), 0, 1) == 1; }

// Out-of-range bands are clamped to 0..3. Only the peak bands use Q, and the high shelf is built
// after the switch so every path returns.
BiquadCoefficients bandCoefficients(int band, const BandValues& v) {
    const double hz = frequencyHz(v.frequency);
    const double db = gainDb(v.gain);
    switch (kBandKinds[std::clamp(band, 0, kBandCount - 1)]) {
    case BandKind::LowShelf: return lowShelfCoefficients(hz, db, kRate);
    case BandKind::Peak: return peakCoefficients(hz, db, qFactor(v.q), kRate);
    case BandKind::HighShelf: break;
    }
    return highShelfCoefficients(hz, db, kRate);
}

// Evaluates the section's transfer function on the unit circle with z1 = e^-jw. A zero or NaN
// denominator returns 0, which levelDb then floors.
double magnitude(const BiquadCoefficients& c, double hz) {
    const double w = 2.0 * kPi * hz / kRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const double den = std::abs(1.0 + c.a1 * z1 + c.a2 * z2);
    if (!(den > 0.0)) return 0.0;
    return std::abs(c.b0 + c.b1 * z1 + c.b2 * z2) / den;
}

// Coefficients are computed for disabled bands too; only the flags decide what levelDb multiplies.
void Response::update(const Bands& bands) {
    for (int b = 0; b < kBandCount; ++b) {
        sections_[size_t(b)] = bandCoefficients(b, bands[size_t(b)]);
        enabled_[size_t(b)] = bands[size_t(b)].enabled;
    }
}

// With no band enabled the product stays 1, which is 0 dB. A zero, NaN or infinite product returns
// kFloorDb.
double Response::levelDb(double hz) const {
    double product = 1.0;
    for (int b = 0; b < kBandCount; ++b)
        if (enabled_[size_t(b)]) product *= magnitude(sections_[size_t(b)], hz);
    if (!(product > 0.0) || !std::isfinite(product)) return kFloorDb;
    return std::max(20.0 * std::log10(product), kFloorDb);
}

// For example, a width of 265 gives 20 pixels per octave, so 48 Hz, two octaves above 12 Hz, lands
// at 35 + 40 = 75. A zero or negative frequency lands at the left edge.
int Axes::xOfFrequency(double hz) const {
    if (!(hz > 0.0)) return kLeft;
    return static_cast<int>(std::floor(kLeft + std::log2(hz / kLowestShownHz) * pixelsPerOctave()));
}

// The inverse of xOfFrequency. A width of 45 or less leaves no pixels per octave and returns 12
// Hz.
double Axes::frequencyAtX(double x) const {
    const double step = pixelsPerOctave();
    if (!(step > 0.0)) return kLowestShownHz;
    return kLowestShownHz * std::pow(2.0, (x - kLeft) / step);
}

// Since height - 19 = plotBottom - kTop, +40 dB maps to kTop, -40 dB to plotBottom, and 0 dB
// halfway between.
double Axes::yOfLevel(double db) const {
    return plotBottom() - (db + kLevelRangeDb) / (2.0 * kLevelRangeDb) * (height - 19);
}

int Axes::curveY(const Response& response, int x) const {
    const double y = yOfLevel(response.levelDb(frequencyAtX(x)));
    const int top = kTop;
    const int bottom = std::max(top, plotBottom());
    if (!std::isfinite(y)) return bottom;
    // The value is clamped to ±1e6 before the int cast so the conversion stays in range. The top
    // bound wins when plotBottom is above kTop on a tiny graph.
    return std::clamp(static_cast<int>(std::clamp(y, -1.0e6, 1.0e6)), top, bottom);
}

// On the curve's own scale: a band's handle sits where its gain puts the curve at its frequency.
int Axes::handleY(float gainValue) const {
    // Unlike curveY, the result is clamped only to ±1e6 and not to the plot.
    const double y = yOfLevel(gainDb(gainValue));
    return std::isfinite(y) ? static_cast<int>(std::clamp(y, -1.0e6, 1.0e6)) : plotBottom();
}

// A height of 19 or less gives no span and returns 0 dB.
double Axes::levelAtY(double y) const {
    const int span = height - 19;
    if (span <= 0) return 0.0;
    return (plotBottom() - y) / span * (2.0 * kLevelRangeDb) - kLevelRangeDb;
}

// For 0 dB, linear is 1, i = 9 and t = 9, so the value is 0.5. A NaN db fails the first test and
// gives 0.
float gainValue(double db) {
    const double linear = std::pow(10.0, db / 20.0);
    if (!(linear > kGainPoints[0])) return 0.0f;
    if (linear >= kGainPoints[kGainSteps]) return 1.0f;
    int i = kGainSteps - 1;
    while (i > 0 && kGainPoints[i] > linear) --i;
    const double t = i + (linear - kGainPoints[i]) / (kGainPoints[i + 1] - kGainPoints[i]);
    return std::clamp(static_cast<float>(t / kGainSteps), 0.0f, 1.0f);
}

float Axes::gainValueAtY(double y) const { return gainValue(levelAtY(y)); }

// Linear in pixels, not dB: kTop gives 1 and plotBottom gives 0. A degenerate height gives the
// midpoint, 0.5.
float Axes::levelValueAtY(double y) const {
    const int span = height - 19;
    if (span <= 0) return 0.5f;
    return std::clamp(static_cast<float>(1.0 - (y - kTop) / span), 0.0f, 1.0f);
}

std::string axisText(double value) {
    const bool thousands = value >= 1000.0;
    if (thousands) value /= 1000.0;
    // Truncates downward rather than rounding: 1499 becomes 1.499, then 1.4, then "1.4K".
    const double cut = std::floor(value * 10.0) / 10.0;
    char text[32];
    if (cut == std::floor(cut))
        std::snprintf(text, sizeof text, "%.0f", cut);
    else
        std::snprintf(text, sizeof text, "%.1f", cut);
    return std::string(text) + (thousands ? "K" : "");
}

// For example, n = 0 gives "12Hz", 3 gives "96", 7 gives 1536 and so "1.5K". Any n of 11 or above
// gives "20K" instead of a doubling.
std::string frequencyLabel(int n) {
    if (n >= 11) return axisText(kHighestHz);
    const std::string text = axisText(Axes::kLowestShownHz * std::pow(2.0, n));
    return n == 0 ? text + "Hz" : text;
}

int bandAt(const Axes& axes, const Bands& bands, int x, int y) {
    int found = -1;
    for (int b = 0; b < kBandCount; ++b) {
        const BandValues& v = bands[size_t(b)];
        if (!v.enabled) continue;
        const int hx = axes.xOfFrequency(frequencyHz(v.frequency));
        const int hy = axes.handleY(v.gain);
        // Later bands overwrite earlier matches, so the highest-numbered hit wins. Disabled bands
        // are never hit.
        if (std::abs(x - hx) <= kHandleReach && std::abs(y - hy) <= kHandleReach) found = b;
    }
    return found;
}

// A right-drag of a shelf band or an out-of-range band gives no edits. Parameter indices come
// unfolded from the fx tables by band.
std::vector<Edit> dragEdits(const Axes& axes, int band, int x, int y, bool rightButton) {
    if (band < 0 || band >= kBandCount) return {};
    const float level = axes.levelValueAtY(y);
    if (rightButton) {
        if (!hasQ(band)) return {};
        return {{fx::kEqQ[band], level}};
    }
    return {{fx::kEqFrequency[band], frequencyValue(axes.frequencyAtX(x))}, {fx::kEqGain[band], axes.gainValueAtY(y)}};
}

} // namespace corvex::eqgraph
