// A project file imported on a worker, shown in its progress dialog with "Cancel": the file is read, unpacked,
// checked and its presets written off the message thread, which only hands the finished presets to the library
// and then tells the user how it went. Cancel, whenever it comes before that hand-over, leaves the library as it
// was.
#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "editor/frontpanel/TransferOutcome.h"
#include "instrument/SafeFileRead.h"
#include "presets/ProjectImport.h"

namespace corvex {

class ModalCalls;
class MVBackgroundTask;

class ProjectImportRun {
public:
    static constexpr const char* kTitle = "Import Project";

    // Message thread: shows the progress dialog and starts the worker. calls must outlive the run.
    ProjectImportRun(ModalCalls& calls, const juce::File& file, std::unique_ptr<ProjectImport> import);
    // An import that ended before it started (a choice cancelled, a name refused).
    explicit ProjectImportRun(projecttransfer::Outcome ended);
    // Cancels a run still under way and waits for its worker to see that.
    ~ProjectImportRun();
    ProjectImportRun(const ProjectImportRun&) = delete;
    ProjectImportRun& operator=(const ProjectImportRun&) = delete;

    bool isRunning() const;
    // kCancelled while running.
    projecttransfer::Outcome getOutcome() const { return outcome_; }
    // Null for a run that ended before it started.
    MVBackgroundTask* getTask() const { return task_.get(); }

    // The words of the alert that ends an import whose patches name programs nobody holds.
    static juce::String missingProgramsText(const std::vector<ProjectImport::MissingProgram>& missing);

private:
    // Worker.
    void work(const std::function<bool()>& stop, const std::function<void(double)>& progress);
    // Message thread, once the worker is done.
    void finish();
    void fail(const juce::String& message);

    ModalCalls* calls_ = nullptr;
    juce::File file_;
    std::unique_ptr<ProjectImport> import_;
    projecttransfer::Outcome outcome_;
    // Set by the worker, read once it is done.
    FileRead::Status read_ = FileRead::kRead;
    std::unique_ptr<MVBackgroundTask> task_;
};

} // namespace corvex
