// One preset file in memory: identity, header attributes, and the reading and writing of its file.
#include "presets/MorvanePreset.h"

#include <cstdio>
#include <iostream>

#include "presets/PresetFileFormat.h"
#include "presets/PresetIdGenerator.h"
#include "presets/PresetPayload.h"
#include "presets/SafeFileWrite.h"

namespace corvex {

namespace {

// Nullopt when the file cannot be read at all; otherwise the bytes pass whole to checkFile, which
// judges the header, marker, flags and payload.
std::optional<MorvanePreset::CheckedFile> readCheckedFile(const juce::File& file, const juce::String& typeName) {
    std::optional<juce::MemoryBlock> bytes = presetfile::readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    return MorvanePreset::checkFile(std::move(*bytes), typeName, file);
}

// Only as much of the file as a header takes; a missing file has none, and says nothing.
std::optional<presetfile::Header> readFileHeader(const juce::File& file, const juce::String& typeName) {
    // A preset without a file has an empty path, so the path is checked before the file system is
    // asked.
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return std::nullopt;
    const std::optional<juce::MemoryBlock> start = presetfile::readFileStart(file);
    if (!start)
        return std::nullopt;
    juce::MemoryInputStream in(*start, false);
    const std::optional<juce::MemoryBlock> text = presetfile::readHeaderText(in, file);
    return text ? presetfile::parseHeaderText(*text, typeName, file) : std::nullopt;
}

} // namespace

// Header text, then header fields, then the data marker must all parse; a failure at any step
// yields nullopt and nothing is kept.
std::optional<MorvanePreset::CheckedFile> MorvanePreset::checkFile(juce::MemoryBlock bytes,
                                                                   const juce::String& typeName,
                                                                   const juce::File& file) {
    CheckedFile checked;
    checked.bytes = std::move(bytes);
    juce::MemoryInputStream in(checked.bytes, false);
    const std::optional<juce::MemoryBlock> text = presetfile::readHeaderText(in, file);
    if (!text)
        return std::nullopt;
    std::optional<presetfile::Header> header = presetfile::parseHeaderText(*text, typeName, file);
    if (!header || !presetfile::readDataMarker(in, file))
        return std::nullopt;
    checked.header = std::move(*header);
    // tailOffset points just past the marker, before the flags word, so withHeader, saveAttributes
    // and copyToFile can place the flags and payload bytes unchanged under a new header.
    checked.tailOffset = static_cast<size_t>(in.getPosition());

    // A flags word cut short reads as a plain, empty payload: the chunk reader judges that.
    const int flags = in.getNumBytesRemaining() >= 4 ? in.readInt() : 0;
    // Any set bit other than kCompressedFlag refuses the whole file.
    if ((flags & ~presetfile::kCompressedFlag) != 0) {
        std::cerr << "Preset file " << file.getFullPathName() << ": unknown flags 0x"
                  << juce::String::toHexString(flags) << ", payload not read\n";
        return std::nullopt;
    }
    // After a short flags word, readInt was not called, so data starts at tailOffset and holds
    // fewer than 4 bytes.
    const auto* data = static_cast<const uint8_t*>(checked.bytes.getData()) + in.getPosition();
    const auto size = static_cast<size_t>(in.getNumBytesRemaining());
    if ((flags & presetfile::kCompressedFlag) != 0) {
        // kDamaged is the default, so only a fault reported as kTooLarge gets the second message.
        PayloadFault fault = PayloadFault::kDamaged;
        std::optional<std::vector<uint8_t>> plain = decompressPayload(data, size, &fault);
        if (!plain) {
            std::cerr << "Preset file " << file.getFullPathName()
                      << (fault == PayloadFault::kTooLarge ? ": compressed payload unpacks too large, not read\n"
                                                           : ": compressed payload is damaged\n");
            return std::nullopt;
        }
        checked.payload = std::move(*plain);
    } else {
        checked.payload.assign(data, data + size);
    }
    return checked;
}

// The tail is copied byte for byte, so the payload is never decoded or packed again.
juce::MemoryBlock MorvanePreset::CheckedFile::withHeader(const juce::MemoryBlock& headerText) const {
    const auto* tail = static_cast<const uint8_t*>(bytes.getData()) + tailOffset;
    return presetfile::buildFile(headerText, tail, bytes.getSize() - tailOffset);
}

// A directory gets an empty extension. A header that cannot be read leaves the identity empty, but
// readHeader still sets the bank attributes from the folder.
MorvanePreset::MorvanePreset(MorvanePresetManagerInterface* owner, const juce::String& typeName,
                             const juce::File& file)
    : owner_(owner), typeName_(typeName), extension_(file.isDirectory() ? juce::String() : file.getFileExtension()),
      file_(file) {
    readHeader();
}

// A new preset has no file on disk yet, so it starts modified. Its file is
// rootFolder/User/<identifier><extension>. The two setAttribute calls notify, so the owner already
// hears presetChanged for it.
MorvanePreset::MorvanePreset(MorvanePresetManagerInterface* owner, const juce::String& typeName,
                             const juce::String& extension, const juce::File& rootFolder)
    : owner_(owner), typeName_(typeName), extension_(extension), rootFolder_(rootFolder), modified_(true) {
    const juce::File bank = rootFolder.getChildFile("User");
    identifier_ = newIdentifier(bank);
    setAttribute(kBankKey, "User", true);
    setAttribute(kDemoKey, "False", true);
    file_ = bank.getChildFile(identifier_ + extension_);
}

// A null chunk interface counts as a successful read.
bool MorvanePreset::readChunks(MorvanePresetChunkInterface* chunks, const uint8_t* data, size_t size) {
    return chunks == nullptr || chunks->read(data, size);
}

void MorvanePreset::writeChunks(MorvanePresetChunkInterface* chunks, std::vector<uint8_t>& out) {
    if (chunks != nullptr)
        chunks->write(out);
}

void MorvanePreset::setName(const juce::String& name) {
    // Setting the same name again neither marks the preset modified nor sends presetRenamed.
    if (name == name_)
        return;
    name_ = name;
    modified_ = true;
    if (owner_ != nullptr)
        owner_->presetRenamed(this);
}

juce::String MorvanePreset::getAttribute(const juce::String& key) const {
    // lower_bound gives the first value stored under the key; a missing key returns an empty
    // string, the same as a stored empty value.
    const auto first = attributes_.lower_bound(key);
    return first != attributes_.end() && first->first == key ? first->second : juce::String();
}

void MorvanePreset::getAttributeValues(const juce::String& key, juce::StringArray& out) const {
    // Values are appended to out, which is not cleared first.
    const auto [first, last] = attributes_.equal_range(key);
    for (auto it = first; it != last; ++it)
        out.add(it->second);
}

void MorvanePreset::setAttribute(const juce::String& key, const juce::String& value, bool notify) {
    // A key the owner calls multi-valued gets a further value beside those already stored. A
    // single-valued key replaces its value, and an unchanged value returns before any
    // notification.
    if (owner_ != nullptr && owner_->isAttributeMultiValued(key)) {
        attributes_.emplace(key, value);
    } else {
        const auto first = attributes_.lower_bound(key);
        if (first != attributes_.end() && first->first == key) {
            if (first->second == value)
                return;
            first->second = value;
        } else {
            attributes_.emplace(key, value);
        }
    }
    // Without notify, the value changes silently: no presetChanged call and no modified mark.
    if (notify) {
        if (owner_ != nullptr)
            owner_->presetChanged(this);
        modified_ = true;
    }
}

void MorvanePreset::removeAttribute(const juce::String& key, const juce::String& value) {
    // An empty value removes every value of the key, and notifies even when the key was absent.
    // Otherwise only the first matching value goes, and a value not found changes nothing and
    // notifies nobody.
    if (value.isEmpty()) {
        attributes_.erase(key);
    } else {
        auto [it, last] = attributes_.equal_range(key);
        while (it != last && it->second != value)
            ++it;
        if (it == last)
            return;
        attributes_.erase(it);
    }
    if (owner_ != nullptr)
        owner_->presetChanged(this);
    modified_ = true;
}

// Used for the folder-derived Bank and Demo keys: it replaces the first value without notifying
// the owner or marking the preset modified.
void MorvanePreset::setBankAttribute(const juce::String& key, const juce::String& value) {
    const auto first = attributes_.lower_bound(key);
    if (first != attributes_.end() && first->first == key)
        first->second = value;
    else
        attributes_.emplace(key, value);
}

// A header that cannot be read keeps the current attributes and identity. An identity is taken
// only when the header carries a preset id. The bank keys are always recomputed from the folder,
// over whatever the file said.
bool MorvanePreset::readHeader() {
    const std::optional<presetfile::Header> header = readFileHeader(file_, typeName_);
    if (header) {
        attributes_.clear();
        if (header->hasPresetId) {
            identifier_ = header->identifier;
            name_ = header->name;
        }
        for (const auto& [key, value] : header->pairs)
            attributes_.emplace(key, value);
    }
    setBankAttributesFromFolder();
    return header.has_value();
}

bool MorvanePreset::load(MorvanePresetChunkInterface* chunks) {
    std::optional<CheckedFile> checked = readCheckedFile(file_, typeName_);
    if (!checked)
        return false;
    // The payload goes to the chunks before any attribute is touched, so a refused payload leaves
    // the attributes, identity and modified mark as they were.
    if (chunks != nullptr && !chunks->read(checked->payload.data(), checked->payload.size())) {
        std::cerr << "Preset file " << file_.getFullPathName() << ": payload refused, sound unchanged\n";
        return false;
    }
    attributes_.clear();
    if (checked->header.hasPresetId) {
        identifier_ = checked->header.identifier;
        name_ = checked->header.name;
    }
    for (const auto& [key, value] : checked->header.pairs)
        attributes_.emplace(key, value);
    setBankAttributesFromFolder();
    modified_ = false;
    return true;
}

// Runs the same checks as load, but asks the chunks only to check the payload; neither the preset
// nor the sound changes.
bool MorvanePreset::check(MorvanePresetChunkInterface* chunks) const {
    const std::optional<CheckedFile> checked = readCheckedFile(file_, typeName_);
    if (!checked)
        return false;
    if (chunks != nullptr && !chunks->check(checked->payload.data(), checked->payload.size())) {
        std::cerr << "Preset file " << file_.getFullPathName() << ": payload refused\n";
        return false;
    }
    return true;
}

// what only completes the log message, for example "not saved".
bool MorvanePreset::isWritable(const char* what) const {
    if (file_.getFullPathName().isEmpty()) {
        std::cerr << "Preset \"" << name_ << "\" has no file, not " << what << "\n";
        return false;
    }
    if (!isUserPreset()) {
        std::cerr << "Preset file " << file_.getFullPathName() << " is not in the User bank, not " << what << "\n";
        return false;
    }
    return true;
}

// The payload is always written compressed. With null chunks an empty payload is compressed. The
// flags word is pushed low byte first, the order readInt uses in checkFile.
bool MorvanePreset::save(MorvanePresetChunkInterface* chunks) {
    if (!isWritable("saved"))
        return false;
    std::vector<uint8_t> plain;
    if (chunks != nullptr)
        chunks->write(plain);
    const std::optional<std::vector<uint8_t>> packed = compressPayload(plain);
    if (!packed) {
        std::cerr << "Preset file " << file_.getFullPathName() << ": payload cannot be compressed, not saved\n";
        return false;
    }
    std::vector<uint8_t> tail;
    for (int shift = 0; shift < 32; shift += 8)
        tail.push_back(static_cast<uint8_t>(presetfile::kCompressedFlag >> shift));
    tail.insert(tail.end(), packed->begin(), packed->end());
    return rewriteHeader(tail.size(), tail.data());
}

// Only keys the owner marks as stored reach the header, so the folder-derived bank keys never get
// into the file. The file is replaced whole through replaceFileSafely.
bool MorvanePreset::rewriteHeader(size_t size, const void* tail) {
    if (!isWritable("written"))
        return false;
    // Without a registry the bank keys still come from the folder, never from the file.
    const auto isStored = [this](const juce::String& key) {
        if (owner_ != nullptr)
            return owner_->isAttributeStored(key);
        return key != kBankKey && key != kDemoKey;
    };
    const juce::MemoryBlock header = presetfile::buildHeaderText(typeName_, identifier_, name_, attributes_, isStored);
    return replaceFileSafely(file_, presetfile::buildFile(header, tail, size));
}

// Rewrites only the header, keeping the payload bytes as the file holds them; a file that is
// missing or outside the User bank is never written.
bool MorvanePreset::saveAttributes() {
    if (!isUserPreset() || !file_.existsAsFile())
        return false;
    // A file we could not load keeps its bytes: rewriting its header would pass off foreign data as ours.
    const std::optional<CheckedFile> checked = readCheckedFile(file_, typeName_);
    if (!checked) {
        std::cerr << "Preset file " << file_.getFullPathName() << " left as it is\n";
        return false;
    }
    const auto* tail = static_cast<const uint8_t*>(checked->bytes.getData()) + checked->tailOffset;
    return rewriteHeader(checked->bytes.getSize() - checked->tailOffset, tail);
}

// Walks upward from the file's folder. For example, root/Factory/Demo/Pads/x.cvp meets "Pads",
// then "Demo", which gives Demo "True", Bank "Factory" and rootFolder_ = root. If no bank folder
// is found within ten levels, the attributes and rootFolder_ stay as they were.
void MorvanePreset::setBankAttributesFromFolder() {
    juce::File folder = file_.getParentDirectory();
    // Ten folders, the file's own first: deeper nesting inside a bank is not a bank any more.
    for (int level = 0; level < 10; ++level) {
        const juce::String name = folder.getFileName();
        if (name == "Demo") {
            setBankAttribute(kDemoKey, "True");
            setBankAttribute(kBankKey, "Factory");
            rootFolder_ = folder.getParentDirectory().getParentDirectory();
            return;
        }
        if (name == "Factory" || name == "User") {
            setBankAttribute(kDemoKey, "False");
            setBankAttribute(kBankKey, name);
            rootFolder_ = folder.getParentDirectory();
            return;
        }
        const juce::File up = folder.getParentDirectory();
        // The file system's root is its own parent, so the walk stops there.
        if (up == folder)
            return;
        folder = up;
    }
}

// A preset already in the demo bank returns true without moving. If its file does not exist, only
// the path and the bank keys change.
bool MorvanePreset::moveToDemoBank() {
    const juce::String bankName = getAttribute(kBankKey);
    if (bankName == "Factory" && getAttribute(kDemoKey) == "True")
        return true;
    const juce::File demo = rootFolder_.getChildFile("Factory").getChildFile("Demo");
    const juce::File bank = bankName == "User" || bankName == "Factory" ? rootFolder_.getChildFile(bankName) : juce::File();
    // A file outside its bank folder would climb out of the demo bank by its relative path: it keeps its name only.
    const juce::File target = bank != juce::File() && file_.isAChildOf(bank)
                                  ? demo.getChildFile(file_.getRelativePathFrom(bank))
                                  : demo.getChildFile(file_.getFileName());
    const juce::Result made = target.getParentDirectory().createDirectory();
    if (made.failed()) {
        std::cerr << "Cannot create folder " << target.getParentDirectory().getFullPathName() << "\n";
        return false;
    }
    if (file_.existsAsFile() &&
        std::rename(file_.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0) {
        std::cerr << "Cannot move " << file_.getFullPathName() << " to " << target.getFullPathName() << "\n";
        return false;
    }
    file_ = target;
    setBankAttribute(kDemoKey, "True");
    setBankAttribute(kBankKey, "Factory");
    modified_ = true;
    return true;
}

// Asks the generator again until an identifier is neither known to the owner nor already used by a
// file in the folder.
juce::String MorvanePreset::newIdentifier(const juce::File& folder) const {
    return PresetIdGenerator::next([this, &folder](const juce::String& id) {
        return (owner_ != nullptr && owner_->isIdentifierInUse(id)) || folder.getChildFile(id + extension_).exists();
    });
}

// The copy keeps the attributes and name but gets a new identifier and file in the User bank. If
// the source has no file, or the paths coincide, nothing is written and the copy is returned
// unsaved. A source that cannot be read, or a failed write, returns null.
std::unique_ptr<MorvanePreset> MorvanePreset::copyToFile(const juce::File& destFolder) const {
    auto copy = std::make_unique<MorvanePreset>(*this);
    copy->identifier_ = newIdentifier(destFolder);
    copy->file_ = destFolder.getChildFile(copy->identifier_ + extension_);
    copy->modified_ = true;
    copy->setAttribute(kBankKey, "User", true);
    copy->setAttribute(kDemoKey, "False", true);
    if (file_ == copy->file_ || !file_.existsAsFile())
        return copy;
    // The copy is written once, already carrying its own header: no file with the source's id ever appears.
    const std::optional<CheckedFile> source = readCheckedFile(file_, typeName_);
    if (!source) {
        std::cerr << "Preset file " << file_.getFullPathName() << " not copied\n";
        return nullptr;
    }
    const auto* tail = static_cast<const uint8_t*>(source->bytes.getData()) + source->tailOffset;
    if (!copy->rewriteHeader(source->bytes.getSize() - source->tailOffset, tail))
        return nullptr;
    return copy;
}

// Each record is the identifier, a size, then the file's bytes. An unreadable file writes size 0
// and returns false, as does a failed write.
bool MorvanePreset::writeFileToStream(juce::OutputStream& out) const {
    std::optional<juce::MemoryBlock> bytes = presetfile::readWholeFile(file_);
    // The record stays whole either way, so that a reader of the stream finds the next one.
    out.writeString(identifier_);
    out.writeInt(bytes ? static_cast<int>(bytes->getSize()) : 0);
    if (bytes && !out.write(bytes->getData(), bytes->getSize()))
        return false;
    return bytes.has_value();
}

} // namespace corvex
