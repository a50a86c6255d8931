// The value source's edges and the voice control module: glide, bend smoothing, pressure per note,
// key follow and the drawn velocity and pressure curves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/modules/EngineContext.h"
#include "engine/modules/BlockBufferStore.h"
#include "engine/modules/ModulePools.h"
#include "engine/modules/types/ValueSource.h"
#include "engine/modules/types/VoiceControl.h"
#include "tests/engine/ModuleRig.h"

namespace corvex {
namespace {

// Modules are built from the fixture's shared record, which set and the block loaders write into.
class ControlModules : public testing::ModuleRig {
protected:
    void SetUp() override {
        ModuleRig::SetUp();
    }
    // The module is built from the record as it stands, so settings made before make shape the new
    // module.
    void* make(int type) {
        void* m = pools->poolForType(type)->allocate();
        initModuleByType(m, type, &record, 0, &context);
        return m;
    }
    // This always uses the type 2 setter, the one the voice control tests use; its echo and code
    // are dropped.
    void set(int parameter, int16_t word) {
        float echo = 0.0f;
        int code = word;
        parameterSetterFor(2)(word, parameter, &echo, &code, &record, &context);
    }
    ParameterRecord record;
};

TEST_F(ControlModules, ValueSourceTurnsChangesIntoEdges) {
    void* gate = make(1);
    auto step = [&] {
        processModuleByType(gate, nullptr, nullptr, nullptr);
        return gateOf(gate);
    };
    float echo = 0.0f;
    int code = 0;
    // Parameter 5 at 16384 raises the output: the blocks after the change read Rising, then High.
    // Setting it back to 0 gives Falling, then Low.
    parameterSetterFor(1)(16384, 5, &echo, &code, &record, &context);
    EXPECT_EQ(step(), GateRising);
    EXPECT_EQ(step(), GateHigh);
    EXPECT_EQ(step(), GateHigh);
    parameterSetterFor(1)(0, 5, &echo, &code, &record, &context);
    EXPECT_EQ(step(), GateFalling);
    EXPECT_EQ(step(), GateLow);
    // A gate forced to Rising from outside moves on to High at the next block.
    setGate(gate, GateRising); // a strike from voice assignment
    EXPECT_EQ(step(), GateHigh);
}

TEST_F(ControlModules, GlideReachesTheNoteAtOnceWithoutGlideTime) {
    set(20, 0);
    void* control = make(2);
    voiceControlNoteOn(control, 60, 100);
    // With glide time 0, the first block after a note-on lands on the note's pitch.
    processModuleByType(control, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(static_cast<VoiceControlModule*>(control)->currentPitch, 60.0f);

    set(20, 8192); // 6 of 12 steps: 240 ms
    voiceControlNoteOn(control, 72, 100);
    auto& m = *static_cast<VoiceControlModule*>(control);
    // A glide time gives a positive per-block increment toward the new key.
    EXPECT_GT(m.increment, 0.0f);
    int blocks = 0;
    // Counts blocks until the pitch reaches 72, capped at 10000.
    while (m.currentPitch < 72.0f && blocks < 10000) {
        processModuleByType(control, nullptr, nullptr, nullptr);
        ++blocks;
    }
    EXPECT_GT(blocks, 5);
    processModuleByType(control, nullptr, nullptr, nullptr); // a last step may overshoot; then it settles
    EXPECT_FLOAT_EQ(m.currentPitch, 72.0f);
}

TEST_F(ControlModules, OutputsFollowBendPressureVelocityAndKey) {
    // Linear curves from 0 to 1 for velocity and pressure.
    for (int p : {31, 35}) {
        set(p, 0);
        set(p + 1, 8192);
        set(p + 2, 8192);
        set(p + 3, 16384);
    }
    set(9, 0);
    set(7, 0);
    // The curve words above, divided by 16384, are 0, 0.5, 0.5 and 1: start, two middle controls
    // and end, a straight line for both velocity and pressure.
    void* control = make(2);
    auto& m = *static_cast<VoiceControlModule*>(control);
    for (PortEntry& port : m.ports) port.setUsers(1);
    float bend = 0.5f, pressureValue = 0.75f;
    // With note 255 the pressure value reaches this voice. Later a pressure note of 61 gives 0,
    // and 72, the playing key, gives the pressure back.
    uint16_t pressureNote = 255;
    voiceControlAttach(control, &bend, &pressureNote, &pressureValue);
    voiceControlNoteOn(control, 72, 127);
    processModuleByType(control, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(m.ports[5].value, 0.5f) << "the first block takes the bend at once";
    EXPECT_NEAR(m.ports[4].value, 1.0f, 1e-6f) << "velocity 127 reads the curve's last point";
    EXPECT_NEAR(m.ports[6].value, 0.75f, 0.02f);
    // Key follow: 12 semitones above 60 give 12 x 0.25 / 12 = 0.25.
    EXPECT_NEAR(m.ports[0].value, (72.0f - 60.0f) * 0.25f / 12.0f, 1e-6f);

    bend = -0.5f;
    processModuleByType(control, nullptr, nullptr, nullptr);
    // One block moves the bend only 0.05 of the 1.0 jump from 0.5 to -0.5.
    EXPECT_NEAR(m.ports[5].value, 0.5f - 0.05f, 1e-6f) << "then it is smoothed";

    pressureNote = 61; // polyphonic pressure on another key
    processModuleByType(control, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(m.ports[6].value, 0.0f);
    pressureNote = 72;
    processModuleByType(control, nullptr, nullptr, nullptr);
    EXPECT_NEAR(m.ports[6].value, 0.75f, 0.02f);
}

// Curve words are read signed, by the setter and by the block loader: levels below the centre come out
// negative.
TEST_F(ControlModules, CurveLevelsBelowTheCentreComeOutNegative) {
    // Velocity: a straight line from -0.999 to 1 (middle point half way). Pressure: flat at -0.5.
    const int16_t words[8] = {-16367, 8192, 0, 16384, -8192, 8192, -8192, -8192};
    // The expected velocity outputs lie on 2v / 127 - 1: 64 gives about 0.008, and 1 gives -0.984.
    const struct {
        int velocity;
        float expected;
    } cases[] = {{127, 1.0f}, {64, 2.0f * 64.0f / 127.0f - 1.0f}, {16, 2.0f * 16.0f / 127.0f - 1.0f}, {1, -0.984f}};
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "block loader" : "setter");
        if (loaded) {
            // The same words go through the loader: data[j + 2] holds word j, so the eight curve
            // words are words 31 to 38 of a 39-word block.
            std::vector<uint16_t> data(41, 0);
            for (int i = 0; i < 8; ++i) data[31 + 2 + i] = static_cast<uint16_t>(words[i]);
            blockLoaderFor(2)(data.data(), 39, &record, &context);
        } else {
            for (int i = 0; i < 8; ++i) set(31 + i, words[i]);
        }
        float bend = 0.0f, pressureValue = 0.6f;
        uint16_t pressureNote = 255;
        for (const auto& c : cases) {
            void* control = make(2);
            auto& m = *static_cast<VoiceControlModule*>(control);
            for (PortEntry& port : m.ports) port.setUsers(1);
            voiceControlAttach(control, &bend, &pressureNote, &pressureValue);
            voiceControlNoteOn(control, 60, c.velocity);
            processModuleByType(control, nullptr, nullptr, nullptr);
            // The drawing finds each point's x within 1/60, on a line of slope 2.
            EXPECT_NEAR(m.ports[4].value, c.expected, 2.0f / 60.0f + 1e-3f) << "velocity " << c.velocity;
            EXPECT_NEAR(m.ports[6].value, -0.5f, 1e-6f);
            // Each case builds and releases its own module from the one record.
            pools->poolForType(2)->release(control);
        }
    }
}

// Every stored shape word must draw a curve in a bounded number of steps, inside -1..1.
TEST_F(ControlModules, CurvesAreDrawnForEveryShapeWord) {
    // Shape words cover the whole int16 range in steps of 97. Even with a start of -2 and a middle
    // control of 3, both outside -1..1, every drawn point must stay inside -1..1.
    for (int shape = -32768; shape <= 32767; shape += 97) {
        const float controls[4] = {-2.0f, static_cast<float>(shape) / 16384.0f, 3.0f, 1.0f};
        float curve[kCurvePoints];
        drawControlCurve(controls, curve);
        for (float y : curve) {
            ASSERT_TRUE(std::isfinite(y)) << shape;
            ASSERT_LE(std::fabs(y), 1.0f) << shape;
        }
    }
    // Start 0, middles 0.5 and 0.5, and end 1 draw a straight line, so point i lies near i / 6.
    const float straight[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    float curve[kCurvePoints];
    drawControlCurve(straight, curve);
    for (int i = 0; i < kCurvePoints; ++i) EXPECT_NEAR(curve[i], i / 6.0f, 0.02f) << i;
    EXPECT_EQ(curve[0], 0.0f) << "the curve starts at its start control";
    EXPECT_EQ(curve[6], 1.0f) << "and ends at its end control";
}

// Seven points for x = 0, 1/6 .. 1, read with straight lines between them and held at the ends.
TEST_F(ControlModules, CurvesAreReadBetweenTheirPointsAndHeldAtTheEnds) {
    // x = 0.25 falls at 1.5 points, half way from 1 to 4, giving 2.5. x = 11/12 falls at 5.5, half
    // way from 25 to 36, giving 30.5.
    const float squares[kCurvePoints] = {0.0f, 1.0f, 4.0f, 9.0f, 16.0f, 25.0f, 36.0f};
    struct Case {
        float x, y;
    };
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 2.5f}, Case{0.5f, 9.0f},
                         Case{11.0f / 12.0f, 30.5f}, Case{1.0f, 36.0f}, Case{2.0f, 36.0f}})
        EXPECT_NEAR(readControlCurve(squares, c.x), c.y, 1e-5f) << c.x;
}

TEST_F(ControlModules, GlideTimeMapping) {
    // The time from a 0..1 value: 0.5 gives 240, 1 gives 13600 and 1/24 gives 3.75; values below
    // zero hold at 0.
    EXPECT_FLOAT_EQ(glideTimeFromValue(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(glideTimeFromValue(0.5f), 240.0f);
    EXPECT_FLOAT_EQ(glideTimeFromValue(1.0f), 13600.0f);
    EXPECT_FLOAT_EQ(glideTimeFromValue(1.0f / 24.0f), 3.75f);
    EXPECT_FLOAT_EQ(glideTimeFromValue(-3.0f), 0.0f);
}

} // namespace
} // namespace corvex
