/*
 * Runs the two project transfers as chains of modal steps, all through ModalCalls. An export asks
 * for a project in an export panel and then for a destination file. It packs the project with
 * projectfile::pack, writes it with replaceFileSafely, and reports any failure as a warning. An
 * import asks for a file, takes the project name from the file's name, and hands a ProjectImport
 * to a ProjectImportRun. Both choosers open in the folder kept under kFolderSetting, and the
 * chosen file's folder is stored back before any work starts.
 */
#include "editor/frontpanel/ProjectTransfer.h"

#include "editor/frontpanel/CorvanExportPanel.h"
#include "editor/frontpanel/ProjectImportRun.h"
#include "editor/ModalCalls.h"
#include "presets/CorvanMultiFilterManager.h"
#include "presets/ProjectFile.h"
#include "presets/SafeFileWrite.h"
#include "widgets/MVGuiInterface.h"

namespace corvex {

namespace projecttransfer {

namespace {

// The filter both choosers show; the saved file's extension is set separately, from
// projectfile::kExtension.
constexpr const char* kPattern = "*.cve";

// The folder of the last project file; the chooser's own default when the setting holds no absolute path
// (the preferences file is text a person may have edited).
juce::File startFolder(MVGuiInterface& gui) {
    const juce::String path = gui.getStringSetting(kFolderSetting, {});
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

void rememberFolder(MVGuiInterface& gui, const juce::File& file) {
    // Stores the parent folder rather than the file, so the next chooser opens beside the file
    // just used.
    gui.setStringSetting(kFolderSetting, file.getParentDirectory().getFullPathName());
}

// Shows the warning and returns kFailed, so a caller can report and return in one statement.
Outcome fail(ModalCalls& calls, const juce::String& title, const juce::String& message) {
    calls.showWarning(title, message);
    return Outcome::kFailed;
}

} // namespace

Outcome exportProject(ModalCalls& calls, CorvanMultiFilterManager& patches, MVGuiInterface& gui) {
    juce::String project;
    {
        // The panel lives only in this block, so its selection is copied out before the panel is
        // destroyed.
        CorvanExportPanel panel(&patches);
        panel.setSize(CorvanExportPanel::kWidth, CorvanExportPanel::kHeight);
        calls.runDialog(panel, "Export Project", CorvanExportPanel::kWidth, CorvanExportPanel::kHeight);
        project = panel.getSelectedProject();
    }
    // A blank or all-whitespace selection counts as backing out of the panel, and nothing further
    // is asked.
    if (project.trim().isEmpty())
        return Outcome::kCancelled;

    const std::optional<juce::File> chosen =
        calls.chooseFileToSave("Please choose a file destination to export the project.", startFolder(gui), kPattern);
    if (!chosen)
        return Outcome::kCancelled;
    // Whatever extension the user typed is replaced: "song" and "song.txt" both become "song" with
    // projectfile::kExtension.
    const juce::File file = chosen->withFileExtension(projectfile::kExtension);
    // The folder is remembered before packing, so it is kept even when the export then fails.
    rememberFolder(gui, file);

    juce::String why;
    // When pack returns no data, why holds its reason, which is quoted in the warning.
    const std::optional<juce::MemoryBlock> packed = projectfile::pack(patches, project, &why);
    if (!packed)
        return fail(calls, "Export Failed",
                    "The project \"" + project + "\" cannot be exported: " + why + ". Nothing was written.");
    if (!replaceFileSafely(file, *packed))
        return fail(calls, "Export Failed",
                    "The project cannot be written to \"" + file.getFullPathName() + "\". Nothing was written.");
    calls.showInfo("Export Done", "The export of the project has been successful.");
    return Outcome::kDone;
}

std::unique_ptr<ProjectImportRun> importProject(ModalCalls& calls, CorvanMultiFilterManager& patches,
                                                MVGuiInterface& gui) {
    const std::optional<juce::File> chosen =
        calls.chooseFileToOpen("Please choose a file destination to import the project.", startFolder(gui), kPattern);
    if (!chosen)
        return std::make_unique<ProjectImportRun>(Outcome::kCancelled);
    const juce::File& file = *chosen;
    rememberFolder(gui, file);

    // The project and its folder in the User bank take the file's name.
    const juce::String project = file.getFileNameWithoutExtension();
    // The name is checked before ProjectImport::begin is tried. A refused name and a begin that
    // returns null both end in the same warning.
    std::unique_ptr<ProjectImport> import =
        projectfile::isPlainProjectName(project) ? ProjectImport::begin(patches, project) : nullptr;
    if (import == nullptr)
        return std::make_unique<ProjectImportRun>(
            fail(calls, "Import Failed",
                 "\"" + file.getFileName() +
                     "\" cannot name a project: its name is empty, hidden, or holds a path separator or a "
                     "control character. Rename the file and import it again."));
    // Only this run holds a file and an import; the runs made above hold just an outcome.
    return std::make_unique<ProjectImportRun>(calls, file, std::move(import));
}

} // namespace projecttransfer

} // namespace corvex
