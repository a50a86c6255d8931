// Rows of the pulse-width modulation mapper and the modulation routers.
#include <memory>
#include <string>
#include <vector>

#include "instrument/params/CorvanParameters.h"
#include "instrument/params/ParameterIndex.h"
#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/Oscillator.h"
#include "engine/modules/types/Quorbit.h"
#include "engine/modules/types/VoiceFilter.h"
#include "instrument/params/ParameterRows.h"
#include "instrument/params/RoutingMappers.h"

namespace corvex {

namespace {

using Router = ParameterMapperRouter;

// The destinations every X/Y and keyboard router offers, in list order; the two families pass the
// kernel different second values (amount curve and range) for the same inputs.
struct DestinationChoice {
    int slot, port;
    uint16_t secondXY, secondKeyboard;
};
constexpr DestinationChoice kDestinations[] = {
    {-1, -1, 0, 0},     // none
    {SlotIndex::Oscillator1, OscillatorInput::Pitch, 114, 127},
    {SlotIndex::Oscillator2, OscillatorInput::Pitch, 114, 127},
    {SlotIndex::Oscillator1, OscillatorInput::PulseWidth, 1, 15},
    {SlotIndex::Oscillator2, OscillatorInput::PulseWidth, 1, 15},
    {SlotIndex::HighPassFilter, VoiceFilterInput::Cutoff, 147, 159},
    {SlotIndex::LowPassFilter, VoiceFilterInput::Cutoff, 147, 159},
    {SlotIndex::LowPassFilter, VoiceFilterInput::Resonance, 0, 0},
    {SlotIndex::VoiceOutput, 2, 1, 15}, // amplifier
};

std::vector<Router::Destination> destinations(bool keyboard) {
    std::vector<Router::Destination> list;
    for (const DestinationChoice& d : kDestinations)
        list.push_back({d.slot, d.port, keyboard ? d.secondKeyboard : d.secondXY});
    return list;
}

// One family of three routers from one source: kinds 1..3 keep their connections apart.
struct RouterFamily {
    const char* keyName;  // "QXRot": the n-th router's key base is the layer letter, this and n
    const char* longName; // "X Axis Mod": the long name is this, n and " Amount"
    Router::Source source;
    int firstDestinationRow, firstAmountRow;
    bool keyboard;
};
constexpr RouterFamily kRouterFamilies[] = {
    {"QXRot", "X Axis Mod", {SlotIndex::Quorbit, QuorbitOutput::RotatedX}, 444, 33, false},
    {"QYRot", "Y Axis Mod", {SlotIndex::Quorbit, QuorbitOutput::RotatedY}, 447, 36, false},
    {"KeybV", "Keyb Velo", {SlotIndex::VoiceControl, 4}, 590, 593, true},
    {"KeybA", "Keyb Aftertouch", {SlotIndex::VoiceControl, 6}, 600, 603, true},
};

} // namespace

void addRoutingRows(CorvanParameters& table, int layer) {
    const int part = ParameterIndex::partOfLayer(layer);

    const auto pwm = std::make_shared<ParameterMapperPWMMod>(table, part);
    table.placeLayerMapper(ParameterMapperPWMMod::kAmountRow, layer, pwm);
    table.placeLayerMapper(ParameterMapperPWMMod::kModeRow, layer, pwm);

    for (const RouterFamily& f : kRouterFamilies) {
        for (int n = 1; n <= 3; ++n) {
            Router::Rows rows;
            rows.destination = f.firstDestinationRow + n - 1;
            rows.amount = f.firstAmountRow + n - 1;
            const auto router = std::make_shared<Router>(
                layerKey(layer, f.keyName + std::to_string(n)), f.longName + (" " + std::to_string(n)) + " Amount",
                table, part, n, rows, std::vector<Router::Source>{f.source}, destinations(f.keyboard),
                f.keyboard ? Router::TextMode::Bipolar : Router::TextMode::Unipolar);
            table.placeLayerMapper(rows.destination, layer, router);
            table.placeLayerMapper(rows.amount, layer, router);
        }
    }
}

} // namespace corvex
