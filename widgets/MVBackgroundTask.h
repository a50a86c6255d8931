// Long work (anything that grows with the library) on a worker thread, shown in a small dialog of its own: a
// status line, a progress bar and "Cancel". The message thread looks at the work ten times a second and never
// waits for it; the worker posts one message when it is done. The dialog is modal without a loop of its own:
// the program's windows keep painting and sounding, but take no edit that could change what the work reads.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/MVModalDialog.h"

namespace corvex {

class MVBackgroundTask : private juce::MessageListener, private juce::Timer, private juce::Button::Listener {
public:
    static constexpr int kPollMs = 100;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 140;

    // What the worker tells the window, and the user's request to stop: safe from any thread.
    class Progress {
    public:
        void setProgress(double share) { value_.store(share); }
        void setStatus(const juce::String& text);
        bool shouldStop() const { return stop_.load(); }

    private:
        friend class MVBackgroundTask;
        juce::String status();

        std::atomic<double> value_{0.0};
        std::atomic<bool> stop_{false};
        std::mutex lock_;
        juce::String status_;
    };
    // Runs on the worker; it should ask shouldStop often and return soon after it answers true.
    using Work = std::function<void(Progress&)>;
    // Message thread, once the worker has returned and the dialog is gone; it may delete the task.
    using Finished = std::function<void()>;

    // Message thread: shows the dialog and starts the worker.
    MVBackgroundTask(const juce::String& title, const juce::String& status, Work work, Finished finished);
    // Asks the work to stop and, should it still be under way, waits for it to see that.
    ~MVBackgroundTask() override;

    bool isRunning() const { return !reported_; }
    // Whether the user asked the work to stop ("Cancel", the close button or Escape), however far it got.
    bool wasCancelled() const { return progress_.shouldStop(); }
    void cancel();

    // Null once the work has finished.
    MVModalDialog* getWindow() const { return window_.get(); }
    juce::Button& getCancelButton() { return cancel_; }
    juce::String getStatusText() const { return status_.getText(); }
    double getShownProgress() const { return shownProgress_; }

private:
    class Window;

    void handleMessage(const juce::Message& message) override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;

    Progress progress_;
    Work work_;
    Finished finished_;
    bool reported_ = false;
    double shownProgress_ = 0.0;
    juce::Component content_;
    juce::Label status_;
    juce::ProgressBar bar_{shownProgress_};
    juce::TextButton cancel_{"Cancel"};
    std::unique_ptr<MVModalDialog> window_;
    std::thread worker_;
};

} // namespace corvex
