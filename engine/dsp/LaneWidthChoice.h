// The width a family of lane loops runs in, chosen run by run from the number of voices in the run: each
// loop in 512-bit vectors where they run that many voices faster, else in 256-bit ones. Each lane set
// computes exactly what the one-voice loops compute, so the choice changes the time a run takes and
// nothing else.
#pragma once

#include <atomic>

namespace corvex {

// The two sets a family picks between.
template <typename Kernels>
struct LaneWidths {
    const Kernels* wide;    // 256-bit vectors where the processor has them, else the baseline
    const Kernels* widest;  // 512-bit vectors, or null where the processor lacks them
};

// The set for each number of voices in a run, made once; and a set a benchmark or a test that compares the
// widths may force in their place (never while a block renders).
template <typename Kernels>
class LaneKernelChoice {
public:
    static constexpr int kRunSizes = 32; // a run of more voices takes the set for this many

    // pick(voices) makes the set for a run of that many voices.
    template <typename Pick>
    explicit LaneKernelChoice(Pick pick) {
        for (int n = 0; n <= kRunSizes; ++n) byVoices_[n] = pick(n);
    }

    const Kernels& forRun(int voices) const {
        const Kernels* forced = forced_.load(std::memory_order_relaxed);
        return forced != nullptr ? *forced : byVoices(voices);
    }
    const Kernels& byVoices(int voices) const {
        return byVoices_[voices < 0 ? 0 : (voices > kRunSizes ? kRunSizes : voices)];
    }
    const Kernels* forced() const { return forced_.load(std::memory_order_relaxed); }
    void force(const Kernels* set) { forced_.store(set, std::memory_order_relaxed); }

private:
    Kernels byVoices_[kRunSizes + 1] = {};
    std::atomic<const Kernels*> forced_{nullptr};
};

// One loop of the set that chooses at every call, from the lanes it is given: for callers that hand a
// whole run to one loop.
template <typename Kernels, typename Lane, void (*Kernels::*Loop)(Lane*, int), const LaneKernelChoice<Kernels>& Choice>
void loopByVoices(Lane* lanes, int count) {
    (Choice.byVoices(count).*Loop)(lanes, count);
}

} // namespace corvex
