// A project file's two sections taken into the library without holding up the message thread. Made on the
// message thread, which copies what the import needs to know of the library; run on any one thread, which checks
// every record and then writes every file already carrying its own identifier, name, project and program links;
// committed on the message thread, which only hands the finished presets to their managers. Until the commit the
// library is as it was: a stopped or failed run, a discard or the destructor removes every file the run wrote.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <juce_core/juce_core.h>

#include "instrument/SafeFileWrite.h"

namespace corvex {

class CorvanMultiFilterManager;

class ProjectImport {
public:
    enum class Result { kNotRun, kImported, kStopped, kDamaged, kUnwritable };
    // A patch of the file that names a program neither the file nor the library holds.
    struct MissingProgram {
        juce::String patch;
        juce::String program;
    };
    using Stop = std::function<bool()>;
    using Progress = std::function<void(double)>;

    // Message thread. Null, with a line on stderr, without a library or for a name that cannot name a folder
    // of the User bank. The project is filed under the name made unique among the projects.
    static std::unique_ptr<ProjectImport> begin(CorvanMultiFilterManager& patches, const juce::String& projectName);
    ~ProjectImport();
    ProjectImport(const ProjectImport&) = delete;
    ProjectImport& operator=(const ProjectImport&) = delete;

    // Any one thread, once: the sections read whole and every record checked before the first file is written.
    // stop is asked before each record is checked or written; progress hears the share done, 0 to 1. Anything
    // but kImported leaves no file behind.
    Result run(juce::InputStream& sections, const Stop& stop = {}, const Progress& progress = {});
    // Message thread, after a run that imported: the presets join their managers and the lists hear of it once.
    // False, with the files removed, when the library took one of the new identifiers in the meantime.
    bool commit();
    // Removes what the run wrote; nothing once committed.
    void discard();

    Result getResult() const { return result_; }
    // Why a file could not be written, after kUnwritable.
    WriteFailure getWriteFailure() const { return writeFailure_; }
    const std::vector<MissingProgram>& getMissingPrograms() const { return missing_; }

private:
    struct Kind;
    ProjectImport(CorvanMultiFilterManager& patches, const juce::String& project);

    Result finish(Result result);
    // Project and program links as the library will hold them; a program nobody holds is kept in missing_.
    void relinkPatch(size_t index, const juce::String& name, const std::set<juce::String>& knownPrograms);
    bool write(Kind& kind, size_t index, const juce::String& identifier, const juce::String& name);

    CorvanMultiFilterManager& patches_;
    juce::String project_;
    std::unique_ptr<Kind> programs_;
    std::unique_ptr<Kind> patchKind_;
    std::vector<MissingProgram> missing_;
    std::vector<juce::File> written_;
    std::vector<juce::File> foldersMade_;
    Result result_ = Result::kNotRun;
    WriteFailure writeFailure_ = WriteFailure::none;
    bool committed_ = false;
};

} // namespace corvex
