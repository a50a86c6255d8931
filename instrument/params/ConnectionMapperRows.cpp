// Rows whose mappers set connection amounts or switch connections.
#include <memory>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/VoiceFilter.h"
#include "instrument/params/ConnectionMappers.h"
#include "instrument/params/CorvanParameters.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/params/ParameterRows.h"

namespace corvex {

namespace {

namespace S = SlotIndex;
// Shorthand for the filter's cutoff input, the destination of two rows below.
constexpr int kCutoff = VoiceFilterInput::Cutoff;

// One connection-amount parameter: upperIndex is the index placed for the layer, name is joined to
// the layer by layerKey to make the mapper's key, longName is its readable name, and route is
// handed to the mapper unchanged.
struct AmountRow {
    int upperIndex;
    const char* name;
    const char* longName;
    ConnectionRoute route;
};

// Each row becomes its own ParameterMapperConnectionAmount for the layer; rows sharing a source,
// such as the two LfoDelay1 rows, still get separate mappers.
constexpr AmountRow kAmountRows[] = {
    {9, "OscCMod", "Oscillator cross-modulation", {S::Oscillator2, 0, 0, S::Oscillator1, OscillatorInput::Pitch}},
    {17, "LfoFilt", "Filter LFO modulation amount", {S::LfoDelay1, 0, 0, S::LowPassFilter, kCutoff}},
    {18, "FiltKF", "Filter Keyboard Follow Amount", {S::VoiceControl, 0, 0, S::LowPassFilter, kCutoff}},
    {19, "VcaEnv", "VCA envelope 2 modulation amount", {S::Envelope2, 0, 0, S::VoiceOutput, 4}},
    {20, "VcaLfo", "VCA LFO modulation amount", {S::LfoDelay1, 0, 0, S::VoiceOutput, 2}},
};


} // namespace

// Places this layer's connection mappers into the table; every mapper shares the table's program
// and the part that ParameterIndex::partOfLayer gives for the layer, and each key comes from
// layerKey, so another layer gets its own set of mappers.
void addConnectionRows(CorvanParameters& table, int layer) {
    CorvanKernelProgram& program = table.program();
    const int part = ParameterIndex::partOfLayer(layer);

    for (const AmountRow& row : kAmountRows)
        table.placeLayerMapper(row.upperIndex, layer,
                               std::make_shared<ParameterMapperConnectionAmount>(layerKey(layer, row.name), row.longName,
                                                                                 program, part, row.route));

    // Kept in a variable because the source switch at index 15 is given this same mapper object,
    // so both work on one shared instance.
    auto filterAmount = std::make_shared<ParameterMapper2ConnectionAmount>(
        layerKey(layer, "LpfEnvM"), "Filter envelope modulation amount", program, part);
    table.placeLayerMapper(16, layer, filterAmount);
    table.placeLayerMapper(15, layer,
                           std::make_shared<ParameterMapper2ConnectionSwitch>(
                               layerKey(layer, "LpfEnvS"), "Filter envelope modulation source", program, part,
                               filterAmount));

    // Both oscillator modulation amounts are built before the selector at 216, which receives the
    // two of them together with the table itself rather than the program.
    auto lfoAmount = std::make_shared<ParameterMapperOscModAmount>(layerKey(layer, "OscLfoM"), "VCO LFO Mod", program,
                                                                   part, S::LfoDelay1, 0);
    auto envelopeAmount = std::make_shared<ParameterMapperOscModAmount>(layerKey(layer, "OscEnvM"), "VCO Env1 Mod",
                                                                        program, part, S::Envelope1, 0);
    table.placeLayerMapper(6, layer, lfoAmount);
    table.placeLayerMapper(7, layer, envelopeAmount);
    table.placeLayerMapper(216, layer,
                           std::make_shared<ParameterMapperOscMod3Switch>(layerKey(layer, "OscModS"), "VCO Mod Select",
                                                                          table, part, lfoAmount, envelopeAmount));

    // Envelope keyboard follow: the two entries differ only in key, name, index and envelope slot.
    table.placeLayerMapper(218, layer,
                           std::make_shared<KeyFollow2EnvMapper>(layerKey(layer, "Env1KF"), "Envelope 1 keyboard follow",
                                                                 program, part, S::Envelope1));
    table.placeLayerMapper(220, layer,
                           std::make_shared<KeyFollow2EnvMapper>(layerKey(layer, "Env2KF"), "Envelope 2 keyboard follow",
                                                                 program, part, S::Envelope2));
}

} // namespace corvex
