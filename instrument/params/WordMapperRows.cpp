// Rows of plain parameter words and of the mappers that only write words.
#include <memory>
#include <string>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/Envelope.h"
#include "engine/modules/types/GlobalBlock.h"
#include "engine/modules/types/Lfo.h"
#include "engine/modules/types/LfoDelay.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/Quorbit.h"
#include "engine/modules/types/StepSequencer.h"
#include "engine/modules/types/VoiceControl.h"
#include "engine/modules/types/VoiceFilter.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/params/DiscreteMappers.h"
#include "instrument/params/ParameterRows.h"
#include "instrument/params/WordMappers.h"

namespace corvex {

namespace {

namespace S = SlotIndex;

// The sequencer's rows set its first track.
constexpr int kTrack = SequencerWord::FirstTrack;
namespace Track = SequencerTrackWord;
namespace VoiceWord = VoiceControlWord;

// Picks the mapper class that makeMapper builds for a row. Only Normal, CurveLevel and Discrete
// take the row's slot, word and step count as they stand. The other kinds take fewer of these
// values, or none.
enum class Word {
    Normal,
    CurveLevel,
    Discrete,
    LfoRate,
    Vco1Range,
    Vco1Wave,
    Vco2Wave,
    LfoWave,
    LfoSync,
    Vco2LowFreq,
    PanAmount,
    FilterSlope,
};

// One row: Upper index (or the global index), key without the layer letter, long name, mapper, and for
// the mappers that take them the module slot, parameter word and step count (0 where the mapper has its own).
struct WordRow {
    // Index handed to placeLayerMapper together with the layer for layer rows, or to
    // placeGlobalMapper for global rows.
    int index;
    // Key stem: layer rows get it through layerKey(layer, name), while global rows use it
    // unchanged as the key.
    const char* name;
    const char* longName;
    // Chooses the branch of makeMapper that builds this row's mapper.
    Word kind;
    // The LfoRate, PanAmount and Vco2LowFreq rows carry zeros here because their mappers fix their
    // own slot and words. makeMapper passes steps only to the Discrete mapper.
    int slot, word, steps;
};

// Each entry is placed once per layer by addWordRows, so every layer gets its own mapper instance
// for each of these 49 rows. Indices jump between groups and need not be contiguous.
constexpr WordRow kLayerRows[] = {
    {0, "LfoRate", "LFO Rate", Word::LfoRate, 0, 0, 0},
    {1, "LfoDeca", "LFO Delay", Word::Normal, S::LfoDelay1, LfoDelayWord::Delay, 0},
    {2, "Osc1Rng", "Osc 1 Coarse", Word::Vco1Range, S::Oscillator1, OscillatorWord::Octave, 4},
    {3, "Osc2Rng", "Oscillator 2 coarse", Word::Normal, S::Oscillator2, OscillatorWord::CoarseTune, 0},
    {4, "Osc2FiT", "Oscillator 2 fine tune", Word::Normal, S::Oscillator2, OscillatorWord::FineTune, 0},
    {5, "Osc2Syn", "Oscillator 2 sync", Word::Discrete, S::Oscillator2, OscillatorWord::Sync, 2},
    {10, "OscMix", "Oscillator Mixer", Word::PanAmount, 0, 0, 0},
    {11, "HpfCut", "HPF cutoff", Word::Normal, S::HighPassFilter, VoiceFilterWord::Cutoff, 0},
    {12, "LpfCut", "Cutoff", Word::Normal, S::LowPassFilter, VoiceFilterWord::Cutoff, 0},
    {13, "LpfRes", "Resonance", Word::Normal, S::LowPassFilter, VoiceFilterWord::Resonance, 0},
    {14, "LpfSlop", "Filter slope", Word::FilterSlope, S::LowPassFilter, 0, 0},
    {21, "Env1Att", "Env 1 Attack", Word::Normal, S::Envelope1, EnvelopeWord::Attack, 0},
    {22, "Env1Dec", "Env 1 Decay", Word::Normal, S::Envelope1, EnvelopeWord::Decay, 0},
    {23, "Env1Sus", "Env 1 Sustain", Word::Normal, S::Envelope1, EnvelopeWord::Sustain, 0},
    {24, "Env1Rel", "Env 1 Release", Word::Normal, S::Envelope1, EnvelopeWord::Release, 0},
    {25, "Env2Att", "Env 2 Attack", Word::Normal, S::Envelope2, EnvelopeWord::Attack, 0},
    {26, "Env2Dec", "Env 2 Decay", Word::Normal, S::Envelope2, EnvelopeWord::Decay, 0},
    {27, "Env2Sus", "Env 2 Sustain", Word::Normal, S::Envelope2, EnvelopeWord::Sustain, 0},
    {28, "Env2Rel", "Env 2 Release", Word::Normal, S::Envelope2, EnvelopeWord::Release, 0},
    {29, "QorRat1", "Quorbit Lfo1 Rate", Word::Normal, S::Quorbit, QuorbitWord::FirstRate, 0},
    {30, "QorRat2", "Quorbit Lfo2 Rate", Word::Normal, S::Quorbit, QuorbitWord::FirstRate + 1, 0},
    {31, "QorRat3", "Quorbit Lfo3 Rate", Word::Normal, S::Quorbit, QuorbitWord::FirstRate + 2, 0},
    {32, "QorAng", "Quorbit Angle", Word::Normal, S::Quorbit, QuorbitWord::Angle, 0},
    {39, "SeqRate", "Sequencer Rate", Word::Normal, S::Sequencer, SequencerWord::Rate, 0},
    {40, "SeqAccA", "Sequencer Accent Attack", Word::Normal, S::Sequencer, kTrack + Track::AccentAttack, 0},
    {41, "SeqAccD", "Sequencer Accent Decay", Word::Normal, S::Sequencer, kTrack + Track::AccentDecay, 0},
    {42, "SeqAccL", "Sequencer Accent Level", Word::Normal, S::Sequencer, kTrack + Track::AccentLevel, 0},
    {43, "SeqGlid", "Sequencer Smooth", Word::Normal, S::Sequencer, kTrack + Track::Glide, 0},
    {44, "SeqSwng", "Sequence Swing", Word::Normal, S::Sequencer, SequencerWord::Swing, 0},
    {211, "LfoWave", "LFO Wave Shape", Word::LfoWave, S::Lfo, LfoWord::FirstWave, 4},
    {212, "LfoSync", "LFO Sync", Word::LfoSync, S::Lfo, LfoWord::Sync, 2},
    {213, "Osc1Wav", "Oscillator 1 Wave Shape", Word::Vco1Wave, S::Oscillator1, OscillatorWord::FirstPortWave, 4},
    {214, "Osc2Wav", "Oscillator 2 Wave Shape", Word::Vco2Wave, S::Oscillator2, OscillatorWord::FirstPortWave, 4},
    {215, "Osc2CoT", "Oscillator 2 Low Freq", Word::Vco2LowFreq, 0, 0, 0},
    {219, "Env1Pol", "Envelope 1 polarity", Word::Discrete, S::Envelope1, EnvelopeWord::Polarity, 2},
    {439, "QorFree", "Quorbit Free Running", Word::Discrete, S::Quorbit, QuorbitWord::FreeRunning, 2},
    {440, "QorSync", "Quorbit Midi Sync", Word::Discrete, S::Quorbit, QuorbitWord::MidiSync, 2},
    {579, "SeqMode", "Sequencer Mode", Word::Discrete, S::Sequencer, SequencerWord::Mode, 5},
    {580, "SeqSync", "Sequencer Synchro", Word::Discrete, S::Sequencer, SequencerWord::FollowTempo, 2},
    {581, "SeqQ", "Sequencer Time Quantize", Word::Discrete, S::Sequencer, SequencerWord::StepsPerBeat, 129},
    {582, "SeqLen", "Sequence Length", Word::Discrete, S::Sequencer, SequencerWord::LastStep, 32},
    {596, "VeloY0", "Velocity Curve Y0", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstVelocityControl, 0},
    {597, "VeloX1", "Velocity Curve X1", Word::Normal, S::VoiceControl, VoiceWord::FirstVelocityControl + 1, 0},
    {598, "VeloY1", "Velocity Curve Y1", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstVelocityControl + 2, 0},
    {599, "VeloY2", "Velocity Curve Y2", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstVelocityControl + 3, 0},
    {606, "AfterY0", "Aftertouch Curve Y0", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstPressureControl, 0},
    {607, "AfterX1", "Aftertouch Curve X1", Word::Normal, S::VoiceControl, VoiceWord::FirstPressureControl + 1, 0},
    {608, "AfterY1", "Aftertouch Curve Y1", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstPressureControl + 2, 0},
    {609, "AfterY2", "Aftertouch Curve Y2", Word::CurveLevel, S::VoiceControl, VoiceWord::FirstPressureControl + 3, 0},
};

// Runs of numbered rows, n = 1..count: row first + n - 1 writes word firstWord + n - 1. The key is the layer
// letter, the stem and n right-aligned in `width` characters; the long name is the key, or when a long stem
// is given, that stem and n - 1.
struct NumberedRows {
    // A run covers rows firstIndex to firstIndex + count - 1; for example, 450 with count 32
    // covers rows 450 to 481.
    int firstIndex, count;
    const char* stem;
    // Field width for %*d: with width 2, step 5 becomes "SeqS 5" and step 12 becomes "SeqS12".
    // With width 1, "QorSha" gives "QorSha1".
    int width;
    // With "Step ", the long names run from "Step 0" to "Step 31" for n = 1 to 32. nullptr reuses
    // the key as the long name.
    const char* longStem;
    Word kind;
    // Word of the first row in the run. As in WordRow, steps reaches only Discrete mappers.
    int slot, firstWord, steps;
};

// The rows covered are 441..443, 450..481, 514..545 and 546..577. Together with kLayerRows, this
// gives 148 mappers per layer.
constexpr NumberedRows kNumberedLayerRows[] = {
    {441, 3, "QorSha", 1, nullptr, Word::Discrete, S::Quorbit, QuorbitWord::FirstShape, 4},
    {450, 32, "SeqS", 2, "Step ", Word::Normal, S::Sequencer, kTrack + Track::FirstValue, 0},
    {514, 32, "SeqG", 2, nullptr, Word::Discrete, S::Sequencer, kTrack + Track::FirstGlide, 2},
    {546, 32, "SeqA", 2, nullptr, Word::Discrete, S::Sequencer, kTrack + Track::FirstAccent, 2},
};

// Global rows address the kernel-global section.
constexpr int kGlobalSection = 0;
// These rows are built once, not per layer: their names go in without a layer letter, and
// kGlobalSection stands in the part position.
constexpr WordRow kGlobalRows[] = {
    {186, "ArpRate", "ArpRate", Word::Normal, S::GlobalBlock, GlobalBlockWord::Rate, 0},
    {233, "ArpSync", "ArpSync", Word::Discrete, S::GlobalBlock, GlobalBlockWord::TempoSync, 2},
    {975, "ArpRange", "ArpRange", Word::Discrete, S::GlobalBlock, GlobalBlockWord::OctaveRange, 4},
};

// Global rows whose mappers take no slot or word from a table, so addGlobalWordRows builds each
// one directly instead of through makeMapper.
struct GlobalRow {
    int index;
    const char* key;
    const char* longName;
};
// The LFO rise-time mapper writes the same value into both the upper and the lower part.
constexpr GlobalRow kLfoRiseTimeRow = {246, "LfoRiseT", "LFO Rise Time"};
constexpr GlobalRow kPortamentoSwitchRow = {247, "PortSw", "Portamento Switch"};
// Besides placing it, this index is handed to the portamento switch, which reads the amount back
// from the table at this row.
constexpr GlobalRow kPortamentoAmountRow = {248, "Port", "Portamento"};

// The table itself goes only to the Vco1Wave, LfoSync and FilterSlope mappers. The others receive
// just the kernel program taken from it.
std::shared_ptr<ParameterMapper> makeMapper(CorvanParameters& table, Word kind, const std::string& key,
                                            const std::string& longName, int part, int slot, int word, int steps) {
    CorvanKernelProgram& program = table.program();
    switch (kind) {
    case Word::Normal:
        return std::make_shared<ParameterMapperNormal>(key, longName, program, part, slot, word);
    case Word::CurveLevel:
        return std::make_shared<CurveLevelMapper>(key, longName, program, part, slot, word);
    case Word::Discrete:
        return std::make_shared<ParameterMapperDiscrete>(key, longName, program, part, slot, word, steps);
    case Word::LfoRate:
        return std::make_shared<LfoRateMapper>(key, longName, program, part);
    case Word::Vco1Range:
        return std::make_shared<Vco1Range>(key, longName, program, part, slot, word);
    case Word::Vco1Wave:
        return std::make_shared<Vco1WaveMapper>(key, longName, program, table, part, slot, word);
    case Word::Vco2Wave:
        return std::make_shared<Vco2WaveMapper>(key, longName, program, part, slot, word);
    case Word::LfoWave:
        return std::make_shared<LfoWaveMapper>(key, longName, program, part, slot, word);
    case Word::LfoSync:
        return std::make_shared<LfoSyncMapper>(key, longName, program, table, part, slot, word);
    case Word::Vco2LowFreq:
        return std::make_shared<Vco2LowFreq>(key, longName, program, part);
    case Word::PanAmount:
        return std::make_shared<ParameterMapperPanAmount>(key, longName, program, part);
    case Word::FilterSlope:
        return std::make_shared<ParameterMapperIncrementFilterSlope>(key, longName, program, table, part, slot);
    }
    // Reached only if kind holds a value outside the enum. The caller would then place a null
    // mapper.
    return nullptr;
}

} // namespace

// partOfLayer gives the kernel part for the layer. Every call builds new mapper objects, so a
// layer's mappers share no state with those of another layer.
void addWordRows(CorvanParameters& table, int layer) {
    const int part = ParameterIndex::partOfLayer(layer);
    for (const WordRow& r : kLayerRows) {
        const std::string key = layerKey(layer, r.name);
        table.placeLayerMapper(r.index, layer, makeMapper(table, r.kind, key, r.longName, part, r.slot, r.word, r.steps));
    }
    for (const NumberedRows& run : kNumberedLayerRows) {
        for (int n = 1; n <= run.count; ++n) {
            // %*d takes run.width as the field width before n, which right-aligns n within that
            // width.
            const std::string key = layerKey(layer, formatText("%s%*d", run.stem, run.width, n));
            // n - 1 puts the long names on a zero-based count while the keys count from 1.
            const std::string longName = run.longStem ? formatText("%s%d", run.longStem, n - 1) : key;
            // Row firstIndex + n - 1 gets the mapper for word firstWord + n - 1, so the row offset
            // and the word offset stay equal across the run.
            table.placeLayerMapper(run.firstIndex + n - 1, layer,
                                   makeMapper(table, run.kind, key, longName, part, run.slot, run.firstWord + n - 1,
                                              run.steps));
        }
    }
}

// Global word rows go through makeMapper with part kGlobalSection, which addresses the kernel's
// global section.
void addGlobalWordRows(CorvanParameters& table) {
    for (const WordRow& r : kGlobalRows)
        table.placeGlobalMapper(r.index,
                                makeMapper(table, r.kind, r.name, r.longName, kGlobalSection, r.slot, r.word, r.steps));

    CorvanKernelProgram& program = table.program();
    // This mapper takes no part, because it fixes the upper and lower parts itself.
    table.placeGlobalMapper(kLfoRiseTimeRow.index, std::make_shared<LfoRiseTimeMapper>(
                                                       kLfoRiseTimeRow.key, kLfoRiseTimeRow.longName, program));

    // The switch hands its mode to the amount, so the amount is made first.
    auto amount = std::make_shared<ParameterMapperPortamentoAmount>(kPortamentoAmountRow.key,
                                                                    kPortamentoAmountRow.longName, program);
    // The switch keeps the amount's shared pointer to set its mode, and keeps the amount's row
    // index to read the current amount from the table when a mode is chosen.
    table.placeGlobalMapper(kPortamentoSwitchRow.index,
                            std::make_shared<ParameterMapperPortamentoIncrement>(
                                kPortamentoSwitchRow.key, kPortamentoSwitchRow.longName, program, table, amount,
                                kPortamentoAmountRow.index));
    // The instance placed here is the same one the switch holds, so the mode last set by the
    // switch decides which parts this row's writes reach.
    table.placeGlobalMapper(kPortamentoAmountRow.index, amount);
}

} // namespace corvex
