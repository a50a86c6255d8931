// A project import split between the message thread (what the library is, and the hand-over) and a worker
// (the reading, checking and writing that grows with the project).
#include "presets/ProjectImport.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "presets/CorvanMultiFilterManager.h"
#include "presets/MorvanePreset.h"
#include "presets/ProjectFile.h"
#include "presets/ProjectSection.h"
#include "presets/Utf8Less.h"

namespace corvex {

namespace {

// The keys an import sets hold one value each.
void setOnly(MorvanePreset::Attributes& attributes, const char* key, const juce::String& value) {
    attributes.erase(key);
    attributes.emplace(key, value);
}

juce::String firstValue(const MorvanePreset::Attributes& attributes, const char* key) {
    const auto found = attributes.find(key);
    return found != attributes.end() ? found->second : juce::String();
}

} // namespace

// One kind of preset (programs or patches): what the import knows of its manager, and what it made of the file.
struct ProjectImport::Kind {
    struct Checked {
        MorvanePreset::CheckedFile file;
        MorvanePreset::Attributes attributes;
    };

    Kind(MorvanePresetFilterManager& filter, MorvanePresetManager& presetManager, const juce::String& project)
        : manager(presetManager), chunk(filter.getChunkInterface()), section(filter.getId()),
          typeName(presetManager.getTypeName()), extension(presetManager.getExtension()),
          folder(presetManager.getBankRoot().getChildFile("User").getChildFile(project)),
          registry(presetManager.getRegistry()) {
        const std::vector<juce::String> used = presetManager.getIdentifiersInUse();
        identifiersInUse.insert(used.begin(), used.end());
        for (const auto& entry : presetManager.getPresets()) {
            held.push_back(entry.first);
            namesInUse.push_back(entry.second->getName());
        }
    }

    // Taken apart as a load would take it, its payload offered to the part: nothing is written.
    bool check(size_t index) {
        ProjectRecord& record = records[index];
        std::optional<MorvanePreset::CheckedFile> file = MorvanePreset::checkFile(
            std::move(record.bytes), typeName, folder.getChildFile(record.identifier + extension));
        if (!file || (chunk != nullptr && !chunk->check(file->payload.data(), file->payload.size()))) {
            std::cerr << "Project: preset \"" << record.identifier << "\" cannot be read\n";
            return false;
        }
        file->payload = {};
        Checked entry{std::move(*file), {}};
        for (const auto& [key, value] : entry.file.header.pairs)
            entry.attributes.emplace(key, value);
        checked.push_back(std::move(entry));
        return true;
    }

    // The record's identifier when it is free in the library, in this import and in the folder; else a new one.
    juce::String takeIdentifier(size_t index) {
        const juce::String id = MorvanePresetManager::chooseImportedIdentifier(
            records[index].identifier, [this](const juce::String& candidate) {
                return identifiersInUse.count(candidate) != 0 || folder.getChildFile(candidate + extension).exists();
            });
        identifiersInUse.insert(id);
        oldToNew[records[index].identifier] = id;
        return id;
    }

    juce::String takeName(size_t index) {
        const presetfile::Header& header = checked[index].file.header;
        const juce::String name =
            MorvanePresetManager::makeUniqueName(header.hasPresetId ? header.name : juce::String("Untitled"), names);
        names.insert(name);
        return name;
    }

    MorvanePresetManager& manager;
    MorvanePresetChunkInterface* chunk;
    int section;
    juce::String typeName;
    juce::String extension;
    juce::File folder;
    MorvaneAttributeKeyRegistry registry;
    // Copied on the message thread; the sets grow with what this import takes.
    std::set<juce::String> identifiersInUse;
    std::vector<juce::String> held;
    std::vector<juce::String> namesInUse;
    std::set<juce::String, Utf8Less> names;

    std::vector<ProjectRecord> records;
    std::vector<Checked> checked;
    std::vector<juce::String> identifiers;
    std::vector<std::unique_ptr<MorvanePreset>> made;
    // Each record's identifier, and the one its preset got.
    std::map<juce::String, juce::String> oldToNew;
};

std::unique_ptr<ProjectImport> ProjectImport::begin(CorvanMultiFilterManager& patches,
                                                    const juce::String& projectName) {
    auto* patchManager = dynamic_cast<CorvanMultiManager*>(patches.getPresetManager());
    if (patchManager == nullptr || patches.getUpperPrograms() == nullptr || patches.getLowerPrograms() == nullptr)
        return nullptr;
    // The name becomes a folder of the User bank: one that could lead out of it, or hide, is refused.
    if (!projectfile::isPlainProjectName(projectName)) {
        std::cerr << "Project \"" << projectName << "\" cannot name a folder, nothing imported\n";
        return nullptr;
    }
    return std::unique_ptr<ProjectImport>(new ProjectImport(patches, patchManager->makeUniqueProjectName(projectName)));
}

ProjectImport::ProjectImport(CorvanMultiFilterManager& patches, const juce::String& project)
    : patches_(patches), project_(project) {
    auto& patchManager = *dynamic_cast<CorvanMultiManager*>(patches.getPresetManager());
    programs_ = std::make_unique<Kind>(*patches.getUpperPrograms(), patchManager.getProgramManager(), project);
    patchKind_ = std::make_unique<Kind>(patches, patchManager, project);
}

ProjectImport::~ProjectImport() { discard(); }

ProjectImport::Result ProjectImport::run(juce::InputStream& sections, const Stop& stop, const Progress& progress) {
    // Both sections are read whole before anything is checked; a project without patches imports nothing.
    std::optional<std::vector<ProjectRecord>> patchRecords = projectsection::read(sections, patchKind_->section);
    if (!patchRecords)
        return finish(Result::kDamaged);
    if (patchRecords->empty())
        return finish(Result::kImported);
    std::optional<std::vector<ProjectRecord>> programRecords = projectsection::read(sections, programs_->section);
    if (!programRecords)
        return finish(Result::kDamaged);
    patchKind_->records = std::move(*patchRecords);
    programs_->records = std::move(*programRecords);

    // Each record is checked, then written: two steps.
    const double steps = 2.0 * static_cast<double>(patchKind_->records.size() + programs_->records.size());
    double done = 0.0;
    const auto step = [&] {
        if (progress)
            progress(++done / steps);
    };
    const auto stopped = [&stop] { return stop && stop(); };
    for (Kind* kind : {programs_.get(), patchKind_.get()})
        for (size_t i = 0; i < kind->records.size(); ++i, step()) {
            if (stopped())
                return finish(Result::kStopped);
            if (!kind->check(i))
                return finish(Result::kDamaged);
        }

    // Every preset takes its identifier first, so that each patch is written once, already naming its programs'
    // new identifiers.
    for (Kind* kind : {programs_.get(), patchKind_.get()}) {
        for (size_t i = 0; i < kind->records.size(); ++i)
            kind->identifiers.push_back(kind->takeIdentifier(i));
        kind->names.insert(kind->namesInUse.begin(), kind->namesInUse.end());
    }
    std::set<juce::String> knownPrograms(programs_->held.begin(), programs_->held.end());
    knownPrograms.insert(programs_->identifiers.begin(), programs_->identifiers.end());
    for (Kind* kind : {programs_.get(), patchKind_.get()})
        for (size_t i = 0; i < kind->records.size(); ++i, step()) {
            if (stopped())
                return finish(Result::kStopped);
            const juce::String name = kind->takeName(i);
            if (kind == patchKind_.get())
                relinkPatch(i, name, knownPrograms);
            if (!write(*kind, i, kind->identifiers[i], name))
                return finish(Result::kUnwritable);
        }
    return finish(Result::kImported);
}

void ProjectImport::relinkPatch(size_t index, const juce::String& name, const std::set<juce::String>& knownPrograms) {
    MorvanePreset::Attributes& attributes = patchKind_->checked[index].attributes;
    setOnly(attributes, CorvanMultiFilterManager::kProjectKey, project_);
    // A program renamed on import is found through the map of this import only: another program whose
    // identifier merely begins with the old one is never taken for it.
    for (const char* key : {CorvanMultiFilterManager::kUpperProgramKey, CorvanMultiFilterManager::kLowerProgramKey}) {
        const juce::String program = firstValue(attributes, key);
        const auto renamed = programs_->oldToNew.find(program);
        if (renamed != programs_->oldToNew.end())
            setOnly(attributes, key, renamed->second);
        else if (program.isNotEmpty() && knownPrograms.count(program) == 0)
            missing_.push_back({name, program});
    }
}

bool ProjectImport::write(Kind& kind, size_t index, const juce::String& identifier, const juce::String& name) {
    // The folders an undo must take away again: the project's, and the User bank's when there was none yet.
    for (const juce::File& folder : {kind.folder.getParentDirectory(), kind.folder})
        if (!folder.exists() && std::find(foldersMade_.begin(), foldersMade_.end(), folder) == foldersMade_.end())
            foldersMade_.push_back(folder);
    const juce::File file = kind.folder.getChildFile(identifier + kind.extension);
    const juce::MemoryBlock header = presetfile::buildHeaderText(
        kind.typeName, identifier, name, kind.checked[index].attributes,
        [&kind](const juce::String& key) { return kind.registry.isStored(key); });
    // Written once, already under its own identifier, name and links: a file that kept the old identifier in
    // its header would take that identifier from the preset that holds it at the next start.
    if (!replaceFileSafely(file, kind.checked[index].file.withHeader(header))) {
        writeFailure_ = lastWriteFailure();
        std::cerr << "Project: preset \"" << name << "\" cannot be written, import undone\n";
        return false;
    }
    written_.push_back(file);
    kind.made.push_back(std::make_unique<MorvanePreset>(&kind.manager, kind.typeName, file));
    return true;
}

ProjectImport::Result ProjectImport::finish(Result result) {
    result_ = result;
    if (result != Result::kImported)
        discard();
    return result;
}

bool ProjectImport::commit() {
    if (committed_)
        return true;
    if (result_ != Result::kImported)
        return false;
    for (Kind* kind : {programs_.get(), patchKind_.get()})
        for (const auto& preset : kind->made)
            if (kind->manager.isIdentifierInUse(preset->getIdentifier())) {
                std::cerr << "Project: identifier \"" << preset->getIdentifier()
                          << "\" was taken during the import, import undone\n";
                discard();
                result_ = Result::kUnwritable;
                return false;
            }
    // One message per manager, whatever the project's size: each of its filter managers marks its list and
    // tells its own listeners that presets arrived.
    for (Kind* kind : {programs_.get(), patchKind_.get()}) {
        if (kind->made.empty())
            continue;
        for (auto& preset : kind->made)
            kind->manager.addPreset(std::move(preset), false);
        kind->made.clear();
        kind->manager.postPresetMessage(MorvanePresetManager::kAdded, nullptr);
    }
    // A list read before those messages arrive is built afresh all the same.
    patches_.markListDirty();
    patches_.getLowerPrograms()->markListDirty();
    patches_.getUpperPrograms()->markListDirty();
    written_.clear();
    foldersMade_.clear();
    committed_ = true;
    return true;
}

void ProjectImport::discard() {
    if (committed_)
        return;
    for (Kind* kind : {programs_.get(), patchKind_.get()})
        kind->made.clear();
    for (const juce::File& file : written_)
        if (!file.deleteFile())
            std::cerr << "Project: cannot remove " << file.getFullPathName() << "\n";
    written_.clear();
    // Deepest first, and only while empty: a folder that holds anything else stays.
    for (auto folder = foldersMade_.rbegin(); folder != foldersMade_.rend(); ++folder)
        if (folder->isDirectory() && folder->getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
            folder->deleteFile();
    foldersMade_.clear();
}

} // namespace corvex
