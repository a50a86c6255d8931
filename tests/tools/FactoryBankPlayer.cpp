/*
 * Installs the factory bank into a temporary settings folder and lists the presets marked Factory
 * there, then renders presets through a fresh instrument per take. InstalledBank owns the folder
 * and the program and patch managers; Player owns one instrument, loads a program or patch into
 * its chunks and renders MIDI chords block by block; FactoryBankTest pairs one bank with a new
 * Player for each take. Player processes a short silent block after construction, after each load
 * and after each set.
 */
#include "tests/tools/FactoryBankPlayer.h"

#include <algorithm>
#include <cmath>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/params/ParameterIndex.h"
#include "presets/CorvanMultiManager.h"
#include "presets/CorvanProgramManager.h"
#include "presets/FactoryBank.h"

namespace corvex::testing {

namespace {

// Every render and all note-off timing work in blocks of this many samples, and a take's length
// rounds up to a whole number of them.
constexpr int kHostBlock = 512;
// Below this the amplifier envelope's sustain counts as a decaying sound's (about -10 dB).
constexpr float kLowSustain = 0.3f;

std::vector<MorvanePreset*> factoryPresets(const MorvanePresetManager& manager) {
    std::vector<MorvanePreset*> found;
    for (const auto& [id, preset] : manager.getPresets())
        if (preset->getAttribute("Fact_User") == "Factory") found.push_back(preset.get());
    return found;
}

} // namespace

double decibels(double x) { return 20.0 * std::log10(std::max(x, 1e-10)); }

double peakDb(const Take& t) {
    float peak = 0.0f;
    for (const auto* channel : {&t.left, &t.right})
        for (float s : *channel) peak = std::max(peak, std::fabs(s));
    return decibels(peak);
}

juce::String describe(const MorvanePreset& preset) {
    return preset.getName() + (preset.getExtension() == ".cvm" ? " (patch)" : "");
}

InstalledBank::InstalledBank() {
    installed_ = installFactoryBank(folder_);
    programs_ = std::make_unique<CorvanProgramManager>(folder_);
    patches_ = std::make_unique<CorvanMultiManager>(folder_, *programs_);
}

// The managers are released before the folder they read from is deleted.
InstalledBank::~InstalledBank() {
    patches_.reset();
    programs_.reset();
    root_.deleteRecursively();
}

std::vector<MorvanePreset*> InstalledBank::programList() const { return factoryPresets(*programs_); }
std::vector<MorvanePreset*> InstalledBank::patchList() const { return factoryPresets(*patches_); }

MorvanePreset* InstalledBank::findProgram(const juce::String& name) const {
    for (MorvanePreset* program : programList())
        if (program->getName() == name) return program;
    return nullptr;
}

Player::Player(double rate) : rate_(rate) {
    filter_ = CorvanAudioFilter::createPluginFilter(folder_, std::make_unique<NoPresetServices>());
    if (filter_ != nullptr) filter_->prepareToPlay(rate, kHostBlock);
    settle();
}

Player::~Player() {
    filter_.reset();
    root_.deleteRecursively();
}

bool Player::load(MorvanePreset& preset, CorvanProgramManager& programs) {
    if (filter_ == nullptr) return false;
    bool loaded = true;
    layers_ = {"U"};
    // A preset whose extension matches the program manager's is a program; anything else is loaded
    // as a patch.
    if (preset.getExtension() == programs.getExtension()) {
        loaded = preset.load(&filter_->upperChunk());
    } else {
        // A patch not in Whole mode also plays Lower, so decays() checks that layer's sustain too.
        if (preset.getAttribute("Mode") != "Whole") layers_.push_back("L");
        MorvanePreset* lower = programs.findPreset(preset.getAttribute("Program2"));
        MorvanePreset* upper = programs.findPreset(preset.getAttribute("Program1"));
        // The && chain loads Lower before Upper and then the patch settings; a missing program or
        // a failed load stops it and load returns false.
        loaded = lower != nullptr && upper != nullptr && lower->load(&filter_->lowerChunk()) &&
                 upper->load(&filter_->upperChunk()) && preset.load(&filter_->multiChunk());
    }
    settle();
    return loaded;
}

void Player::set(const juce::String& key, float value) {
    filter_->setParameter(find(key), value);
    settle();
}

Take Player::play(const std::vector<int>& notes, int velocity, double hold, double tail) {
    // The length rounds up to whole blocks: hold 1.0 and tail 0.4 at 44100 Hz give 61740 samples,
    // 120.6 blocks, so 121 blocks, 61952 samples.
    const int total = static_cast<int>(std::ceil((hold + tail) * rate_ / kHostBlock)) * kHostBlock;
    const int release = static_cast<int>(hold * rate_);
    Take take;
    take.rate = rate_;
    if (filter_ == nullptr) return take;
    take.decays = decays();
    take.left.resize(static_cast<size_t>(total));
    take.right.resize(static_cast<size_t>(total));
    juce::MidiBuffer midi;
    for (int at = 0; at < total; at += kHostBlock) {
        midi.clear();
        for (int note : notes) {
            if (at == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(velocity)), 0);
            // The note-off goes into the block holding sample `release`, at its offset within that
            // block; a release at or past the take's end is never sent.
            if (release >= at && release < at + kHostBlock)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), release - at);
        }
        float* channels[2] = {take.left.data() + at, take.right.data() + at};
        filter_->processBlock(channels, 2, kHostBlock, false, midi);
    }
    return take;
}

bool Player::decays() {
    for (const juce::String& layer : layers_)
        if (filter_->getParameter(find(layer + "Env2Sus")) >= kLowSustain) return false;
    return true;
}

// One 32-sample block of silence with no MIDI is processed into scratch buffers that are then
// discarded.
void Player::settle() {
    if (filter_ == nullptr) return;
    float l[32] = {}, r[32] = {};
    float* channels[2] = {l, r};
    juce::MidiBuffer none;
    filter_->processBlock(channels, 2, 32, false, none);
}

// A linear search by name over all kCount parameters; an unknown key records a test failure and
// returns 0, so the caller then writes parameter 0.
int Player::find(const juce::String& key) const {
    const ParameterMapping* table = filter_->getParameterTable();
    for (int index = 0; index < ParameterIndex::kCount; ++index)
        if (juce::String(table->getName(index)) == key) return index;
    ADD_FAILURE() << "no parameter " << key;
    return 0;
}

std::vector<MorvanePreset*> FactoryBankTest::everyPreset() const {
    std::vector<MorvanePreset*> all = bank.programList();
    for (MorvanePreset* patch : bank.patchList()) all.push_back(patch);
    return all;
}

// A new Player for each call means no voice state carries over between takes; a failed load is
// only a non-fatal expectation, and the take is still played.
Take FactoryBankTest::play(MorvanePreset& preset, double rate, const std::vector<int>& notes, int velocity,
                           double hold, double tail) {
    Player player(rate);
    EXPECT_TRUE(player.load(preset, bank.programs())) << describe(preset);
    return player.play(notes, velocity, hold, tail);
}

} // namespace corvex::testing
