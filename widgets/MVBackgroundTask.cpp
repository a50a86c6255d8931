// The worker dialog: its window, the worker thread, and the one message that ends the run.
#include "widgets/MVBackgroundTask.h"

namespace corvex {

namespace {
// Where every dialog of the editor opens, unless that would leave part of it off the screen.
constexpr int kDialogX = 400, kDialogY = 400;
constexpr int kMargin = 12, kRow = 24, kButtonWidth = 100;
const char* const kCancelling = "Cancelling...";
} // namespace

// The close button and Escape mean "Cancel": the dialog stays until the work has seen it.
class MVBackgroundTask::Window : public MVModalDialog {
public:
    Window(MVBackgroundTask& owner, const juce::String& title) : MVModalDialog(title), owner_(owner) {}
    void closeButtonPressed() override { owner_.cancel(); }
    bool escapeKeyPressed() override {
        owner_.cancel();
        return true;
    }

private:
    MVBackgroundTask& owner_;
};

void MVBackgroundTask::Progress::setStatus(const juce::String& text) {
    const std::lock_guard<std::mutex> hold(lock_);
    status_ = text;
}

juce::String MVBackgroundTask::Progress::status() {
    const std::lock_guard<std::mutex> hold(lock_);
    return status_;
}

MVBackgroundTask::MVBackgroundTask(const juce::String& title, const juce::String& status, Work work,
                                   Finished finished)
    : work_(std::move(work)), finished_(std::move(finished)) {
    progress_.setStatus(status);
    status_.setText(status, juce::dontSendNotification);
    // Dark on the dialog's white, whatever the look-and-feel gives labels on the panels.
    status_.setColour(juce::Label::textColourId, juce::Colours::black);
    cancel_.addListener(this);
    content_.addAndMakeVisible(status_);
    content_.addAndMakeVisible(bar_);
    content_.addAndMakeVisible(cancel_);

    window_ = std::make_unique<Window>(*this, title);
    window_->setContentNonOwned(&content_, false);
    window_->showOnDesktop({kDialogX, kDialogY, kWidth, kHeight});
    const int w = content_.getWidth();
    status_.setBounds(kMargin, kMargin, w - 2 * kMargin, kRow);
    bar_.setBounds(kMargin, kMargin + kRow + 6, w - 2 * kMargin, kRow - 4);
    cancel_.setBounds((w - kButtonWidth) / 2, content_.getHeight() - kMargin - kRow, kButtonWidth, kRow);
    window_->enterModalState(true);

    worker_ = std::thread([this] {
        work_(progress_);
        // The one message of the run: everything after it happens on the message thread.
        postMessage(new juce::Message());
    });
    startTimer(kPollMs);
}

MVBackgroundTask::~MVBackgroundTask() {
    progress_.stop_.store(true);
    if (worker_.joinable())
        worker_.join();
    stopTimer();
    cancel_.removeListener(this);
    window_.reset();
}

void MVBackgroundTask::cancel() {
    if (reported_ || progress_.shouldStop())
        return;
    progress_.stop_.store(true);
    cancel_.setEnabled(false);
    status_.setText(kCancelling, juce::dontSendNotification);
}

void MVBackgroundTask::buttonClicked(juce::Button* button) {
    if (button == &cancel_)
        cancel();
}

void MVBackgroundTask::timerCallback() {
    shownProgress_ = progress_.value_.load();
    if (!progress_.shouldStop())
        status_.setText(progress_.status(), juce::dontSendNotification);
}

void MVBackgroundTask::handleMessage(const juce::Message&) {
    // Posted as the worker's last step: it is leaving, not working.
    worker_.join();
    stopTimer();
    shownProgress_ = progress_.value_.load();
    window_.reset();
    reported_ = true;
    if (finished_)
        finished_(); // may delete this task: nothing follows
}

} // namespace corvex
