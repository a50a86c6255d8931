// The fixed table of 41 module slots: which module each slot holds and where its program block lies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvex {

constexpr int kModuleSlotCount = 41;
constexpr int kPartSlotCount = 32;   // slots 0..31 live in every part
constexpr int kFirstGlobalSlot = 32; // slots 32..40 live once in the kernel
constexpr int kVoiceSlotCount = 20;  // slots 0..19 are built once per voice

// Every slot by name; the part's slots (0..31) as each part holds them, then the kernel's own.
namespace SlotIndex {
constexpr int VoiceValueSource = 0;
constexpr int VoiceControl = 1; // the keyboard: pitch, velocity, bend, pressure
constexpr int Oscillator1 = 2;
constexpr int Oscillator2 = 3;
constexpr int HighPassFilter = 4;
constexpr int LowPassFilter = 5;
constexpr int Envelope2 = 6; // the amplifier's
constexpr int Envelope1 = 7;
constexpr int VoiceOutput = 8;
constexpr int Mixer = 9;
// The insert effects: two slots of each type, one per insert chain.
constexpr int RingModulator = 10;
constexpr int Chorus = 12;
constexpr int Distortion = 14;
constexpr int ParametricEq = 16;
constexpr int Phaser = 18;
constexpr int KeyEvents = 20;       // the value source of the layer's first-key events
constexpr int LfoButton = 21;       // the value source the LFO trigger button sets
constexpr int SequencerButton = 22; // the value source the sequencer's manual button sets
constexpr int Lfo = 23;
constexpr int Sequencer = 24;
constexpr int Quorbit = 25;
constexpr int NoiseSource = 26;
constexpr int VoiceSetup = 27;
constexpr int ConnectionList = 28;
constexpr int LfoDelay1 = 29; // the LFO faded in, to the filter and the amplifier
constexpr int LfoDelay2 = 30; // the LFO faded in, to the oscillators
constexpr int PartEnd = 31;
constexpr int Transport = 32;
constexpr int KeyRange = 33;
constexpr int Runner = 34;
constexpr int FirstEffect = 35;
constexpr int EffectCount = 3;
constexpr int OutputBus = 39;
constexpr int GlobalBlock = 40;
} // namespace SlotIndex

struct ModuleSlot {
    uint8_t group;     // 0 per voice, 1 per part, 2 kernel-global
    uint8_t type;
    uint8_t instance;
    int16_t blockWords; // -1: no block
    int16_t blockAt;    // first word inside the section image, -1: no block
    uint8_t inputs;     // input ports the connection tables reserve for the slot
};

constexpr std::array<ModuleSlot, kModuleSlotCount> kModuleSlots = {{
    {0, 1, 0, 6, 0, 0},      {0, 2, 0, 39, 6, 1},     {0, 3, 0, 20, 45, 6},    {0, 3, 1, 20, 65, 6},
    {0, 4, 0, 18, 85, 4},    {0, 4, 1, 18, 103, 4},   {0, 6, 0, 22, 121, 9},   {0, 6, 1, 22, 143, 9},
    {0, 7, 0, 11, 165, 7},   {0, 9, 0, 12, 176, 5},   {0, 13, 0, 18, 188, 6},  {0, 13, 1, 18, 206, 6},
    {0, 24, 0, 20, 224, 6},  {0, 24, 1, 20, 244, 6},  {0, 32, 0, 19, 264, 4},  {0, 32, 1, 19, 283, 4},
    {0, 34, 0, 25, 302, 12}, {0, 34, 1, 25, 327, 12}, {0, 38, 0, 20, 352, 6},  {0, 38, 1, 20, 372, 6},
    {1, 1, 0, 6, 392, 0},    {1, 1, 1, 6, 398, 0},    {1, 1, 2, 6, 404, 0},    {1, 8, 0, 19, 410, 6},
    {1, 41, 0, 417, 429, 2}, {1, 42, 0, 23, 846, 5},  {1, 44, 0, 17, 869, 0},  {1, 45, 0, 24, 886, 0},
    {1, 50, 0, 385, 910, 0}, {1, 59, 0, 12, 1295, 2}, {1, 59, 1, 12, 1307, 2}, {1, 62, 0, 3, 1319, 1},
    {2, 1, 0, 6, 211, 0},    {2, 46, 0, 47, 0, 12},   {2, 48, 0, 29, 47, 22},  {2, 49, 0, 40, 76, 10},
    {2, 49, 1, 40, 116, 10}, {2, 49, 2, 40, 156, 10}, {2, 50, 0, -1, -1, 0},   {2, 58, 0, -1, -1, 0},
    {2, 61, 0, 15, 196, 0},
}};

constexpr bool slotNamesMatchTheTable() {
    using namespace SlotIndex;
    auto is = [](int slot, int type, int instance) {
        return kModuleSlots[static_cast<size_t>(slot)].type == type &&
               kModuleSlots[static_cast<size_t>(slot)].instance == instance;
    };
    return is(Oscillator1, 3, 0) && is(Oscillator2, 3, 1) && is(HighPassFilter, 4, 0) && is(LowPassFilter, 4, 1) &&
           is(Envelope2, 6, 0) && is(Envelope1, 6, 1) && is(VoiceOutput, 7, 0) && is(Mixer, 9, 0) &&
           is(RingModulator, 13, 0) && is(Chorus, 24, 0) && is(Distortion, 32, 0) && is(ParametricEq, 34, 0) &&
           is(Phaser, 38, 0) && is(KeyEvents, 1, 0) && is(LfoButton, 1, 1) && is(SequencerButton, 1, 2) &&
           is(Lfo, 8, 0) &&
           is(Sequencer, 41, 0) && is(Quorbit, 42, 0) && is(NoiseSource, 44, 0) && is(VoiceSetup, 45, 0) &&
           is(LfoDelay1, 59, 0) && is(LfoDelay2, 59, 1) && is(KeyRange, 46, 0) && is(GlobalBlock, 61, 0);
}
static_assert(slotNamesMatchTheTable(), "a slot's name and the table's entry agree");

struct ParameterRecord;

// Writes the slot's names and the section (0 kernel, 1..4 part) into a record's head.
void setRecordHeader(ParameterRecord& record, int slot, int section);

// The slot of (group, type, instance), or -1. Any group other than 0 and 1 means kernel-global,
// which lets the 0x01FF header of stored global blocks find their slots.
int moduleSlotIndex(int instance, int group, int type);

} // namespace corvex
