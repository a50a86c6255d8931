// The equaliser graph: its maths (value curves, mirrored cut and boost, axes and labels), the curve it draws
// set against the engine's equaliser measured on an impulse, and what a drag on its handles edits; the
// distortion graph's drive table and curve.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "editor/effects/CorvanDistortionGraphComponent.h"
#include "editor/effects/CorvanEqualizerGraphComponent.h"
#include "editor/effects/DistortionCurve.h"
#include "editor/effects/EqualizerResponse.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModuleFramework.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/ParametricEq.h"
#include "instrument/params/ParameterIndex.h"
#include "tests/engine/ModuleRig.h"
#include "tests/support/FakeGui.h"

namespace corvex {
namespace {

namespace P = ParameterIndex;
namespace fx = ParameterIndex::insertfx;
using eqgraph::Axes;
using eqgraph::Bands;

constexpr int kGraphWidth = 418;
constexpr int kGraphHeight = 104;

// Packs the ten values, in the order F1 G1 F2 G2 Q2 F3 G3 Q3 F4 G4, into the four bands. The first
// and last bands get no Q value.
Bands bandsOf(std::array<float, 10> values, std::array<bool, 4> on) {
    Bands b;
    for (int band = 0; band < 4; ++band) b[size_t(band)].enabled = on[size_t(band)];
    // Each entry is {band, field}, with field 0 for frequency, 1 for gain and 2 for Q. For
    // example, p = 4 maps to {1, 2}, the second band's Q.
    const int slots[10][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}};
    for (int p = 0; p < 10; ++p) {
        eqgraph::BandValues& v = b[size_t(slots[p][0])];
        (slots[p][1] == 0 ? v.frequency : slots[p][1] == 1 ? v.gain : v.q) = values[size_t(p)];
    }
    return b;
}

// A fresh Response is built on every call, so no state carries over from one band set to the next.
double levelOf(const Bands& bands, double hz) {
    eqgraph::Response r;
    r.update(bands);
    return r.levelDb(hz);
}

TEST(EqMaths, ValueCurvesAndTheirInverse) {
    struct Case {
        float value;
        double hz, db, q;
    };
    // Each case holds a value and the frequency, gain and Q expected from it. 0.5 lies at the
    // middle: 3500 Hz, 0 dB and Q 6. The out-of-range values -0.5 and 1.5 clamp to the results for
    // 0 and 1.
    const Case cases[] = {{0.0f, 20, -20, 1},          {0.5f, 3500, 0, 6},         {1.0f, 20000, 20, 20},
                          {-0.5f, 20, -20, 1},         {1.5f, 20000, 20, 20},      {0.05f, 35, 20 * std::log10(0.19), 1.25},
                          {0.55f, 5250, 20 * std::log10(1.9), 4 + 0.75 * 4}};
    for (const Case& c : cases) {
        EXPECT_NEAR(eqgraph::frequencyHz(c.value), c.hz, 1e-2) << c.value;
        EXPECT_NEAR(eqgraph::gainDb(c.value), c.db, 1e-3) << c.value;
        EXPECT_NEAR(eqgraph::qFactor(c.value), c.q, 1e-3) << c.value;
    }
    // The step 0.0625 is exact in binary, so the loop reaches v = 1.0 exactly and checks 17 round
    // trips.
    for (float v = 0.0f; v <= 1.0f; v += 0.0625f)
        EXPECT_NEAR(eqgraph::frequencyValue(eqgraph::frequencyHz(v)), v, 1e-5) << v;
    // Anything below 20 Hz, and NaN, maps to value 0; 20 kHz and above map to 1.
    EXPECT_EQ(eqgraph::frequencyValue(19.9), 0.0f);
    EXPECT_EQ(eqgraph::frequencyValue(std::nan("")), 0.0f);
    EXPECT_EQ(eqgraph::frequencyValue(20000.0), 1.0f);
    EXPECT_EQ(eqgraph::frequencyValue(1e9), 1.0f);
}

TEST(EqMaths, FlatAtHalfGainAndCutsMirrorBoosts) {
    const double probes[] = {25, 90, 400, 1000, 2500, 7000, 12000, 19000};
    // Every band on at 0 dB: flat, whatever the frequency and Q; every band off: flat too.
    for (float f : {0.0f, 0.3f, 0.77f, 1.0f}) {
        // Every gain value is 0.5 (0 dB) while the frequencies and Qs change with f, and the curve
        // must stay flat.
        const Bands flat = bandsOf({f, 0.5f, f, 0.5f, f, f, 0.5f, 1.0f - f, f, 0.5f}, {true, true, true, true});
        // Here the gains sit at their extremes but all four switches are off, so the level must be
        // exactly 0.
        const Bands off = bandsOf({f, 1.0f, f, 0.0f, f, f, 1.0f, f, f, 0.0f}, {false, false, false, false});
        for (double hz : probes) {
            EXPECT_NEAR(levelOf(flat, hz), 0.0, 1e-9) << f << " " << hz;
            EXPECT_EQ(levelOf(off, hz), 0.0) << f << " " << hz;
        }
    }
    // Each band alone, at full boost and full cut: -20 and +20 dB at the peaks' centres, mirror images elsewhere.
    for (int band = 0; band < 4; ++band) {
        std::array<bool, 4> on{};
        on[size_t(band)] = true;
        const std::array<float, 10> base{0.3f, 0.5f, 0.35f, 0.5f, 0.3f, 0.6f, 0.5f, 0.5f, 0.65f, 0.5f};
        std::array<float, 10> boost = base, cut = base;
        // The index of each band's gain within the ten values. For the two middle bands the
        // frequency comes just before the gain, which is why the centre below reads gain[band] -
        // 1.
        const size_t gain[4] = {1, 3, 6, 9};
        boost[gain[band]] = 1.0f;
        cut[gain[band]] = 0.0f;
        for (double hz : probes) {
            const double up = levelOf(bandsOf(boost, on), hz);
            // The cut curve must be the exact negative of the boost curve, and the boost must stay
            // between 0 and +20 dB.
            EXPECT_NEAR(up, -levelOf(bandsOf(cut, on), hz), 1e-9) << band << " " << hz;
            EXPECT_LE(up, 20.0 + 1e-9);
            EXPECT_GE(up, -1e-9);
        }
        // Only bands with a Q are peaks that reach their full gain at their centre frequency.
        if (eqgraph::hasQ(band)) {
            const double centre = eqgraph::frequencyHz(base[gain[band] - 1]);
            EXPECT_NEAR(levelOf(bandsOf(boost, on), centre), 20.0, 1e-6) << band;
            EXPECT_NEAR(levelOf(bandsOf(cut, on), centre), -20.0, 1e-6) << band;
        }
    }
}

TEST(EqMaths, AxesLabelsAndTheirGuards) {
    // Each label doubles the one before it, starting at 12 Hz: 12 × 2^7 = 1536 shows as "1.5K". At
    // n = 11, 12 × 2^11 = 24576 would pass the top, so the label shows "20K".
    const char* expected[] = {"12Hz", "24", "48", "96", "192", "384", "768", "1.5K", "3K", "6.1K", "12.2K", "20K"};
    for (int n = 0; n <= 11; ++n) EXPECT_EQ(eqgraph::frequencyLabel(n), expected[n]) << n;
    EXPECT_EQ(eqgraph::axisText(-40), "-40");
    EXPECT_EQ(eqgraph::axisText(0), "0");
    // Axis text shows at most one decimal place.
    EXPECT_EQ(eqgraph::axisText(2.55), "2.5");

    for (int width : {200, 418, 611}) {
        const Axes a{width, kGraphHeight};
        for (int x = Axes::kLeft; x < Axes::kLeft + a.plotWidth(); x += 7)
            EXPECT_NEAR(a.xOfFrequency(a.frequencyAtX(x + 0.5)), x, 0) << width;
        EXPECT_EQ(a.xOfFrequency(12.0), 35);
        // 12 Hz falls on pixel 35, and the plot width is the 20 kHz pixel less 36, one pixel to
        // the right of it.
        EXPECT_EQ(a.plotWidth(), a.xOfFrequency(20000.0) - 36);
    }
    const Axes a{kGraphWidth, kGraphHeight};
    // For a height of 104, +40 dB is drawn at y 5 and -40 dB at y 104 - 14 = 90.
    EXPECT_DOUBLE_EQ(a.yOfLevel(40.0), 5.0);
    EXPECT_DOUBLE_EQ(a.yOfLevel(-40.0), kGraphHeight - 14.0);
    // Gain value 0.5 sits halfway between those bounds: 5 + 85 / 2 = 47 in integer pixels.
    EXPECT_EQ(a.handleY(0.5f), 5 + (kGraphHeight - 19) / 2);
    // The level value read from a height clamps: anything above the plot gives 1, and anything far
    // below gives 0.
    EXPECT_FLOAT_EQ(a.levelValueAtY(5.0), 1.0f);
    EXPECT_FLOAT_EQ(a.levelValueAtY(-50.0), 1.0f);
    EXPECT_FLOAT_EQ(a.levelValueAtY(1000.0), 0.0f);

    // Far beyond +40 dB (all four bands boosting at one spot) the curve stays inside the plot.
    eqgraph::Response loud;
    // All four bands boost near 19 kHz, so the summed level passes +40 dB, and the drawn y must
    // clamp to the top, 5.
    loud.update(bandsOf({1.0f, 1.0f, 0.975f, 1.0f, 1.0f, 0.975f, 1.0f, 1.0f, 0.5f, 1.0f}, {true, true, true, true}));
    EXPECT_GT(loud.levelDb(19000.0), 40.0);
    EXPECT_EQ(a.curveY(loud, a.xOfFrequency(19000.0)), 5);

    // Graphs too small to hold a plot divide by nothing and draw nothing wild.
    for (const Axes tiny : {Axes{0, 0}, Axes{45, 19}, Axes{30, 10}}) {
        EXPECT_TRUE(std::isfinite(tiny.frequencyAtX(100))) << tiny.width;
        EXPECT_TRUE(std::isfinite(tiny.levelValueAtY(3))) << tiny.height;
        const int y = tiny.curveY(loud, 40);
        EXPECT_GE(y, Axes::kTop);
    }
    FakeGui gui;
    CorvanEqualizerGraphComponent graph(0, &gui);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{40, 15}, std::pair{46, 20}}) {
        graph.setSize(w, h);
        // A juce::Image needs at least one pixel each way, so a zero size is widened to 1 × 1
        // while the component keeps its own size.
        juce::Image image(juce::Image::ARGB, std::max(w, 1), std::max(h, 1), true);
        juce::Graphics g(image);
        graph.paintEntireComponent(g, false);
    }
}

// The engine's own equaliser, fed one impulse: its spectrum at a frequency is what the player hears there.
class EqGraphAgainstEngine : public testing::ModuleRig {
protected:
    // The impulse response runs for kBlocks × kBlockFrames samples, and levelAt sums over all of
    // them.
    static constexpr int kBlocks = 512;

    std::vector<double> impulseResponse(const std::array<float, 10>& values, const std::array<bool, 4>& on) {
        // Two leading words come before 25 parameter words. The ten values start at offset 2 + 7,
        // and the four switches at 2 + 17.
        std::array<uint16_t, 2 + 25> data{};
        // The value is scaled by 16384 and truncated toward zero; for example, 0.8 gives 13107.2,
        // stored as 13107.
        auto word = [](float v) { return uint16_t(int16_t(std::trunc(v * 16384.0))); };
        for (int p = 0; p < 10; ++p) data[size_t(2 + 7 + p)] = word(values[size_t(p)]);
        for (int b = 0; b < 4; ++b) data[size_t(2 + 17 + b)] = on[size_t(b)] ? 1 : 0;
        data[2 + 21] = 16384; // all wet
        data[2 + 23] = 12288; // unity output
        // The parameter record is loaded from the words first; then a module is taken from the
        // pool, initialised from that record, and given a buffer for port 0.
        blockLoaderFor(ModuleType::ParametricEq)(data.data(), 25, &record, &context);
        void* m = pools->poolForType(ModuleType::ParametricEq)->allocate();
        initModuleByType(m, ModuleType::ParametricEq, &record, 0, &context);
        acquirePortBuffer(*modulePortAddress(m, 0));
        PortEntry audio = bufferPort();
        testing::Wiring<12> w(16);
        w.connect(0, &audio);
        std::vector<double> out;
        for (int b = 0; b < kBlocks; ++b) {
            // Only the first frame of the first block is 1, and every later frame is 0. Appending
            // each block's output therefore collects the equaliser's impulse response.
            for (int n = 0; n < kBlockFrames; ++n) portBuffer(audio)[n] = (b == 0 && n == 0) ? 1.0f : 0.0f;
            processModuleByType(m, w.descriptors.data(), w.sources.data(), w.counts.data());
            const float* o = portBuffer(*modulePortAddress(m, 0));
            out.insert(out.end(), o, o + kBlockFrames);
        }
        // Teardown runs in reverse order: the input port's user is released, the module is reset,
        // and it goes back to its pool.
        releasePortUser(audio);
        resetModuleByType(m);
        pools->poolForType(ModuleType::ParametricEq)->release(m);
        return out;
    }

    static double levelAt(const std::vector<double>& impulse, double hz) {
        std::complex<double> sum;
        for (size_t n = 0; n < impulse.size(); ++n)
            sum += impulse[n] * std::polar(1.0, -2.0 * 3.14159265358979323846 * hz * double(n) / eqgraph::kRate);
        return 20.0 * std::log10(std::abs(sum));
    }

    ParameterRecord record;
};

TEST_F(EqGraphAgainstEngine, TheDrawnCurveIsWhatTheEngineEqualiserPlays) {
    struct Case {
        const char* name;
        std::array<float, 10> values; // F1 G1 F2 G2 Q2 F3 G3 Q3 F4 G4
        std::array<bool, 4> on;
    };
    const Case cases[] = {
        {"boost and cut", {0.25f, 0.8f, 0.45f, 0.15f, 0.4f, 0.62f, 0.95f, 0.3f, 0.75f, 0.3f}, {true, true, true, true}},
        {"peaks only", {0.1f, 0.0f, 0.33f, 1.0f, 0.1f, 0.71f, 0.05f, 0.5f, 0.9f, 1.0f}, {false, true, true, false}},
        {"shelves only", {0.32f, 0.1f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0.58f, 0.9f}, {true, false, false, true}},
    };
    FakeGui gui;
    for (const Case& c : cases) {
        // Chain 1's rows are written before the graph is built: the values go into every second
        // row from kFirstValue, then the four switches.
        for (int p = 0; p < 10; ++p) gui.values[P::foldEffectIndex(1, fx::kFirstValue + 2 * p)] = c.values[size_t(p)];
        for (int b = 0; b < 4; ++b) gui.values[P::foldEffectIndex(1, fx::kEqBandSwitch[b])] = c.on[size_t(b)] ? 1.0f : 0.0f;
        CorvanEqualizerGraphComponent graph(1, &gui);
        graph.setSize(kGraphWidth, kGraphHeight);
        const std::vector<double> impulse = impulseResponse(c.values, c.on);
        const Axes a = graph.axes();
        // The plot is probed every 45 pixels, starting 20 pixels in. The modelled level must match
        // the measured one within 0.05 dB, and the drawn y must fall within a pixel of the
        // measured level clamped to the plot.
        for (int x = Axes::kLeft + 20; x < Axes::kLeft + a.plotWidth(); x += 45) {
            const double hz = a.frequencyAtX(x);
            const double heard = levelAt(impulse, hz);
            EXPECT_NEAR(levelOf(graph.getBands(), hz), heard, 0.05) << c.name << " at " << hz << " Hz";
            const double y = std::clamp(a.yOfLevel(heard), 5.0, double(kGraphHeight - 14));
            EXPECT_NEAR(graph.curveYAt(x), y, 1.0) << c.name << " at " << hz << " Hz";
        }
    }
}

// A drag edits the band under the mouse: frequency and gain with the left button, a peak's Q with the right.
TEST(EqGraphDrag, HandlesTakeTheEditsTheirButtonsMean) {
    struct Case {
        const char* name;
        int chain;
        std::vector<std::pair<int, float>> values; // chain-0 rows
        int pressBand;                            // whose handle is pressed; -1 presses empty plot
        bool right;
        int dragged;
        std::vector<int> editedRows; // chain-0 rows, in order
    };
    // Rows 49, 53, 59 and 65 are the frequency rows checked below; giving them 0.2 to 0.8 spreads
    // the four handles apart.
    const std::vector<std::pair<int, float>> allOn{{335, 1.0f}, {336, 1.0f}, {337, 1.0f}, {338, 1.0f},
                                                   {49, 0.2f},  {53, 0.4f},  {59, 0.6f},  {65, 0.8f}};
    std::vector<std::pair<int, float>> stacked = allOn;
    // Entries are applied in order, so this second value for row 53 overrides 0.4 and lands band
    // 2's handle on band 1's.
    stacked.push_back({53, 0.2f}); // band 2's handle on band 1's
    // A left drag edits a frequency row and then a gain row. A right drag on a peak edits a single
    // row, while on a shelf it edits nothing. With stacked handles, the press aimed at band 0
    // drags band 1.
    const Case cases[] = {
        {"low shelf, left", 0, allOn, 0, false, 0, {49, 51}},
        {"peak 1, right", 0, allOn, 1, true, 1, {57}},
        {"peak 2, right, chain 1", 1, allOn, 2, true, 2, {63}},
        {"high shelf, right", 0, allOn, 3, true, 3, {}},
        {"high shelf, left, chain 1", 1, allOn, 3, false, 3, {65, 67}},
        {"empty plot", 0, allOn, -1, false, -1, {}},
        {"band switched off", 0, {{336, 1.0f}, {53, 0.8f}, {49, 0.2f}}, 0, false, -1, {}},
        {"stacked handles", 0, stacked, 0, false, 1, {53, 55}},
    };
    for (const Case& c : cases) {
        FakeGui gui;
        for (auto [row, v] : c.values) gui.values[P::foldEffectIndex(c.chain, row)] = v;
        CorvanEqualizerGraphComponent graph(c.chain, &gui);
        graph.setSize(kGraphWidth, kGraphHeight);
        const Axes a = graph.axes();
        // By default the press lands near the top right of the plot, away from every handle.
        juce::Point<float> at(float(Axes::kLeft + a.plotWidth() - 2), 8.0f);
        if (c.pressBand >= 0) {
            const eqgraph::BandValues& band = graph.getBands()[size_t(c.pressBand)];
            // The press is offset from the handle's centre by (3, -2) pixels, so the hit test must
            // accept a small miss.
            at = {float(a.xOfFrequency(eqgraph::frequencyHz(band.frequency)) + 3), float(a.handleY(band.gain) - 2)};
        }
        const juce::ModifierKeys mods = c.right ? juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)
                                                : juce::ModifierKeys();
        graph.mouseDown(mouseEvent(graph, at, mods, at));
        EXPECT_EQ(graph.getDraggedBand(), c.dragged) << c.name;
        // The drag target is 1 kHz, at the height of gain value 0.75.
        const juce::Point<float> to(float(a.xOfFrequency(1000.0)), float(a.handleY(0.75f)));
        graph.mouseDrag(mouseEvent(graph, to, mods, at));
        std::vector<int> rows;
        for (const FakeGui::Edit& e : gui.edits) {
            EXPECT_EQ(e.kind, MVGuiInterface::kNewValue) << c.name;
            // Every edit is mapped back to its chain-0 row. For chain 1 the raw index must differ,
            // which shows the edit reached chain 1's own row.
            rows.push_back(fx::chainZeroIndex(e.index));
            if (c.chain == 1) {
                EXPECT_NE(e.index, rows.back()) << c.name << " edits chain 1's rows";
            }
            const bool isFrequency = rows.back() == 49 || rows.back() == 53 || rows.back() == 59 || rows.back() == 65;
            // A left drag puts the gain where the handle is drawn (0.75 give or take a pixel); a right drag
            // takes the Q from the height in the plot.
            const float expected = isFrequency ? eqgraph::frequencyValue(a.frequencyAtX(to.x))
                                   : c.right   ? a.levelValueAtY(to.y)
                                               : a.gainValueAtY(to.y);
            EXPECT_NEAR(e.value, expected, 1e-4) << c.name;
            if (!isFrequency && !c.right) {
                EXPECT_NEAR(e.value, 0.75f, 0.03) << c.name;
            }
        }
        EXPECT_EQ(rows, c.editedRows) << c.name;
    }
}

// A band's handle sits on the curve: at a peak band's own frequency the curve's level is the band's gain.
TEST(EqGraphHandles, AHandleSitsOnItsCurveAndDragsBackToItsGain) {
    FakeGui gui;
    // Band index 1 is switched on at 1 kHz with Q value 1; each gain is then echoed in turn.
    gui.values[fx::kEqBandSwitch[1]] = 1.0f;
    gui.values[fx::kEqFrequency[1]] = eqgraph::frequencyValue(1000.0);
    gui.values[fx::kEqQ[1]] = 1.0f;
    CorvanEqualizerGraphComponent graph(0, &gui);
    graph.setSize(kGraphWidth, kGraphHeight);
    const Axes a = graph.axes();
    const int x = a.xOfFrequency(1000.0);
    for (const float gain : {0.0f, 0.1f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f}) {
        SCOPED_TRACE(gain);
        gui.echo(fx::kEqGain[1], gain);
        EXPECT_NEAR(a.handleY(gain), graph.curveYAt(x), 1) << eqgraph::gainDb(gain) << " dB";
        // Reading the gain value back from the height of that gain's dB level must return the same
        // value.
        EXPECT_NEAR(a.gainValueAtY(a.yOfLevel(eqgraph::gainDb(gain))), gain, 1e-4);
    }
    // A cut's handle lies below the 0 dB line by as much as a boost of the same size lies above it.
    const double zero = a.yOfLevel(0.0);
    // The cut handle and the boost handle lie equally far from the 0 dB line, within a pixel.
    EXPECT_NEAR(a.handleY(0.0f) - zero, zero - a.handleY(1.0f), 1.0);
    EXPECT_FLOAT_EQ(a.gainValueAtY(Axes::kTop), 1.0f) << "beyond +20 dB";
    EXPECT_FLOAT_EQ(a.gainValueAtY(a.plotBottom()), 0.0f) << "beyond -20 dB";
}

TEST(EqGraphFollows, EchoesOfItsChainRedrawTheCurve) {
    FakeGui gui;
    CorvanEqualizerGraphComponent graph(1, &gui);
    graph.setSize(kGraphWidth, kGraphHeight);
    const int x = graph.axes().xOfFrequency(1000.0);
    // This is the flat reference at 1 kHz before any echo.
    const int flat = graph.curveYAt(x);
    gui.echo(P::foldEffectIndex(1, fx::kEqGain[1]), 1.0f);
    gui.echo(P::foldEffectIndex(1, fx::kEqFrequency[1]), eqgraph::frequencyValue(1000.0));
    EXPECT_EQ(graph.curveYAt(x), flat) << "band 2 is still off";
    gui.echo(P::foldEffectIndex(1, fx::kEqBandSwitch[1]), 1.0f);
    EXPECT_NEAR(graph.curveYAt(x), graph.axes().yOfLevel(20.0), 1.0);
    // This echo goes to the unfolded row, which belongs to chain 0, so chain 1's curve must keep
    // its +20 dB peak.
    gui.echo(fx::kEqBandSwitch[1], 0.0f);
    EXPECT_NEAR(graph.curveYAt(x), graph.axes().yOfLevel(20.0), 1.0) << "chain 0's switch is another row";
    // The graph registers exactly one listener on this row of its chain, not one per redraw.
    EXPECT_EQ(gui.listenerCount(P::foldEffectIndex(1, fx::kEqQ[2])), 1);
}

TEST(DistortionGraph, DriveSteepensTheCurve) {
    struct Case {
        float drive;
        double steepness;
    };
    // Drive 0 gives steepness 1 and drive 1 gives 6. Out-of-range drives and NaN clamp, so 1.5
    // gives 6 while -0.1 and NaN give 1.
    const Case cases[] = {{0.0f, 1.0},  {0.05f, 1.1},  {0.1f, 1.2}, {0.5f, 2.6},         {0.95f, 5.725},
                          {1.0f, 6.0},  {1.5f, 6.0},   {-0.1f, 1.0}, {std::nanf(""), 1.0}};
    for (const Case& c : cases) EXPECT_NEAR(distortiongraph::driveSteepness(c.drive), c.steepness, 1e-6) << c.drive;

    // Low input at the bottom left, high at the top right; at full drive the ends flatten to the plot's edges.
    EXPECT_EQ(distortiongraph::curveY(0, 136, 136, 1.0), int((std::tanh(1.0) + 1.0) * 68));
    EXPECT_EQ(distortiongraph::curveY(68, 136, 136, 1.0), 68);
    // At steepness 6 the ends reach the edges: y 135 on the left and 0 on the right.
    EXPECT_EQ(distortiongraph::curveY(0, 136, 136, 6.0), 135);
    EXPECT_EQ(distortiongraph::curveY(135, 136, 136, 6.0), 0);
    // A zero width returns the middle height, 68, instead of dividing by zero.
    EXPECT_EQ(distortiongraph::curveY(10, 0, 136, 6.0), 68);

    FakeGui gui;
    // The graph reads its drive from row 71 when it is built. An echo of row 75 leaves the drive
    // alone, and an echo of row 71 sets it.
    gui.values[71] = 1.0f;
    CorvanDistortionGraphComponent graph(1, &gui);
    EXPECT_FLOAT_EQ(graph.getDrive(), 1.0f);
    gui.echo(75, 0.0f);
    EXPECT_FLOAT_EQ(graph.getDrive(), 1.0f) << "the second value only repaints";
    gui.echo(71, 0.3f);
    EXPECT_FLOAT_EQ(graph.getDrive(), 0.3f);
}

} // namespace
} // namespace corvex
