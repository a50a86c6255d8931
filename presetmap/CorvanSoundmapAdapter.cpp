/*
 * Presents the patches of the multi filter manager and the instrument's parameters to the preset
 * map. The constructor fixes each map parameter's place in a value block from the parameter
 * ranges, and collects the positive preset keys with the identifiers they came from, which
 * findPatch and the value reader look patches up through. buildPresetData keeps one block per key,
 * read from the instrument, and setParameterValue and applyPresetData write values back to the
 * instrument. loadPreset records the key it made current, so presetFilterChanged tells the watcher
 * only of changes made elsewhere.
 */
#include "presetmap/CorvanSoundmapAdapter.h"

#include <algorithm>
#include <cstdio>

#include "instrument/CorvanAudioFilter.h"
#include "instrument/MorvaneFindFolder.h"
#include "presetmap/InstrumentType.h"
#include "presetmap/PatchValueReader.h"
#include "presetmap/PresetKey.h"
#include "presets/CorvanMultiFilterManager.h"

namespace corvex {

CorvanSoundmapAdapter::CorvanSoundmapAdapter(CorvanMultiFilterManager& patches, CorvanAudioFilter& instrument,
                                             const MorvaneFindFolder& folder, SoundmapBrowserHost* host)
    : patches_(patches), instrument_(instrument), folder_(folder), host_(host), ranges_(soundmapParameterRanges()) {
    collectPresetKeys();
    // Sizes the lookup by the highest index in any range and numbers the indices in iterator
    // order. Ranges 0..2 and 10..11 give places 0, 1 and 2 to indices 0..2, places 3 and 4 to 10
    // and 11, and -1 to every other index, leaving parameterCount_ at 5.
    int highest = -1;
    for (const ParameterRange& range : ranges_) highest = std::max(highest, static_cast<int>(range.last));
    positions_.assign(static_cast<size_t>(highest + 1), -1);
    ParameterRangeIterator it(ranges_);
    while (it.next()) positions_[static_cast<size_t>(it.getIndex())] = parameterCount_++;
    // Paired with removeListener in the destructor, since patches_ outlives the adapter.
    patches_.addListener(this);
}

CorvanSoundmapAdapter::~CorvanSoundmapAdapter() { patches_.removeListener(this); }

void CorvanSoundmapAdapter::presetFilterChanged(int id, int value, int, void*) {
    // The layers' managers tell their listeners through the patches' too: only the patch counts here.
    if (id != MorvanePresetFilterManager::kCurrentPresetChanged || value != patches_.getId()) return;
    const MorvanePreset* patch = patches_.getCurrentPreset();
    const int64_t key = presetKeyFromId(patch != nullptr ? patch->getIdentifier() : juce::String());
    // Each load posts its change; they arrive when the patch loaded last is current, and none of them is news.
    if (ownLoad_ == key) return;
    ownLoad_.reset();
    if (watcher_ != nullptr) watcher_->presetChangedElsewhere(key);
}

void CorvanSoundmapAdapter::collectPresetKeys() {
    keys_.clear();
    identifiers_.clear();
    const MorvanePresetManager* manager = patches_.getPresetManager();
    if (manager == nullptr) return;
    for (const auto& [identifier, preset] : manager->getPresets()) {
        const int64_t key = presetKeyFromId(identifier);
        // "Default" and identifiers of another form have no key; a negative one would find "Default" again.
        if (key <= 0) continue;
        // On a duplicate key the first identifier seen is held; the lines below may replace it
        // with the spelled form.
        const auto [held, added] = identifiers_.emplace(key, identifier);
        if (!added) {
            // The identifier a key spells ("U_123") keeps the key; the other ("U_0123") is left off.
            const juce::String kept = identifier == presetIdFromKey(key) ? identifier : held->second;
            const juce::String left = kept == identifier ? held->second : identifier;
            std::fprintf(stderr, "Preset map : patches %s and %s share the key %lld, %s is left off the map\n",
                         kept.toRawUTF8(), left.toRawUTF8(), static_cast<long long>(key), left.toRawUTF8());
            held->second = kept;
        }
        keys_.insert(key);
    }
}

void CorvanSoundmapAdapter::refreshPresetKeys() {
    collectPresetKeys();
    // A patch saved over since holds other values now; the arrays stay, since copies of blocks point into them.
    for (CachedBlock& block : cache_) block.stale = true;
}

std::unique_ptr<PresetValueReader> CorvanSoundmapAdapter::makePresetValueReader() {
    std::map<int64_t, juce::String> identifiers;
    for (const int64_t key : keys_) {
        const auto named = identifiers_.find(key);
        // A key with no recorded identifier falls back to the form the key spells.
        identifiers.emplace(key, named != identifiers_.end() ? named->second : presetIdFromKey(key));
    }
    return std::make_unique<PatchValueReader>(PatchValueReader::collectSources(patches_, identifiers), ranges_);
}

MorvanePreset* CorvanSoundmapAdapter::findPatch(int64_t key) {
    MorvanePresetManager* manager = patches_.getPresetManager();
    if (manager == nullptr) return nullptr;
    const auto named = identifiers_.find(key);
    // Uses the recorded identifier, so key 123 finds "U_0123" when that is how the patch was read.
    return manager->getPresetByName(named != identifiers_.end() ? named->second : presetIdFromKey(key));
}

int CorvanSoundmapAdapter::positionOfIndex(int index) const {
    return index >= 0 && index < static_cast<int>(positions_.size()) ? positions_[static_cast<size_t>(index)] : -1;
}

std::unique_ptr<CorvanParameterIterator> CorvanSoundmapAdapter::makeParameterIterator() const {
    return std::make_unique<ParameterRangeIterator>(ranges_);
}

int CorvanSoundmapAdapter::getNextParameterIndex(int index) {
    if (index < 0) return ranges_.empty() ? -1 : ranges_.front().first;
    for (size_t r = 0; r < ranges_.size(); ++r) {
        // Ranges are walked in vector order. With 0..2 and 10..11, index 1 gives 2, index 2 gives
        // 10, index 11 gives -1, and index 5, outside every range, gives -1.
        if (index < ranges_[r].first || index > ranges_[r].last) continue;
        if (index < ranges_[r].last) return index + 1;
        return r + 1 < ranges_.size() ? ranges_[r + 1].first : -1;
    }
    return -1;
}

bool CorvanSoundmapAdapter::getParameterRangeFlag(int index) {
    for (const ParameterRange& range : ranges_)
        if (index >= range.first && index <= range.last) return (range.flags & kRangeFlagLayer) != 0;
    return false;
}

void CorvanSoundmapAdapter::readValues(CachedBlock& block) {
    ParameterRangeIterator it(ranges_);
    // block.values must hold parameterCount_ floats; the nth index the iterator gives lands at
    // place n, matching positions_.
    for (int n = 0; it.next(); ++n) block.values[static_cast<size_t>(n)] = instrument_.getParameter(it.getIndex());
    block.stale = false;
}

PresetData CorvanSoundmapAdapter::buildPresetData() {
    MorvanePreset* patch = patches_.getCurrentPreset();
    const juce::String identifier = patch != nullptr ? patch->getIdentifier() : juce::String();
    const int64_t key = presetKeyFromId(identifier);
    const auto found = cachePositions_.find(key);
    if (found != cachePositions_.end()) {
        currentPosition_ = static_cast<int>(found->second);
        CachedBlock& block = cache_[found->second];
        // Key 0 is shared by "Default" and identifiers of another form, and two identifiers may give one key.
        if (block.stale || block.identifier != identifier) {
            block.identifier = identifier;
            readValues(block);
        }
    } else {
        // The new block's place is the size before push_back. When cache_ grows, moving its blocks
        // leaves each unique_ptr's array where it is, so PresetData copies handed out earlier stay
        // valid.
        currentPosition_ = static_cast<int>(cache_.size());
        cachePositions_.emplace(key, cache_.size());
        CachedBlock block;
        block.values = std::make_unique<float[]>(static_cast<size_t>(parameterCount_));
        block.identifier = identifier;
        readValues(block);
        cache_.push_back(std::move(block));
    }
    currentKey_ = key;
    // The returned pointer is the cached array itself, so writes through it show in the block the
    // next build returns, unless that block is stale or re-read.
    return PresetData{parameterCount_, cache_[static_cast<size_t>(currentPosition_)].values.get()};
}

void CorvanSoundmapAdapter::applyPresetData(const PresetData& data) {
    if (data.values == nullptr) return;
    ParameterRangeIterator it(ranges_);
    // Stops at whichever ends first, the block's count or the map's indices.
    for (int n = 0; n < data.count && it.next(); ++n) instrument_.setParameter(it.getIndex(), data.values[n]);
}

void CorvanSoundmapAdapter::getWeightedParameterValues(std::vector<float>& out, const PresetData& data) {
    // Appends without clearing out; with a weight of 1, each value goes in as it is.
    for (int index = getNextParameterIndex(-1); index >= 0; index = getNextParameterIndex(index))
        out.push_back(getParameterValue(index, data) * getParameterWeight(index));
}

void CorvanSoundmapAdapter::closeBrowser() {
    if (host_ != nullptr) host_->closeBrowser();
}

void CorvanSoundmapAdapter::reopenBrowser() {
    if (host_ != nullptr) host_->reopenBrowser();
}

float CorvanSoundmapAdapter::getParameterValue(int index, const PresetData& data) {
    const int position = positionOfIndex(index);
    // A null array, an unmapped index or a block shorter than the index's place all read as 0.
    if (position < 0 || position >= data.count || data.values == nullptr) return 0.0f;
    return data.values[position];
}

void CorvanSoundmapAdapter::setParameterValue(int index, PresetData* data, float value) {
    const int position = positionOfIndex(index);
    // The cached blocks are never written here: they hold each patch as saved, and a blend written into one
    // would be taken for that patch by the next morph or snapshot.
    if (data != nullptr && data->values != nullptr && position >= 0 && position < data->count)
        data->values[position] = value;
    // The instrument is set even when no block is given or the index has no place in one.
    instrument_.setParameter(index, value);
}

int64_t CorvanSoundmapAdapter::getNextPresetKey(int64_t key) {
    // Keys come in ascending order from the set; -1 starts the walk, and a key not held ends it.
    if (key == -1) return keys_.empty() ? -1 : *keys_.begin();
    const auto at = keys_.find(key);
    if (at == keys_.end()) return -1;
    const auto after = std::next(at);
    return after == keys_.end() ? -1 : *after;
}

void CorvanSoundmapAdapter::loadPreset(int64_t key) {
    if (MorvanePreset* patch = findPatch(key)) {
        patches_.setCurrentPreset(patch, true);
        // Set from the identifier of the patch found, not from the key asked for, so it equals the
        // key presetFilterChanged derives from the current patch; nothing is set when no patch is
        // found.
        ownLoad_ = presetKeyFromId(patch->getIdentifier());
    }
}

std::string CorvanSoundmapAdapter::getPresetName(int64_t key) {
    const MorvanePreset* patch = findPatch(key);
    return patch != nullptr ? patch->getName().toStdString() : std::string();
}

std::string CorvanSoundmapAdapter::getPresetAuthor(int64_t key) {
    const MorvanePreset* patch = findPatch(key);
    return patch != nullptr ? patch->getAttribute("AUTHOR").toStdString() : std::string();
}

int16_t CorvanSoundmapAdapter::getPresetType(int64_t key) {
    const MorvanePreset* patch = findPatch(key);
    MorvanePresetFilterManager* programs = patches_.getUpperPrograms();
    // Gives 0 when the patch, the Upper programs or the patch's Upper program is missing.
    if (patch == nullptr || programs == nullptr) return 0;
    const MorvanePreset* program =
        programs->getPresetByName(patch->getAttribute(CorvanMultiFilterManager::kUpperProgramKey));
    return program != nullptr ? instrumentTypeCode(program->getAttribute("Type").toStdString()) : 0;
}

std::string CorvanSoundmapAdapter::getCacheFilePath() {
    return folder_.getSettingsFolder().getChildFile(kCacheFileName).getFullPathName().toStdString();
}

std::string CorvanSoundmapAdapter::getBackgroundImagePath() {
    return folder_.getSettingsFolder().getChildFile(kBackgroundFileName).getFullPathName().toStdString();
}

void CorvanSoundmapAdapter::keepPlayerState() {
    playerState_.reset();
    instrument_.getStateInformation(playerState_);
}

void CorvanSoundmapAdapter::restorePlayerState() {
    // An empty block means nothing was kept, and clearing it after a restore makes a second call
    // do nothing.
    if (playerState_.getSize() == 0) return;
    instrument_.setStateInformation(playerState_.getData(), static_cast<int>(playerState_.getSize()));
    playerState_.reset();
}

} // namespace corvex
