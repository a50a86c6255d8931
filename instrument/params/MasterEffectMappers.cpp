/*
 * Serves the rows of two master effect slots, each hosting one of the effect types bypass, chorus,
 * delay, reverb and phaser. FxSelectorMapper reads and writes the kernel program's effect type for
 * its slot. On a type change it marks the slot's rows for re-reading, and it forwards every row to
 * current(). FxMapper looks each row up in its effect's FxParameter table and stores or reads the
 * row's word in the slot's module, at kEffectInnerAt past the parameter number, in the global
 * section. Slot 1's row numbers are folded onto slot 0's, so one set of tables serves both slots.
 */
#include "instrument/params/MasterEffectMappers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/modules/ModuleSlots.h"
#include "engine/modules/types/ChorusFlanger.h"
#include "engine/modules/types/Delay.h"
#include "engine/modules/types/PhaserMaster.h"
#include "engine/modules/types/Reverb.h"
#include "engine/program/CorvanKernelProgram.h"
#include "engine/program/ModuleBlocks.h"
#include "instrument/params/ParameterMapping.h"

namespace corvex {

namespace {

// This is the section index handed to every word read and write of a master effect slot.
constexpr int kGlobalSection = 0;
// The folded dry/wet row, which is the only row shown as a percentage.
constexpr int kDryWetRow = 189;
// Marks an unused entry of a row's parameter pair. A row whose first entry is this has no kernel
// word at all.
constexpr int kNoParameter = -1;
// What a row's cached value becomes when the row's meaning changed: the editor reads it again.
constexpr float kMeaningChanged = -1.0f;

// The second slot's rows lie 11 after the first's in the first global block and 15 after them in the third.
constexpr int kFirstBlockOffset = 11, kThirdBlockOffset = 15;

// Each row gives its folded row, long name, and one or two parameters that receive the same word.
// It then gives a step count (0 scales the value to 0..16384, above 0 quantises into that many
// steps), whether the row is discrete, and whether its word can be read back.
constexpr FxParameter kChorusRows[] = {
    {189, "Chorus Dry/Wet", {ChorusFlangerWord::Mix, kNoParameter}, 0, true, true},
    {190, "Chorus Depth", {ChorusFlangerWord::Depth, kNoParameter}, 0, true, true},
    {191, "Chorus Rate", {ChorusFlangerWord::Rate, kNoParameter}, 0, false, true},
    {192, "Chorus Delay Time", {ChorusFlangerWord::Delay, kNoParameter}, 0, false, true},
    {193, "Chorus Feedback", {ChorusFlangerWord::Feedback, kNoParameter}, 0, true, true},
    {194, "Chorus Spread", {ChorusFlangerWord::Spread, kNoParameter}, 0, true, true},
    {199, "Chorus Output", {ChorusFlangerWord::Output, kNoParameter}, 0, false, true},
    {986, "Chorus Bypass", {ChorusFlangerWord::Bypass, kNoParameter}, 2, false, true},
    {987, "Chorus Midi Sync", {ChorusFlangerWord::Sync, kNoParameter}, 2, false, true},
};

// "Don1", "Don2" and "Ddisp" have no kernel parameter: their values live in the table's cache only.
constexpr FxParameter kDelayRows[] = {
    {189, "Delay Dry/Wet", {DelayWord::Mix, kNoParameter}, 0, true, true},
    {190, "Delay Time 1", {DelayWord::Time1, kNoParameter}, 0, false, true},
    {191, "Delay Feedback 1", {DelayWord::Feedback1, kNoParameter}, 0, true, true},
    {192, "Delay Cross Feedback 1", {DelayWord::Cross1, kNoParameter}, 0, true, true},
    {193, "Delay Time 2", {DelayWord::Time2, kNoParameter}, 0, false, true},
    {194, "Delay Feedback 2", {DelayWord::Feedback2, kNoParameter}, 0, true, true},
    {195, "Delay Cross Feedback 2", {DelayWord::Cross2, kNoParameter}, 0, true, true},
    {196, "Delay Damping", {DelayWord::Damping, kNoParameter}, 0, false, true},
    {197, "Delay ?? ", {kNoParameter, kNoParameter}, 0, true, false},
    {199, "Delay Output", {DelayWord::Output, kNoParameter}, 0, false, true},
    {980, "Delay Bypass", {DelayWord::Bypass, kNoParameter}, 2, false, true},
    {983, "Delay Sync", {DelayWord::Sync, kNoParameter}, 2, false, true},
    {984, "", {DelayWord::Link, kNoParameter}, 2, true, true},
};

// Size and high damping drive both channels' parameters with one word; the first channel's is read back.
constexpr FxParameter kReverbRows[] = {
    {189, "Reverb Dry/Wet", {ReverbWord::Mix, kNoParameter}, 0, true, true},
    {190, "Reverb Size", {ReverbWord::Size, ReverbWord::SizeCompanion}, 0, true, true},
    {191, "Reverb High Damping", {ReverbWord::HighDamping, ReverbWord::HighDampingCompanion}, 0, false, true},
    {192, "Reverb Pre-Delay", {ReverbWord::PreDelay, kNoParameter}, 0, false, true},
    {193, "Reverb Low Damping", {ReverbWord::LowDamping, kNoParameter}, 0, false, true},
    {199, "Reverb Output", {ReverbWord::Output, kNoParameter}, 0, false, true},
    {993, "Reverb Bypass", {ReverbWord::Bypass, kNoParameter}, 2, false, true},
};

constexpr FxParameter kPhaserRows[] = {
    {189, "Phaser Dry/Wet", {PhaserMasterWord::Mix, kNoParameter}, 0, true, true},
    {190, "Phaser Rate 1", {PhaserMasterWord::Rate1, kNoParameter}, 0, false, true},
    {191, "Phaser Depth 1", {PhaserMasterWord::Depth1, kNoParameter}, 0, true, true},
    {192, "Phaser Feedback 1", {PhaserMasterWord::Feedback1, kNoParameter}, 0, true, true},
    {193, "Phaser Rate 2", {PhaserMasterWord::Rate2, kNoParameter}, 0, false, true},
    {194, "Phaser Depth 2", {PhaserMasterWord::Depth2, kNoParameter}, 0, true, true},
    {195, "Phaser Feedback 2", {PhaserMasterWord::Feedback2, kNoParameter}, 0, true, true},
    {199, "Phaser Output", {PhaserMasterWord::Level, kNoParameter}, 0, false, true},
    {988, "Phaser ", {PhaserMasterWord::Bypass, kNoParameter}, 2, false, true}, // bypass
    {989, "Phaser ", {PhaserMasterWord::Wave1, kNoParameter}, 4, false, true}, // shape 1
    {990, "Phaser ", {PhaserMasterWord::Wave2, kNoParameter}, 4, false, true}, // shape 2
    {991, "Phaser Link", {PhaserMasterWord::Link, kNoParameter}, 2, false, true},
    {992, "Phaser Midi Sync", {PhaserMasterWord::TempoSync, kNoParameter}, 2, false, true},
};

// A parameter's word must lie in the hosted block past its four header words: the slot's own words
// (the selector and its companions at 7..9, which the multi stream keeps) are never a parameter's.
template <size_t N>
constexpr bool parametersInsideHostedBlock(const FxParameter (&rows)[N]) {
    // Rejects any parameter below 4, and any whose word, placed kEffectInnerAt further on, would
    // reach kEffectSlotWords. kNoParameter entries are skipped.
    for (const FxParameter& r : rows)
        for (int p : r.parameters)
            if (p != kNoParameter && (p < 4 || kEffectInnerAt + p >= kEffectSlotWords)) return false;
    return true;
}
static_assert(parametersInsideHostedBlock(kChorusRows) && parametersInsideHostedBlock(kDelayRows) &&
                  parametersInsideHostedBlock(kReverbRows) && parametersInsideHostedBlock(kPhaserRows),
              "an effect parameter lies outside its hosted block");

// Pairs a folded row with the key suffix that getName appends to FX1 or FX2.
struct KeySuffix {
    int row;
    const char* suffix;
};
constexpr KeySuffix kKeySuffixes[] = {
    {189, "DW"},     {190, "P1"},     {191, "P2"},    {192, "P3"},    {193, "P4"},    {194, "P5"},
    {195, "P6"},     {196, "P7"},     {197, "P8"},    {198, "P9"},    {199, "Out"},   {980, "Dbp"},
    {981, "Don1"},   {982, "Don2"},   {983, "Dsync"}, {984, "Dlink"}, {985, "Ddisp"}, {986, "Fbp"},
    {987, "Fsync"},  {988, "Pbp"},    {989, "Pshp1"}, {990, "Pshp2"}, {991, "Plink"}, {992, "Psync"},
    {993, "Rbp"},
};

// Effect slot 1 uses the module after SlotIndex::FirstEffect. Every other value, including
// out-of-range ones, uses FirstEffect itself.
int moduleSlotOf(int effectSlot) { return SlotIndex::FirstEffect + (effectSlot == 1 ? 1 : 0); }

} // namespace

// ---- FxMapper ----

int FxMapper::foldIndex(int index) {
    // Slot 1's rows sit 11 or 15 above slot 0's, and folding brings them back: 205 becomes 194 and
    // 1000 becomes 985. Slot 0's rows, and anything outside both ranges, pass through unchanged.
    if (index >= 200 && index <= 210) return index - kFirstBlockOffset;
    if (index >= 994 && index <= 1008) return index - kThirdBlockOffset;
    return index;
}

// This is the inverse of foldIndex for slot 1: rows 189..199 rise by 11 and rows 979..993 by 15,
// so 980 becomes 995. Slot 0 keeps the folded number.
int FxMapper::unfoldIndex(int row, int effectSlot) {
    if (effectSlot != 1) return row;
    if (row >= 189 && row <= 199) return row + kFirstBlockOffset;
    if (row >= 979 && row <= 993) return row + kThirdBlockOffset;
    return row;
}

FxMapper::FxMapper(CorvanKernelProgram& program, int effectSlot, const FxParameter* parameters, int count)
    : ParameterMapper(std::string(), std::string(), true), program_(program), moduleSlot_(moduleSlotOf(effectSlot)),
      parameters_(parameters), count_(count) {}

// A linear search on the folded row, where the first match wins. A row the table lacks, or any row
// for a mapper with no rows, gives nullptr.
const FxParameter* FxMapper::find(int index) const {
    const int row = foldIndex(index);
    for (int i = 0; i < count_; ++i)
        if (parameters_[i].row == row) return &parameters_[i];
    return nullptr;
}

// The hosted effect's parameter p is word p + 10 of the slot, but the kernel's slot hands parameter
// numbers to the hosted effect as they come.
void FxMapper::store(int parameter, uint16_t word) {
    program_.setParameterWordAs(kGlobalSection, moduleSlot_, kEffectInnerAt + parameter, parameter, word);
}

// The word is taken as unsigned 16-bit, so the result lies in 0..65535.
int FxMapper::read(int parameter) const {
    return static_cast<uint16_t>(program_.getParameterWord(kGlobalSection, moduleSlot_, kEffectInnerAt + parameter));
}

// Unknown rows and non-finite values are ignored. A stepped row stores its quantised step. A
// continuous row is clamped to 0..1 and scaled, so 0.5 stores 8192 and 1.7 stores 16384. The word
// goes to every listed parameter, which is how reverb size drives both channels, and a row with no
// parameter stores nothing.
void FxMapper::setValue(int index, float value) {
    const FxParameter* row = find(index);
    if (row == nullptr || !std::isfinite(value)) return;
    const uint16_t word = row->steps > 0
                              ? static_cast<uint16_t>(ParameterMapping::quantise(row->steps, value))
                              : static_cast<uint16_t>(std::clamp(value, 0.0f, 1.0f) * 16384.0f);
    for (int p : row->parameters)
        if (p != kNoParameter) store(p, word);
}

// Only the first parameter is read back. Unknown rows, unreadable rows and rows without a word
// return kUseCachedValue, so the table keeps its cached value. A continuous word of 8192 reads as
// 0.5.
float FxMapper::getValue(int index) {
    const FxParameter* row = find(index);
    if (row == nullptr || !row->readable || row->parameters[0] == kNoParameter) return kUseCachedValue;
    const int word = read(row->parameters[0]);
    if (row->steps > 0) return ParameterMapping::stepToValue(word, row->steps);
    return static_cast<float>(word) / 16384.0f;
}

// Rows missing from the table fall back to the base mapper's own longName_, and isDiscrete
// likewise falls back to discrete_.
std::string FxMapper::getLongName(int index) const {
    const FxParameter* row = find(index);
    return row != nullptr ? row->longName : longName_;
}

bool FxMapper::isDiscrete(int index) const {
    const FxParameter* row = find(index);
    return row != nullptr ? row->discrete : discrete_;
}

// Dry/wet shows as a percentage with one decimal, so 0.25 gives 25.0%. This happens only when the
// mapper's table holds that row, so the bypass mapper uses the base text.
std::string FxMapper::getText(int index, float value) const {
    if (find(index) != nullptr && foldIndex(index) == kDryWetRow) return formatText("%.1f%%", value * 100.0f);
    return ParameterMapper::getText(index, value);
}

// With no rows, every set is ignored and every read returns kUseCachedValue.
FxBypassMapper::FxBypassMapper(CorvanKernelProgram& program, int effectSlot)
    : FxMapper(program, effectSlot, nullptr, 0) {}

FxChorusMapper::FxChorusMapper(CorvanKernelProgram& program, int effectSlot)
    : FxMapper(program, effectSlot, kChorusRows, static_cast<int>(std::size(kChorusRows))) {}

FxDelayMapper::FxDelayMapper(CorvanKernelProgram& program, int effectSlot)
    : FxMapper(program, effectSlot, kDelayRows, static_cast<int>(std::size(kDelayRows))) {}

FxReverbMapper::FxReverbMapper(CorvanKernelProgram& program, int effectSlot)
    : FxMapper(program, effectSlot, kReverbRows, static_cast<int>(std::size(kReverbRows))) {}

FxPhaserMapper::FxPhaserMapper(CorvanKernelProgram& program, int effectSlot)
    : FxMapper(program, effectSlot, kPhaserRows, static_cast<int>(std::size(kPhaserRows))) {}

// ---- FxSelectorMapper ----

FxSelectorMapper::FxSelectorMapper(ParameterMapping& table, CorvanKernelProgram& program, int effectSlot)
    : ParameterMapper(std::string(), std::string(), true), table_(table), program_(program),
      effectSlot_(effectSlot == 1 ? 1 : 0) {
    // All five mappers are built with the normalised slot, so any slot number other than 1 behaves
    // as slot 0 throughout.
    effects_[Bypass] = std::make_unique<FxBypassMapper>(program, effectSlot_);
    effects_[Chorus] = std::make_unique<FxChorusMapper>(program, effectSlot_);
    effects_[Delay] = std::make_unique<FxDelayMapper>(program, effectSlot_);
    effects_[Reverb] = std::make_unique<FxReverbMapper>(program, effectSlot_);
    effects_[Phaser] = std::make_unique<FxPhaserMapper>(program, effectSlot_);
}

// The kernel's type is clamped into 0..ChoiceCount-1, so an out-of-range type reads as the nearest
// end choice.
int FxSelectorMapper::choice() const {
    return std::clamp(program_.getEffectType(effectSlot_), 0, static_cast<int>(ChoiceCount) - 1);
}

// A new type is written to the kernel and the rows are marked before the value is forwarded to
// current(). An unchanged choice writes nothing to the kernel.
void FxSelectorMapper::setValue(int index, float value) {
    if (!std::isfinite(value)) return;
    if (FxMapper::foldIndex(index) == kChoiceRow) {
        const int chosen = ParameterMapping::quantise(ChoiceCount, value);
        if (choice() != chosen) {
            program_.setEffectType(effectSlot_, chosen);
            announceNewMeanings();
        }
    }
    current().setValue(index, value);
}

// The slot's parameter rows now mean the new effect's parameters at their defaults: the listeners re-read
// them. The choice row itself changed through the caller.
void FxSelectorMapper::announceNewMeanings() {
    // Every parameter row and every extra row, unfolded to this slot's numbering, gets the marker.
    for (int row = kFirstParameterRow; row <= kLastParameterRow; ++row)
        table_.setValue(FxMapper::unfoldIndex(row, effectSlot_), kMeaningChanged);
    for (int row = kFirstExtraRow; row <= kLastExtraRow; ++row)
        table_.setValue(FxMapper::unfoldIndex(row, effectSlot_), kMeaningChanged);
}

// Returns the choice's step edge plus 0.1, so with N choices, choice 2 gives 2/N + 0.1.
float FxSelectorMapper::getValue(int index) {
    if (FxMapper::foldIndex(index) != kChoiceRow) return current().getValue(index);
    return static_cast<float>(choice()) / ChoiceCount + 0.1f;
}

// Rows that are not listed take their number padded to width three, so folded row 50 in slot 1
// gives FX2, one space, then 50.
std::string FxSelectorMapper::getName(int index) const {
    const int row = FxMapper::foldIndex(index);
    const std::string prefix = effectSlot_ == 0 ? "FX1" : "FX2";
    for (const KeySuffix& k : kKeySuffixes)
        if (k.row == row) return prefix + k.suffix;
    return prefix + formatText("%3d", row);
}

// The long name, discreteness and text all come from the current effect, so they change whenever
// the choice row does.
std::string FxSelectorMapper::getLongName(int index) const {
    return current().getLongName(index);
}

bool FxSelectorMapper::isDiscrete(int index) const {
    return current().isDiscrete(index);
}

std::string FxSelectorMapper::getText(int index, float value) const {
    return current().getText(index, value);
}

} // namespace corvex
