// A rebuild of the map, or a drawing of its background alone, on a worker thread, shown in the "busy..." window:
// the stage, a progress bar and "Cancel". The message thread only looks at the run, every tenth of a second, and
// never waits for it: the program stays responsive and playable while thousands of patches are read, placed and
// drawn.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presetmap/PresetMapBuilder.h"

namespace corvex {

class ISoundmapSupportBase;

class MapRebuildRunner : private juce::Timer, private juce::Button::Listener {
public:
    static constexpr const char* kTitle = "busy...";
    static constexpr int kPollMs = 100;

    // Hears the end of the run on the message thread; it may delete the runner.
    using Finished = std::function<void(PresetMapBuilder::Outcome outcome, const juce::String& failure)>;

    // Message thread: takes the library as it is now, shows the window and starts the worker. Without the
    // background only the cache is written. The support must outlive the runner.
    MapRebuildRunner(ISoundmapSupportBase& support, const MapWeights& weights, bool withBackground, Finished finished);
    // What a background is drawn from; called on the worker, so it may read files.
    using RecordSource = std::function<PresetMapRecords()>;
    // Message thread: the background alone, drawn from the source's records and written at the support's path.
    // It ends kWritten, kStopped (nothing written, no picture), or kFailed: the words say why, and the picture
    // is there when only the writing failed.
    MapRebuildRunner(ISoundmapSupportBase& support, RecordSource records, Finished finished);
    // Asks the run to stop and, should it still be under way, waits for it to see that: it looks before each
    // patch and between stages, so this costs at most the placing of a library.
    ~MapRebuildRunner() override;

    bool isRunning() const { return !reported_; }
    // "Cancel": the run stops at its next look; the map files stay as they were.
    void cancel();

    juce::Component& getWindow();
    juce::Button& getCancelButton() { return cancel_; }
    juce::String getStatusText() const { return status_.getText(); }
    double getShownProgress() const { return shownProgress_; }
    // Once a background run has ended: the picture it drew, if it drew one whole.
    const juce::Image& getBackground() const { return background_; }

private:
    struct Progress : PresetMapBuildProgress {
        void setProgress(double progress) override { value.store(progress); }
        void setStatusMessage(const juce::String& text) override;
        bool threadShouldExit() override { return stop.load(); }
        juce::String text();

        std::atomic<double> value{0.0};
        std::atomic<bool> stop{false};
        std::mutex lock;
        juce::String message;
    };
    class Window;

    void start(std::function<void()> work);
    void drawBackground(const RecordSource& source, const std::string& path);
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;

    Progress progress_;
    std::unique_ptr<PresetMapBuilder> builder_;
    // Written by the worker, read once it is done.
    PresetMapBuilder::Outcome outcome_ = PresetMapBuilder::Outcome::kNotRun;
    juce::String failure_;
    juce::Image background_;
    Finished finished_;
    std::atomic<bool> done_{false};
    bool reported_ = false;
    double shownProgress_ = 0.0;
    juce::Label status_;
    juce::ProgressBar bar_{shownProgress_};
    juce::TextButton cancel_{"Cancel"};
    std::unique_ptr<Window> window_;
    std::thread worker_;
};

} // namespace corvex
