/*
 * Turns a voice's note, velocity and its part's bend and pressure into seven control outputs, one
 * process call per block. The load and the setter fill the record: key follows, glide time and
 * coefficient, and the seven-point velocity and pressure curves redrawn from their controls.
 * voiceControlNoteOn sets the target note and a per-call pitch increment, and voiceControlProcess
 * walks the current pitch toward that target and writes only ports that have users. Init clears
 * the part pointers, so voiceControlAttach must come after it, or bend and pressure read as zero.
 */
#include "engine/modules/types/VoiceControl.h"

#include <algorithm>
#include <cmath>

#include "engine/modules/EchoCodes.h"
#include "engine/modules/EngineContext.h"

namespace corvex {

namespace V = VoiceControlWord;

namespace {

// Milliseconds at v = i / 12, interpolated by glideTimeFromValue.
constexpr float kGlideTimes[13] = {0.0f, 7.5f, 15.0f, 30.0f, 60.0f, 120.0f, 240.0f,
                                   480.0f, 860.0f, 1720.0f, 3440.0f, 6880.0f, 13600.0f};
// A word of 16384 is 1.0, and -16384 is -1.0.
constexpr float kWord = 1.0f / 16384.0f;

VoiceControlParams& params(ParameterRecord* record) { return record->as<VoiceControlParams>(); }

// A cubic series for 1 - exp(-1/time). At time 1 it gives 1 - (1 - 1 + 0.5 - 1/6) = 0.667. A time
// of 0 gives 1, so the value follows its target at once.
float glideCoefficient(float time) {
    if (time == 0.0f) return 1.0f;
    const float x = -1.0f / time;
    return 1.0f - (1.0f + x + x * x / 2.0f + x * x * x / 6.0f);
}

// Keeps the stored time and its coefficient in step.
void setGlide(VoiceControlParams& p, float v) {
    p.glideTime = glideTimeFromValue(v);
    p.glideCoefficient = glideCoefficient(p.glideTime);
}

} // namespace

float glideTimeFromValue(float v) {
    if (!(v > 0.0f)) return kGlideTimes[0];
    if (v >= 1.0f) return kGlideTimes[12];
    const float t = 12.0f * v;
    const int i = std::min(static_cast<int>(t), 11);
    const float f = t - static_cast<float>(i);
    return (1.0f - f) * kGlideTimes[i] + f * kGlideTimes[i + 1];
}

// A quadratic Bezier with x controls (0, shape, 1) and y controls (start, middle, end), sampled at
// x = i/6. The Newton-like search is capped: a shape outside 0..1 can leave x(t) non-monotonic.
void drawControlCurve(const float controls[4], float curve[kCurvePoints]) {
    const float start = controls[0], shape = controls[1], middle = controls[2], end = controls[3];
    // The Bezier's x with controls 0, shape, 1.
    auto xAt = [shape](float t) { return 2.0f * t * (1.0f - t) * shape + t * t; };
    auto yAt = [&](float t) { return (1.0f - t) * (1.0f - t) * start + 2.0f * t * (1.0f - t) * middle + t * t * end; };
    float t = 0.0f;
    for (int i = 0; i < kCurvePoints; ++i) {
        const float target = static_cast<float>(i) / 6.0f;
        if (i == 0) {
            t = 0.0f;
        } else if (i == kCurvePoints - 1) {
            t = 1.0f;
        } else {
            // Starts from the t carried over from the last point and moves by half the x error,
            // clamped to 0..1. It stops within 1/60 of the target or after 200 steps.
            for (int step = 0; step < 200 && std::fabs(xAt(t) - target) > 1.0f / 60.0f; ++step)
                t = std::clamp(t - 0.5f * (xAt(t) - target), 0.0f, 1.0f);
        }
        const float y = yAt(t);
        // A non-finite y becomes 0, and every point is held to -1..1.
        curve[i] = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f;
        // Gives the next search a starting t a share of the way to 1: from t = 0 at point 0, it
        // starts at 1/7.
        if (i < kCurvePoints - 1) t = t + (1.0f - t) / static_cast<float>(7 - i);
    }
}

// Interpolates linearly between the seven points. NaN or negative x reads the first point. At x =
// 0.25, t = 1.5, so the result is halfway between points 1 and 2.
float readControlCurve(const float curve[kCurvePoints], float x) {
    if (!(x >= 0.0f)) return curve[0];
    if (x >= 1.0f) return curve[kCurvePoints - 1];
    const float t = 6.0f * x;
    const int i = std::min(static_cast<int>(t), kCurvePoints - 2);
    const float f = t - static_cast<float>(i);
    return (1.0f - f) * curve[i] + f * curve[i + 1];
}

// A zero increment halts any glide. bendJump 1 makes the next process call take the bend
// unsmoothed.
void voiceControlInit(void* module, EngineContext*) {
    auto& m = *static_cast<VoiceControlModule*>(module);
    for (PortEntry& p : m.ports) p.value = 0.0f;
    m.increment = 0.0f;
    m.bendJump = 1.0f;
    // A rebuilt voice keeps its pitch; only a fresh item starts from zero.
    if (m.initialised != 1) {
        for (float& c : m.pitchCopies) c = 0.0f;
        m.currentPitch = 0.0f;
        m.smoothedBend = 0.0f;
        m.targetNote = 0.0f;
        m.velocity = 0;
        m.initialised = 1;
    }
    m.partBend = nullptr;
    m.partPressureNote = nullptr;
    m.partPressureValue = nullptr;
}

void voiceControlAttach(void* module, const float* bend, const uint16_t* pressureNote, const float* pressureValue) {
    auto& m = *static_cast<VoiceControlModule*>(module);
    m.partBend = bend;
    m.partPressureNote = pressureNote;
    m.partPressureValue = pressureValue;
}

// The divisor counts process calls. With 240 ms at 44100 Hz it is 105.841, so a 12-note jump moves
// about 0.113 per call. A missing context assumes 44100 Hz.
void voiceControlNoteOn(void* module, int note, int velocity) {
    auto& m = *static_cast<VoiceControlModule*>(module);
    const EngineContext* ctx = m.head.context;
    const float glide = m.head.record ? params(m.head.record).glideTime : 0.0f;
    const float rate = ctx ? ctx->sampleRate : 44100.0f;
    m.targetNote = static_cast<float>(note);
    const float distance = m.targetNote - m.currentPitch;
    float increment = distance / (glide * rate * 0.00001f + 0.001f);
    const float next = m.currentPitch + increment;
    // An increment that would pass the target becomes the whole distance. A 0 ms glide therefore
    // lands in one call.
    if ((increment >= 0.0f && next > m.targetNote) || (increment <= 0.0f && next < m.targetNote)) increment = distance;
    m.increment = increment;
    m.velocity = velocity;
    m.glidePosition = 0;
}

void voiceControlProcess(void* module, const ConnectionDescriptor*, const PortEntry* const*, const uint32_t*) {
    auto& m = *static_cast<VoiceControlModule*>(module);
    const float bend = m.partBend ? *m.partBend : 0.0f;
    // Smooths the bend by 5% of the remaining gap per call, after a jump that is taken only once.
    if (m.bendJump != 0.0f) m.smoothedBend = bend;
    m.bendJump = 0.0f;
    m.smoothedBend += (bend - m.smoothedBend) * 0.05f;

    // A pressure note of 255, which is also used when no pointer is attached, applies the pressure
    // to any note. Any other number applies it only when it equals the target note.
    const uint16_t pressureNote = m.partPressureNote ? *m.partPressureNote : 255;
    const float pressure = (pressureNote == 255 || static_cast<float>(pressureNote) == m.targetNote) && m.partPressureValue
                               ? *m.partPressureValue
                               : 0.0f;

    // Steps only while on the start side of the target; otherwise it snaps to it. A zero increment
    // snaps too.
    if ((m.increment > 0.0f && m.currentPitch < m.targetNote) || (m.increment < 0.0f && m.currentPitch > m.targetNote))
        m.currentPitch += m.increment;
    else
        m.currentPitch = m.targetNote;
    for (float& c : m.pitchCopies) c = m.currentPitch;

    // Without a record, pitch and bend still advance, and the ports keep their last values.
    if (m.head.record == nullptr) return;
    const VoiceControlParams& p = params(m.head.record);
    // (pitch - centre) * scale / 12. With scale 0.25 and centre 60, note 72 gives 0.25.
    for (int k = 0; k < 4; ++k)
        if (m.ports[k].users() != 0)
            m.ports[k].value = (m.currentPitch - p.keyFollow[k][2]) * p.keyFollow[k][0] * (1.0f / 12.0f);
    if (m.ports[4].users() != 0)
        m.ports[4].value = readControlCurve(p.velocityCurve, static_cast<float>(m.velocity) * (1.0f / 127.0f));
    if (m.ports[5].users() != 0) m.ports[5].value = m.smoothedBend;
    if (m.ports[6].users() != 0) m.ports[6].value = readControlCurve(p.pressureCurve, pressure);
}

void voiceControlSet(int16_t value, int parameter, float* echoValue, int* echoCode, ParameterRecord* record,
                     EngineContext*) {
    if (record == nullptr) return;
    VoiceControlParams& p = params(record);
    const float f = static_cast<float>(value) * kWord;
    float echo = f;
    int code = echo::Fraction;
    switch (parameter) {
    // Any scale word stores 0.25 and echoes it, whatever its value. Dividing by the three-word
    // stride picks the key follow.
    case V::FirstKeyFollow: case V::FirstKeyFollow + 3: case V::FirstKeyFollow + 6: case V::FirstKeyFollow + 9:
        p.keyFollow[(parameter - V::FirstKeyFollow) / V::KeyFollowWords][0] = 0.25f;
        echo = 0.25f;
        break;
    case V::FirstKeyFollow + 1: case V::FirstKeyFollow + 4: case V::FirstKeyFollow + 7: case V::FirstKeyFollow + 10:
        // Subtracting 1 first lands on the same follow: FirstKeyFollow + 4 gives (4 - 1) / 3 = 1.
        p.keyFollow[(parameter - V::FirstKeyFollow - 1) / V::KeyFollowWords][1] = f;
        break;
    case V::FirstKeyFollow + 2: case V::FirstKeyFollow + 5: case V::FirstKeyFollow + 8: case V::FirstKeyFollow + 11:
        // Every centre is middle C: the data block sets them so, and so does each setter.
        p.keyFollow[(parameter - V::FirstKeyFollow - 2) / V::KeyFollowWords][2] = 60.0f;
        echo = 60.0f;
        break;
    case V::CurveSelect:
        p.curveSelect = value;
        echo = static_cast<float>(value);
        code = echo::Selection;
        break;
    case V::Glide:
        setGlide(p, f);
        echo = p.glideTime;
        code = echo::Milliseconds;
        break;
    // Each control change redraws its whole curve.
    case V::FirstVelocityControl: case V::FirstVelocityControl + 1: case V::FirstVelocityControl + 2:
    case V::FirstVelocityControl + 3:
        p.velocityControls[parameter - V::FirstVelocityControl] = f;
        drawControlCurve(p.velocityControls, p.velocityCurve);
        break;
    case V::FirstPressureControl: case V::FirstPressureControl + 1: case V::FirstPressureControl + 2:
    case V::FirstPressureControl + 3:
        p.pressureControls[parameter - V::FirstPressureControl] = f;
        drawControlCurve(p.pressureControls, p.pressureCurve);
        break;
    default:
        // Unknown parameters leave both echo outputs untouched.
        return;
    }
    if (echoValue) *echoValue = echo;
    if (echoCode) *echoCode = code;
}

void voiceControlLoad(const uint16_t* data, int wordCount, ParameterRecord* record, EngineContext*) {
    if (record == nullptr || wordCount < 39) return;
    VoiceControlParams& p = params(record);
    // Word j sits at data[j + 2].
    auto word = [data](int j) { return static_cast<int16_t>(data[j + 2]); };
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 3; ++f)
            p.keyFollow[k][f] = static_cast<float>(word(V::FirstKeyFollow + V::KeyFollowWords * k + f)) * kWord;
    p.curveSelect = word(V::CurveSelect);
    const float glideInput = static_cast<float>(word(V::Glide)) * kWord;
    for (int i = 0; i < 4; ++i) {
        p.velocityControls[i] = static_cast<float>(word(V::FirstVelocityControl + i)) * kWord;
        p.pressureControls[i] = static_cast<float>(word(V::FirstPressureControl + i)) * kWord;
    }
    drawControlCurve(p.velocityControls, p.velocityCurve);
    drawControlCurve(p.pressureControls, p.pressureCurve);
    // Overrides the scales and centres just read, so those words do not take effect.
    for (int k = 0; k < 4; ++k) {
        p.keyFollow[k][0] = 0.25f;
        p.keyFollow[k][2] = 60.0f;
    }
    // The first key follow's amount is 2, whatever its word says.
    p.keyFollow[0][1] = 2.0f;
    // Runs last, after every word is read, and sets both glide time and coefficient.
    setGlide(p, glideInput);
}

} // namespace corvex
