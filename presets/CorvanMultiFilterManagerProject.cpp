// Projects: a group of user patches with the user programs they use, exported, imported and deleted together.
#include <functional>
#include <iostream>

#include "presets/CorvanMultiFilterManager.h"
#include "presets/ProjectFile.h"
#include "presets/ProjectImport.h"

namespace corvex {

namespace {

// Each of the identified patches the library holds, with the programs' manager, until visit answers false.
void visitPatches(CorvanMultiManager* patches, const std::set<juce::String>& identifiers,
                  const std::function<bool(const MorvanePreset&, CorvanProgramManager&)>& visit) {
    if (patches == nullptr)
        return;
    for (const juce::String& identifier : identifiers)
        if (const MorvanePreset* patch = patches->findPreset(identifier))
            if (!visit(*patch, patches->getProgramManager()))
                return;
}

} // namespace

std::set<juce::String> CorvanMultiFilterManager::getUserProgramNames(const std::set<juce::String>& patchIdentifiers) {
    std::set<juce::String> names;
    visitPatches(multiManager(), patchIdentifiers, [&names](const MorvanePreset& patch,
                                                            CorvanProgramManager& programs) {
        for (const char* key : {kLowerProgramKey, kUpperProgramKey}) {
            const juce::String program = patch.getAttribute(key);
            if (const MorvanePreset* found = programs.findPreset(program); found != nullptr && found->isUserPreset())
                names.insert(program);
        }
        return true;
    });
    return names;
}

CorvanMultiFilterManager::ProgramsOnDisk
CorvanMultiFilterManager::getProgramsOnDisk(const std::set<juce::String>& patchIdentifiers) {
    ProgramsOnDisk found;
    visitPatches(multiManager(), patchIdentifiers, [&found](const MorvanePreset& patch,
                                                            CorvanProgramManager& programs) {
        // What the file says, not what the patch in memory says: an edit not saved yet may name another program.
        MorvanePreset onDisk(patch);
        if (!onDisk.readHeader()) {
            found.fault = &patch;
            return false;
        }
        for (const char* key : {kLowerProgramKey, kUpperProgramKey}) {
            const juce::String program = onDisk.getAttribute(key);
            const MorvanePreset* held = programs.findPreset(program);
            if (held == nullptr && program.isNotEmpty()) {
                found.fault = &patch;
                found.missingProgram = program;
                return false;
            }
            if (held != nullptr && held->isUserPreset())
                found.userPrograms.insert(program);
        }
        return true;
    });
    return found;
}

bool CorvanMultiFilterManager::saveState(const std::set<juce::String>& identifiers, juce::OutputStream& out) {
    // The patches travel as their files hold them, with every program those files name, so that the project
    // file imports whole whatever was edited since the last save.
    const ProgramsOnDisk programs = getProgramsOnDisk(identifiers);
    const bool patches = MorvanePresetFilterManager::saveState(identifiers, out);
    return upperPrograms_->saveState(programs.userPrograms, out) && patches && programs.fault == nullptr;
}

juce::Array<MorvanePreset*> CorvanMultiFilterManager::loadState(juce::InputStream& in,
                                                                 const juce::String& projectName) {
    importProject(in, projectName);
    return {};
}

bool CorvanMultiFilterManager::importProject(juce::InputStream& in, const juce::String& projectName) {
    const std::unique_ptr<ProjectImport> project = ProjectImport::begin(*this, projectName);
    return project != nullptr && project->run(in) == ProjectImport::Result::kImported && project->commit();
}

void CorvanMultiFilterManager::deleteProject(const juce::String& projectName) {
    CorvanMultiManager* patches = multiManager();
    if (patches == nullptr)
        return;
    std::set<juce::String> members;
    patches->findPresetsWithAttribute(kProjectKey, projectName, members);
    std::set<juce::String> programs = getUserProgramNames(members);
    for (const juce::String& identifier : members)
        if (MorvanePreset* patch = patches->findPreset(identifier); patch != nullptr && patch->isUserPreset())
            patches->deletePreset(patch);

    // A program that a remaining user patch still plays stays.
    for (const auto& [identifier, patch] : patches->getPresets()) {
        if (!patch->isUserPreset())
            continue;
        programs.erase(patch->getAttribute(kUpperProgramKey));
        if (patch->getAttribute(kModeKey) != "Whole")
            programs.erase(patch->getAttribute(kLowerProgramKey));
    }
    CorvanProgramManager& programManager = patches->getProgramManager();
    for (const juce::String& identifier : programs)
        if (MorvanePreset* program = programManager.findPreset(identifier))
            programManager.deletePreset(program);
    lowerPrograms_->markListDirty();
    upperPrograms_->markListDirty();
    markListDirty();
}

} // namespace corvex
