/*
 * Turns a static table of effect rows into reads and writes on one effect module in the kernel
 * program. Each call folds the table index to its chain-1 Upper form, finds the row and dispatches
 * on its drive: words go straight to the module's parameter words in this layer's part, amounts go
 * to the connection from every modulation source into one input, and a source row rewires that
 * input. A source change then pushes the paired amount row's cached value, so the new connection
 * takes its amount from there; cacheUnconnectedAmounts seeds that cache for inputs with no source.
 */
#include "instrument/params/EffectLineMappers.h"

#include <algorithm>
#include <cmath>

#include "engine/program/CorvanKernelProgram.h"
#include "instrument/params/ParameterMapping.h"
#include "instrument/params/RoutingMappers.h"

namespace corvex {

namespace {

constexpr int kModulationKind = 0;
// A new connection starts at 16384, which reads back as 1.0; cacheUnconnectedAmounts stores that
// same 1.0, so the push after choosing a source for an input whose amount row was never set keeps
// it.
constexpr uint16_t kNewModulationAmount = 16384;
constexpr uint16_t kModulationSecond = 0;

// A value a row can act on: the re-read mark and anything not finite carry no value.
bool isValue(float value) { return std::isfinite(value) && value != ParameterMapper::kUseCachedValue; }

} // namespace

EffectLineMapper::EffectLineMapper(ParameterMapping& table, CorvanKernelProgram& program, int layer, int chain,
                                   int moduleSlot, const EffectRow* rows, int rowCount)
    : ParameterMapper({}, {}, true), table_(table), program_(program), layer_(layer), chain_(chain),
      moduleSlot_(moduleSlot), rows_(rows), rowCount_(rowCount) {}

// Linear search over the folded index; a row this effect does not list gives nullptr, which
// setValue ignores, getValue reads as kUseCachedValue, getLongName as an empty string and
// isDiscrete as true.
const EffectRow* EffectLineMapper::findRow(int index) const {
    const int folded = EffectChain::fold(index);
    for (int i = 0; i < rowCount_; ++i)
        if (rows_[i].folded == folded) return &rows_[i];
    return nullptr;
}

// Entry 0 has slot -1 and is never asked about: the loops start at 1 and setModulationSource tests
// for 0 first.
bool EffectLineMapper::modulated(int source, int input) const {
    const ModulationSource& s = ModulationSourceNames[source];
    return program_.findConnection(part(), s.slot, s.port, kModulationKind, moduleSlot_, input) >= 0;
}

// The same word goes to every source's route into the input, connected or not, so the amount is
// the same whichever source is chosen.
void EffectLineMapper::setModulationAmount(int input, float value) {
    const uint16_t word = connectionAmountWord(value);
    for (int s = 1; s < kModulationSourceCount; ++s) {
        const ModulationSource& source = ModulationSourceNames[s];
        program_.setConnectionAmount(part(), source.slot, source.port, kModulationKind, moduleSlot_, input, word);
    }
}

// Reads the first connected source in table order, e.g. an amount of 8192 reads 0.5; with no
// source connected it returns kUseCachedValue.
float EffectLineMapper::modulationAmount(int input) const {
    for (int s = 1; s < kModulationSourceCount; ++s) {
        const ModulationSource& source = ModulationSourceNames[s];
        if (modulated(s, input))
            return program_.getConnectionAmount(part(), source.slot, source.port, kModulationKind, moduleSlot_,
                                                input) /
                   16384.0f;
    }
    return kUseCachedValue;
}

// A source already connected is left as is, so choosing it again keeps its amount; otherwise every
// route into the input is removed and the chosen one made at kNewModulationAmount. E.g. going from
// Envelope 1 to LFO drops the envelope's route and connects port 0 of slot 29.
void EffectLineMapper::setModulationSource(const EffectRow& row, float value) {
    const int chosen = ParameterMapping::quantise(kModulationSourceCount, value);
    const int input = row.target;
    // The source already there keeps its connection and with it its amount.
    if (chosen == 0 || !modulated(chosen, input)) {
        for (int s = 1; s < kModulationSourceCount; ++s) {
            const ModulationSource& source = ModulationSourceNames[s];
            program_.disconnect(part(), source.slot, source.port, kModulationKind, moduleSlot_, input);
        }
        if (chosen != 0) {
            const ModulationSource& source = ModulationSourceNames[chosen];
            program_.connect(part(), source.slot, source.port, kModulationKind, moduleSlot_, input,
                             kNewModulationAmount, kModulationSecond);
        }
    }
    // The amount lives in the amount row: a new connection takes it from there.
    table_.pushCachedValue(EffectChain::unfold(row.pairedAmount, chain_, layer_));
}

// Stores rather than pushes, so nothing is written to the program; the unfolded index puts the
// value on this chain's row in this layer.
void EffectLineMapper::cacheUnconnectedAmounts() {
    for (int i = 0; i < rowCount_; ++i) {
        const EffectRow& row = rows_[i];
        if (row.drive == EffectDrive::ModAmount && modulationAmount(row.target) == kUseCachedValue)
            table_.storeCachedValue(EffectChain::unfold(row.folded, chain_, layer_),
                                    kNewModulationAmount / 16384.0f);
    }
}

// Reports the first connected source as its step; with none, 0.0 is the step of None.
float EffectLineMapper::modulationSource(int input) const {
    for (int s = 1; s < kModulationSourceCount; ++s)
        if (modulated(s, input)) return ParameterMapping::stepToValue(s, kModulationSourceCount);
    return 0.0f;
}

// Non-finite values and the re-read marker are dropped before any write, so a pushed marker
// changes nothing.
void EffectLineMapper::setValue(int index, float value) {
    const EffectRow* row = findRow(index);
    if (row == nullptr || !isValue(value)) return;
    switch (row->drive) {
    case EffectDrive::Word:
        program_.setParameterWord(part(), moduleSlot_, row->target, -1, connectionAmountWord(value));
        break;
    case EffectDrive::SteppedWord: {
        // The word is the step plus firstStep; every row in the chorus and distortion tables has
        // firstStep 0, so there step k writes word k.
        const int step = ParameterMapping::quantise(row->steps, value);
        program_.setParameterWord(part(), moduleSlot_, row->target, -1, static_cast<uint16_t>(step + row->firstStep));
        break;
    }
    case EffectDrive::ModAmount:
        setModulationAmount(row->target, value);
        break;
    case EffectDrive::ModSource:
        setModulationSource(*row, value);
        break;
    }
}

float EffectLineMapper::getValue(int index) {
    const EffectRow* row = findRow(index);
    if (row == nullptr) return kUseCachedValue;
    switch (row->drive) {
    case EffectDrive::Word:
        // Divided by the same 16384 scale as the amounts, e.g. a word of 16384 reads 1.0.
        return program_.getParameterWord(part(), moduleSlot_, row->target) / 16384.0f;
    case EffectDrive::SteppedWord: {
        // Stepped words are small unsigned numbers; a word below the first step reads as the first step.
        const int word = static_cast<uint16_t>(program_.getParameterWord(part(), moduleSlot_, row->target));
        return ParameterMapping::stepToValue(std::max(word - row->firstStep, 0), row->steps);
    }
    case EffectDrive::ModAmount:
        return modulationAmount(row->target);
    case EffectDrive::ModSource:
        return modulationSource(row->target);
    }
    // Reached only if drive holds none of the four listed values.
    return kUseCachedValue;
}

std::string EffectLineMapper::getLongName(int index) const {
    const EffectRow* row = findRow(index);
    return row ? row->longName : std::string();
}

bool EffectLineMapper::isDiscrete(int index) const {
    const EffectRow* row = findRow(index);
    return row ? row->discrete : true;
}

std::string EffectLineMapper::getText(int index, float value) const {
    // Folded row 48 is the dry/wet row in the chorus and distortion tables; it shows the value as
    // a percentage with one decimal, e.g. 0.375 as "37.5%".
    if (EffectChain::fold(index) == EffectChain::kFirstRowA) return formatText("%.1f%%", value * 100.0f);
    return ParameterMapper::getText(index, value);
}

} // namespace corvex
