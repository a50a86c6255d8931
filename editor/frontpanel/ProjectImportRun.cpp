// A project import on its worker: reading and unpacking the file, the import job, and the words that end it.
#include "editor/frontpanel/ProjectImportRun.h"

#include "editor/ModalCalls.h"
#include "presets/ProjectFile.h"
#include "widgets/MVBackgroundTask.h"

namespace corvex {

using projecttransfer::Outcome;

namespace {
// Enough lines to act on; the rest is counted.
constexpr size_t kMostNamed = 10;
} // namespace

ProjectImportRun::ProjectImportRun(ModalCalls& calls, const juce::File& file, std::unique_ptr<ProjectImport> import)
    : calls_(&calls), file_(file), import_(std::move(import)), outcome_(Outcome::kCancelled) {
    // Both callbacks capture this, so the destructor resets the task first, before the import and
    // file it uses are released.
    task_ = std::make_unique<MVBackgroundTask>(
        kTitle, "Importing \"" + file_.getFileName() + "\"...",
        [this](MVBackgroundTask::Progress& progress) {
            // These adapters hand work only a stop test and a progress setter, keeping it free of
            // the task's types.
            work([&progress] { return progress.shouldStop(); },
                 [&progress](double share) { progress.setProgress(share); });
        },
        [this] { finish(); });
}

// Builds no task, so isRunning is false and getTask returns null.
ProjectImportRun::ProjectImportRun(Outcome ended) : outcome_(ended) {}

// The task goes first: its worker still uses the import until it has stopped.
ProjectImportRun::~ProjectImportRun() { task_.reset(); }

bool ProjectImportRun::isRunning() const { return task_ != nullptr && task_->isRunning(); }

void ProjectImportRun::work(const std::function<bool()>& stop, const std::function<void(double)>& progress) {
    const FileRead read = readRegularFile(file_, projectfile::kMaxFileBytes);
    // Kept before any early return, so finish can report an unreadable file with its reason.
    read_ = read.status;
    // Stopping here leaves the import unrun; finish then sees the cancellation first.
    if (read.status != FileRead::kRead || stop())
        return;
    // A file that does not unpack leaves the import not run: damaged.
    const std::optional<std::vector<uint8_t>> plain = projectfile::unpack(read.bytes.getData(), read.bytes.getSize());
    if (!plain)
        return;
    // The stream does not copy the bytes, so plain must outlive the run, which it does within this
    // scope.
    juce::MemoryInputStream sections(plain->data(), plain->size(), false);
    import_->run(sections, stop, progress);
}

void ProjectImportRun::fail(const juce::String& message) {
    // Discarded before the warning so nothing half-imported remains while the alert is up.
    import_->discard();
    outcome_ = Outcome::kFailed;
    calls_->showWarning("Import Failed", message);
}

void ProjectImportRun::finish() {
    // Cancel wins until the presets are handed over, however far the worker got.
    if (task_->wasCancelled()) {
        import_->discard();
        outcome_ = Outcome::kCancelled;
        return;
    }
    const juce::String name = "\"" + file_.getFileName() + "\"";
    if (read_ != FileRead::kRead)
        return fail("\"" + file_.getFullPathName() + "\" " + whyUnread(read_) + ". Nothing was imported.");
    switch (import_->getResult()) {
    case ProjectImport::Result::kImported: break;
    case ProjectImport::Result::kUnwritable:
        return fail(name + " cannot be imported: its presets cannot be written (" +
                    describeWriteFailure(import_->getWriteFailure()) + "). Nothing was imported.");
    // A stopped import ends as cancelled with no alert, the same as a user cancel.
    case ProjectImport::Result::kStopped:
        outcome_ = Outcome::kCancelled;
        return;
    case ProjectImport::Result::kNotRun:
    case ProjectImport::Result::kDamaged:
        return fail(name + " cannot be imported: it is not a project file or it is damaged. Nothing was imported.");
    }
    // The hand-over can still fail if the library changed meanwhile; the import is then discarded
    // with a request to retry.
    if (!import_->commit())
        return fail(name + " was not imported: the library changed while it was read. Import it again.");
    outcome_ = Outcome::kDone;
    // A full success gets an info alert; any missing programs turn it into a warning that lists
    // them.
    if (import_->getMissingPrograms().empty())
        calls_->showInfo("Import Done", "The Import of the selected file has been successful.");
    else
        calls_->showWarning("Import Done", missingProgramsText(import_->getMissingPrograms()));
}

juce::String ProjectImportRun::missingProgramsText(const std::vector<ProjectImport::MissingProgram>& missing) {
    juce::String text = "The Import of the selected file has been successful, but some of its patches name a program "
                        "that is neither in the file nor in the library; each plays the default program in its "
                        "place:\n";
    // With 13 missing programs, ten are named and "... and 3 more." follows.
    for (size_t i = 0; i < missing.size() && i < kMostNamed; ++i)
        text << "\nPatch \"" << missing[i].patch << "\": program \"" << missing[i].program << "\"";
    if (missing.size() > kMostNamed)
        text << "\n... and " << static_cast<int>(missing.size() - kMostNamed) << " more.";
    return text;
}

} // namespace corvex
