/*
 * Pure functions and fixed texts behind the save dialogs. They pick a program's default save
 * answer from whether it is modified and whether it is a user program, decide what a save row
 * shows for an answer, and build titles and messages from a layer name and a program's name. A
 * null program counts as unnamed and unmodified.
 */
#include "editor/presets/dialogs/SaveDialogRules.h"

#include "presets/MorvanePreset.h"

namespace corvex::savedialog {

namespace {
// Wraps the program's name in double quotes; a null program gives a pair of empty quotes.
juce::String quotedName(const MorvanePreset* program) {
    return "\"" + (program != nullptr ? program->getName() : juce::String()) + "\"";
}
} // namespace

const char* const kFactoryMessage =
    "This program is used by the current patch. It cannot be saved because it is a factory program.";
const char* const kOverwriteWarning =
    "Be careful! This program is also used by some other patches. Saving it now may alter the patch which are "
    "also using this program. Unless, you know exactly what you are doing, we would recommend that you make a "
    "\"Save As\" instead.";
const char* const kBlankNameTitle = "Name missing";
const char* const kBlankPatchName = "The patch needs a name: a blank name cannot be saved.";
const char* const kBlankProgramName = "The program needs a name: a blank name cannot be saved.";

bool canOverwrite(const MorvanePreset* program) { return program != nullptr && program->isUserPreset(); }

// Example: a modified factory program gives kSaveAs whatever preferSaveAs is; a modified user
// program gives kSave unless preferSaveAs is set; an unmodified or null program gives kDoNotSave,
// even a factory one.
ProgramSaveChoice::Kind defaultKind(const MorvanePreset* program, bool preferSaveAs) {
    if (program == nullptr || !program->isModified())
        return ProgramSaveChoice::kDoNotSave;
    if (!canOverwrite(program) || preferSaveAs)
        return ProgramSaveChoice::kSaveAs;
    return ProgramSaveChoice::kSave;
}

// Characteristics show only for a copy, and the warning only for an overwrite whose row both
// prefers Save As and asks to warn, so kSaveAs and kDoNotSave never show it.
RowShows rowShows(ProgramSaveChoice::Kind kind, bool preferSaveAs, bool warnOnSave) {
    return {kind == ProgramSaveChoice::kSaveAs, kind == ProgramSaveChoice::kSave && preferSaveAs && warnOnSave};
}

juce::String rowTitle(const juce::String& layer, const MorvanePreset* program) {
    return layer + ": " + (program != nullptr ? program->getName() : juce::String());
}

juce::String factoryDialogTitle(const juce::String& layer, const MorvanePreset* program) {
    return layer + " " + quotedName(program) + " cannot be saved.";
}

juce::String sharedDialogTitle(const juce::String& layer, const MorvanePreset* program) {
    return layer + " " + quotedName(program) + " used by another Patch!";
}

juce::String sharedMessage(const juce::StringArray& otherPatches) {
    return "Be careful! This program is also used by some other patches: " + otherPatches.joinIntoString(", ") +
           ". Saving it now may alter these patches. Unless, you know exactly what you are doing, we would "
           "recommend that you make a \"Save As\" instead.";
}

// trim() strips white space at both ends, so "  " counts as blank while " a " does not.
bool isBlankName(const juce::String& name) { return name.trim().isEmpty(); }

juce::String blankProgramName(const juce::String& rowTitle) {
    return "The new program of \"" + rowTitle + "\" needs a name: a blank name cannot be saved.";
}

} // namespace corvex::savedialog
