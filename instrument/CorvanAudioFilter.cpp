// The product: its kernel and parameter table, the default controller map, the preset managers and the
// three state chunks.
#include "instrument/CorvanAudioFilter.h"

#include <algorithm>
#include <cstring>

#include "instrument/midi/ControllerCodes.h"
#include "instrument/params/ParameterIndex.h"
#include "instrument/state/LayerChunks.h"
#include "instrument/state/MultiChunks.h"

namespace corvex {

namespace {

// A controller number and the parameter row it drives; a controller may appear in several entries,
// so one message can move several rows.
struct DefaultAssignment {
    int controller;
    int index;
};

// Modulation wheel, volume, balance, both holds, both cut-offs, both resonances, bend range.
constexpr DefaultAssignment kDefaultMidiMap[] = {
    {1, ParameterIndex::kLfoTrigger},
    {7, ParameterIndex::kVolume},
    {8, ParameterIndex::kBalance},
    {64, ParameterIndex::kLowerHold},
    {64, ParameterIndex::kUpperHold},
    {74, ParameterIndex::kCutoff},
    {74, ParameterIndex::unfold(ParameterIndex::kCutoff, 1)},
    {71, ParameterIndex::kResonance},
    {71, ParameterIndex::unfold(ParameterIndex::kResonance, 1)},
    {rpnCode(0, 0), ParameterIndex::kVcoBendAmount},
};

// Module slots that report to the editor, and the editor ids their values go to (Upper, Lower).
constexpr int kLfoLampIds[2] = {ParameterIndex::kUpperLfoLamp, ParameterIndex::kLowerLfoLamp};
constexpr int kSequencerStepIds[2] = {ParameterIndex::kUpperSequencerStep, ParameterIndex::kLowerSequencerStep};
// Step count of the sequencer, used both to cap the reported step and as the range handed to
// stepToValue.
constexpr uint32_t kSequencerSteps = 32;
// Id under which the Quorbit point record is posted to the editor.
constexpr int kPointsMessage = 0;

// Evaluates to 0.05; initialise sets it into kLcdPage so a fresh instrument starts on page zero.
constexpr float kLcdPageZero = 0.0f / 10.0f + 0.05f;

} // namespace

CorvanAudioFilter::CorvanAudioFilter(const MorvaneFindFolder& folder, std::unique_ptr<PresetServices> presets)
    : MorvaneAudioFilter(folder),
      presets_(std::move(presets)) {
    // A null preset service is a caller error, caught here in debug builds.
    jassert(presets_ != nullptr);
    // A caller that broke the rule still gets an instrument that plays.
    if (presets_ == nullptr) presets_ = std::make_unique<NoPresetServices>();
}

// Teardown runs in reverse of initialise: MIDI settings are saved only if a kernel exists, then
// the managers are destroyed. multiFilterManager_ is cleared because it points into presets_. The
// table goes before the program it was built over.
CorvanAudioFilter::~CorvanAudioFilter() {
    if (kernel_ != nullptr) saveMidiSettings();
    presets_->destroyFilterManagers();
    presets_->destroyPresetManagers();
    multiFilterManager_ = nullptr;
    table_.reset();
    program_.reset();
}

std::unique_ptr<CorvanAudioFilter> CorvanAudioFilter::createPluginFilter(const MorvaneFindFolder& folder,
                                                                         std::unique_ptr<PresetServices> presets) {
    auto filter = std::make_unique<CorvanAudioFilter>(folder, std::move(presets));
    // Null when initialise reports failure, so callers never hold a half-built instrument.
    if (!filter->initialise()) return nullptr;
    return filter;
}

// Called by initialise under the edit lock, over the kernel the base initialisation set up.
std::unique_ptr<CorvanKernelProgram> CorvanAudioFilter::createKernelProgram(CorvexKernel& kernel) {
    return std::make_unique<CorvanKernelProgram>(kernel);
}

std::unique_ptr<CorvanParameters> CorvanAudioFilter::createParameterTable(CorvanKernelProgram& program) {
    return std::make_unique<CorvanParameters>(this, program);
}

// The chunks are bound first, because presets_->create hands them to the managers. Program and
// table are built under the edit lock so no edit sees them half-made.
bool CorvanAudioFilter::initialise() {
    lowerChunk_.bind(this);
    upperChunk_.bind(this);
    multiChunk_.bind(this);
    MorvaneAudioFilter::initialise();
    {
        const EditLock::Scope lock(editLock_);
        program_ = createKernelProgram(*kernel_);
        program_->initialise();
        table_ = createParameterTable(*program_);
        // What the initial program plays, so that a state written before any preset loads keeps it.
        table_->cacheProgramValues();
    }
    // The managers may read chunks straight away, which needs program_ and table_, so they are
    // created only after both exist.
    presets_->create(lowerChunk_, upperChunk_, multiChunk_, *this);
    multiFilterManager_ = presets_->multiFilterManager();
    setParameter(ParameterIndex::kLcdPage, kLcdPageZero);
    return true;
}

void CorvanAudioFilter::setDefaultMidiMap() {
    // Controllers 64, 74 and 71 are assigned twice, so each drives one row in each layer.
    for (const DefaultAssignment& a : kDefaultMidiMap) midiManager_.assignController(a.controller, a.index);
}

void CorvanAudioFilter::presetManagerChanged(int messageId, int /*value*/, int /*value2*/,
                                             MorvanePreset* /*preset*/) {
    // Only a finished preset load matters here; every other manager message is ignored.
    if (messageId == PresetServices::kPresetLoaded) onPresetLoaded();
}

void CorvanAudioFilter::kernelDataReceived(int part, int moduleSlot, int /*writerByte*/, const uint8_t* payload,
                                           uint16_t size) {
    EditorHooks* editor = getActiveEditor();
    if (editor == nullptr || payload == nullptr) return;
    // Part 1 is Upper (index 0); any other part counts as Lower (index 1).
    const int upperOrLower = part == 1 ? 0 : 1;
    uint32_t first = 0;
    // The payload's first four bytes are copied rather than cast, so its alignment does not
    // matter. With fewer than four bytes, the lamp and step cases send nothing.
    const bool hasWord = size >= sizeof first;
    if (hasWord) std::memcpy(&first, payload, sizeof first);
    switch (moduleSlot) {
    case SlotIndex::Lfo:
        // Lamp level is the word over 16384; a word of 8192 gives 0.5.
        if (hasWord) editor->parameterChanged(kLfoLampIds[upperOrLower], static_cast<float>(first) / 16384.0f);
        break;
    case SlotIndex::Sequencer:
        if (hasWord) {
            // Any step past the last is the last; the cap only keeps the word a valid int.
            const int step = static_cast<int>(std::min<uint32_t>(first, kSequencerSteps));
            editor->parameterChanged(kSequencerStepIds[upperOrLower],
                                     ParameterMapping::stepToValue(step, kSequencerSteps));
        }
        break;
    case SlotIndex::Quorbit:
        // Unlike the cases above, the point record is posted whatever the payload size.
        editor->postGuiMessage(kPointsMessage, makePointRecord(part, payload, size));
        break;
    default:
        break;
    }
}

void CorvanAudioFilter::refreshLayerParameters(int layer) {
    // Does nothing when no editor window is open.
    if (EditorHooks* editor = getActiveEditor()) editor->refreshLayerParameters(layer);
}

void CorvanAudioFilter::refreshGlobalParameters() {
    if (EditorHooks* editor = getActiveEditor()) editor->refreshGlobalParameters();
}

void CorvanAudioFilter::reportHostParameter(int index) {
    if (FilterNativeCallbacks* host = getHostCallbacks())
        host->informHostOfParameterChange(index, getParameter(index), false);
}

void CorvanAudioFilter::reselectLayerPreset(bool lower) {
    presets_->markLayerPresetModified(lower);
}

// Without a multi filter manager, destination is left untouched.
void CorvanAudioFilter::getStateInformation(juce::MemoryBlock& destination) {
    if (multiFilterManager_ == nullptr) return;
    // The editor stores its page first, so the page that is written is the one on screen.
    if (EditorHooks* editor = getActiveEditor()) editor->storeLcdPageParameter();
    std::vector<uint8_t> bytes;
    writeHostState(getLcdPageValue(), *multiFilterManager_, bytes);
    destination.replaceAll(bytes.data(), bytes.size());
}

void CorvanAudioFilter::setStateInformation(const void* data, int sizeInBytes) {
    if (multiFilterManager_ == nullptr || data == nullptr || sizeInBytes <= 0) return;
    // The page starts at its current value and is set only when readHostState accepts the state,
    // so a rejected state leaves the page as it was.
    float page = getLcdPageValue();
    if (readHostState(static_cast<const uint8_t*>(data), static_cast<size_t>(sizeInBytes), page,
                      *multiFilterManager_))
        setLcdPageValue(page);
}

bool CorvanAudioFilter::PresetChunk::read(const uint8_t* data, size_t size) {
    // Fails while the chunk is unbound or before initialise has built program and table. Part 0 is
    // the patch chunk; other parts are layers.
    if (filter_ == nullptr || filter_->program_ == nullptr || filter_->table_ == nullptr) return false;
    const EditLock::Scope lock(filter_->editLock_);
    if (part_ == 0) return readMultiChunk(*filter_->program_, *filter_->table_, data, size, *filter_);
    return readLayerChunk(*filter_->program_, *filter_->table_, part_, data, size, *filter_);
}

bool CorvanAudioFilter::PresetChunk::check(const uint8_t* data, size_t size) {
    // Checking needs only the program, since nothing is written into the table.
    if (filter_ == nullptr || filter_->program_ == nullptr) return false;
    // The program's image is read while the stream is parsed: no edit may write it meanwhile.
    const EditLock::Scope lock(filter_->editLock_);
    if (part_ == 0) return checkMultiChunk(*filter_->program_, data, size);
    return checkLayerChunk(*filter_->program_, part_, data, size);
}

void CorvanAudioFilter::PresetChunk::write(std::vector<uint8_t>& out) {
    // Writes nothing while unbound or uninitialised, so out keeps whatever it held.
    if (filter_ == nullptr || filter_->program_ == nullptr || filter_->table_ == nullptr) return;
    const EditLock::Scope lock(filter_->editLock_);
    if (part_ == 0)
        writeMultiChunk(*filter_->program_, *filter_->table_, out);
    else
        writeLayerChunk(*filter_->program_, *filter_->table_, part_, out);
}

} // namespace corvex
