/*
 * Builds the preset map with PresetMapBuilder, or draws and writes only its background, on a
 * worker thread, while a window that is not modal shows the stage, a progress bar and "Cancel".
 * Both constructors set the first stage text and then call start(), which wires the button, shows
 * the window and launches the worker; the worker's last step is setting done_. A timer on the
 * message thread copies the progress into the widgets until done_ is set, then joins the worker,
 * hides the window and calls finished_. Cancel, the close button and the destructor all stop the
 * run through Progress::stop, which the work reads through threadShouldExit.
 */
#include "presetmap/view/MapRebuildRunner.h"

#include <algorithm>
#include <iostream>

#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/MapBackground.h"

namespace corvex {

namespace {
// Layout in pixels: content 360 x 110, status row at y 12, bar at y 40 and 20 high, and the
// 100-wide button at x 130, y 74, from (360 - 100) / 2 and 110 - 12 - 24.
constexpr int kWidth = 360, kHeight = 110, kMargin = 12, kRow = 24;
const char* const kCancelling = "Cancelling...";
} // namespace

// Never modal: the main window keeps its keyboard and knobs while the map is built. Closing it cancels.
class MapRebuildRunner::Window : public juce::DocumentWindow {
public:
    explicit Window(MapRebuildRunner& owner)
        : juce::DocumentWindow(kTitle, juce::Colour(0xFF292B2A), closeButton), owner_(owner) {
        setUsingNativeTitleBar(true);
        auto* content = new juce::Component();
        content->setSize(kWidth, kHeight);
        owner.status_.setBounds(kMargin, kMargin, kWidth - 2 * kMargin, kRow);
        owner.bar_.setBounds(kMargin, kMargin + kRow + 4, kWidth - 2 * kMargin, kRow - 4);
        owner.cancel_.setBounds((kWidth - 100) / 2, kHeight - kMargin - kRow, 100, kRow);
        content->addAndMakeVisible(owner.status_);
        content->addAndMakeVisible(owner.bar_);
        content->addAndMakeVisible(owner.cancel_);
        setContentOwned(content, true);
        setAlwaysOnTop(true);
        centreWithSize(getWidth(), getHeight());
    }
    ~Window() override {
        // The widgets belong to the runner.
        if (auto* content = getContentComponent()) content->removeAllChildren();
        clearContentComponent();
    }
    // Goes through cancel(), so the close button does nothing once the result is reported or a
    // stop was already asked.
    void closeButtonPressed() override { owner_.cancel(); }

private:
    MapRebuildRunner& owner_;
};

// Locked because the worker writes the stage text while the timer reads it.
void MapRebuildRunner::Progress::setStatusMessage(const juce::String& text) {
    const std::lock_guard<std::mutex> hold(lock);
    message = text;
}

juce::String MapRebuildRunner::Progress::text() {
    const std::lock_guard<std::mutex> hold(lock);
    return message;
}

MapRebuildRunner::MapRebuildRunner(ISoundmapSupportBase& support, const MapWeights& weights, bool withBackground,
                                   Finished finished)
    : builder_(std::make_unique<PresetMapBuilder>(support, weights, &progress_, withBackground)),
      finished_(std::move(finished)) {
    progress_.setStatusMessage(PresetMapBuilder::stageText(PresetMapBuilder::kAnalysing));
    // The worker copies the builder's outcome and failure into the runner; they are read only
    // after done_ is seen.
    start([this] {
        builder_->run();
        outcome_ = builder_->getOutcome();
        failure_ = builder_->getFailure();
    });
}

MapRebuildRunner::MapRebuildRunner(ISoundmapSupportBase& support, RecordSource records, Finished finished)
    : finished_(std::move(finished)) {
    progress_.setStatusMessage(PresetMapBuilder::stageText(PresetMapBuilder::kBackground));
    // The support answers on the message thread only.
    start([this, records = std::move(records), path = support.getBackgroundImagePath()] {
        drawBackground(records, path);
    });
}

// The label, listener and window exist before the worker starts, so the first timer tick finds
// them ready.
void MapRebuildRunner::start(std::function<void()> work) {
    status_.setText(progress_.text(), juce::dontSendNotification);
    cancel_.addListener(this);
    window_ = std::make_unique<Window>(*this);
    window_->setVisible(true);
    // done_ is stored only after the work returns, so outcome_, failure_ and background_ are
    // complete when the timer sees it.
    worker_ = std::thread([this, work = std::move(work)] {
        work();
        done_.store(true);
    });
    startTimer(kPollMs);
}

void MapRebuildRunner::drawBackground(const RecordSource& source, const std::string& path) {
    using Outcome = PresetMapBuilder::Outcome;
    // kStopped stands until a later step changes it, so every early return below ends the run as
    // stopped.
    outcome_ = Outcome::kStopped;
    const PresetMapRecords records = source();
    // At least 1, so that an empty record list does not divide by zero; 100 of 250 records drawn
    // shows 0.4. The callback returns false once a stop was asked.
    const double count = static_cast<double>(std::max<size_t>(records.size(), 1));
    juce::Image image = renderMapBackground(records, [this, count](size_t drawn) {
        progress_.setProgress(static_cast<double>(drawn) / count);
        return !progress_.threadShouldExit();
    });
    if (!image.isValid()) return;
    const juce::MemoryBlock png = encodeMapBackground(image);
    // The last look: from here on the file is written and the run ends.
    if (progress_.threadShouldExit()) return;
    progress_.setProgress(1.0);
    // The picture is kept even when the writing fails, so a kFailed run can still hand it out.
    if (!png.isEmpty()) background_ = image;
    if (!png.isEmpty() && writeMapBackground(path, png)) {
        outcome_ = Outcome::kWritten;
        return;
    }
    outcome_ = Outcome::kFailed;
    if (png.isEmpty())
        failure_ = "The map background could not be drawn. The map is left as it was.";
    else
        failure_ = "The map background could not be saved as \"" + juce::String::fromUTF8(path.c_str()) + "\".";
    std::cerr << "Preset map : " << failure_ << "\n";
}

// The timer stops first, so no callback runs during teardown; the worker is told to stop and
// joined before the builder, the progress and the widgets it may use are destroyed.
MapRebuildRunner::~MapRebuildRunner() {
    stopTimer();
    progress_.stop.store(true);
    if (worker_.joinable()) worker_.join();
    cancel_.removeListener(this);
    window_.reset();
}

juce::Component& MapRebuildRunner::getWindow() { return *window_; }

// Ignored after the result is reported or after a first cancel; the "Cancelling..." text stays
// because the timer no longer copies stage text once stop is set.
void MapRebuildRunner::cancel() {
    if (reported_ || progress_.stop.load()) return;
    progress_.stop.store(true);
    cancel_.setEnabled(false);
    status_.setText(kCancelling, juce::dontSendNotification);
}

void MapRebuildRunner::buttonClicked(juce::Button* button) {
    if (button == &cancel_) cancel();
}

void MapRebuildRunner::timerCallback() {
    if (!done_.load()) {
        // The bar watches shownProgress_ by reference, so this copy is what moves it.
        shownProgress_ = progress_.value.load();
        if (!progress_.stop.load()) status_.setText(progress_.text(), juce::dontSendNotification);
        return;
    }
    stopTimer();
    // The worker has set done_ as its last step: it is leaving, not working.
    worker_.join();
    window_->setVisible(false);
    // Set before the callback, so isRunning() is already false and cancel() is ignored from inside
    // it.
    reported_ = true;
    builder_.reset();
    if (finished_) finished_(outcome_, failure_); // may delete this runner: nothing follows
}

} // namespace corvex
