// How long the message thread stood without answering while some long work ran beside it.
#pragma once

#include <juce_events/juce_events.h>

#include <time.h>

#include <algorithm>

namespace corvex::testing {

// A message-thread timer ticks every few milliseconds. Between two ticks the thread either worked (its own
// CPU time grows) or waited: for a lock, for the worker, or for a core on a loaded machine. Work longer than
// a tenth of a second is what a user feels as a frozen window, and it is the same on any machine, so that is
// what the tight bound is for. Waiting has its own, looser bound: a message thread that blocks on the worker
// shows as a long wall-clock gap, while a busy machine only adds scheduling delays of some tens of ms.
class MessageThreadSilence : private juce::Timer {
public:
    static constexpr int kTickMs = 5;

    MessageThreadSilence() : lastWall_(wallMs()), lastCpu_(threadCpuMs()) { startTimer(kTickMs); }
    ~MessageThreadSilence() override { stopTimer(); }

    // The longest stretch of the message thread's own work between two ticks.
    double longestBusyMs() const { return longestBusy_; }
    // The longest wall-clock time between two ticks, waiting included.
    double longestGapMs() const { return longestGap_; }
    int ticks() const { return ticks_; }

private:
    static double wallMs() { return juce::Time::getMillisecondCounterHiRes(); }
    static double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
    }
    void timerCallback() override {
        const double wall = wallMs();
        const double cpu = threadCpuMs();
        longestGap_ = std::max(longestGap_, wall - lastWall_);
        longestBusy_ = std::max(longestBusy_, cpu - lastCpu_);
        lastWall_ = wall;
        lastCpu_ = cpu;
        ++ticks_;
    }

    double lastWall_;
    double lastCpu_;
    double longestGap_ = 0.0;
    double longestBusy_ = 0.0;
    int ticks_ = 0;
};

} // namespace corvex::testing
