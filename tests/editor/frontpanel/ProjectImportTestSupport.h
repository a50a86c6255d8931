// Project imports as the front panel starts them: waited for with a bound while the message loop runs, held at
// a known point of the worker, and the message thread's longest silence measured meanwhile.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ModalCalls.h"
#include "editor/frontpanel/ProjectImportRun.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "widgets/MVBackgroundTask.h"

namespace corvex::testing {

// Runs the message loop until done answers true; false when a minute of loop went by first.
template <typename Done>
bool pumpUntil(Done done) {
    for (int i = 0; i < 6000 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

inline projecttransfer::Outcome waitFor(ProjectImportRun& run) {
    EXPECT_TRUE(pumpUntil([&run] { return !run.isRunning(); })) << "the import never ended";
    return run.getOutcome();
}

// Answers the chooser with file (nullopt: the user cancels) and waits for the import to end.
template <typename Calls>
projecttransfer::Outcome importFrom(Calls& calls, CorvanMultiFilterManager& patches, MVGuiInterface& gui,
                                    std::optional<juce::File> file) {
    calls.answerFileToOpen(std::move(file));
    const std::unique_ptr<ProjectImportRun> run = projecttransfer::importProject(calls, patches, gui);
    return waitFor(*run);
}

// Holds the import's worker at a payload check until the test lets it go, so that the test acts while the
// import is surely under way. A gate never opened lets the worker go after a while all the same.
class CheckGate {
public:
    // Worker.
    void hold() {
        std::unique_lock<std::mutex> lock(mutex_);
        reached_ = true;
        opened_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }
    bool waitUntilReached() {
        return pumpUntil([this] {
            const std::lock_guard<std::mutex> lock(mutex_);
            return reached_;
        });
    }
    void open() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool reached_ = false;
    bool open_ = false;
};

} // namespace corvex::testing
