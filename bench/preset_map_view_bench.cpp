// A full repaint of the preset map: background and every point, over the factory bank's map and over 5,000
// patches spread at random (the factory map's background kept); and the opening of a map whose background
// picture is damaged, by the library's size: how long the message thread stood still until the picture drawn
// again was shown. Run under an X server: xvfb-run -a.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ModalCalls.h"
#include "instrument/CorvanAudioFilter.h"
#include "presetmap/CorvanSoundmapAdapter.h"
#include "presetmap/PresetMapBuilder.h"
#include "presetmap/view/CPresetBrowser.h"
#include "presetmap/view/CPresetMapComponent.h"
#include "presets/CorvanPresetServices.h"
#include "tests/presetmap/FakeSoundmapSupport.h"
#include "tests/support/MessageThreadSilence.h"

namespace {

using namespace corvex;

// Patches "Patch 1".. of random types, strewn over the map, the same for the same seed.
PresetMapRecords scatteredPatches(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(0.0f, 1023.0f);
    PresetMapRecords records(static_cast<size_t>(count));
    for (size_t n = 0; n < records.size(); ++n) {
        records[n].key = static_cast<int64_t>(n + 1);
        records[n].type = static_cast<int32_t>(random() % 12);
        records[n].x = place(random);
        records[n].y = place(random);
        records[n].setName("Patch " + std::to_string(n + 1));
    }
    return records;
}

void BM_MapRepaint(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI runtime;
    const juce::File root = juce::File::createTempFile("preset-map-view-bench");
    {
        const MorvaneFindFolder folder(root, "Corvex2");
        auto instrument = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        CorvanSoundmapAdapter adapter(*instrument->getPatchFilterManager(), *instrument, folder, nullptr);
        PresetMapBuilder(adapter).run();
        const int patches = static_cast<int>(state.range(0));
        if (patches > 0) writePresetMapCache(adapter.getCacheFilePath(), scatteredPatches(patches, 3));
        JuceModalCalls modal;
        CPresetMapComponent view(adapter, modal);
        juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        for (auto _ : state) {
            juce::Graphics g(image);
            view.paintEntireComponent(g, true);
        }
        state.counters["points"] = static_cast<double>(view.getRecords().size());
    }
    root.deleteRecursively();
}
// 0: the factory bank's own map.
BENCHMARK(BM_MapRepaint)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

// Per iteration: the browser opened over a damaged "mapBackground.png" until its map shows a background again.
// The counters say how long the message thread itself worked without answering (its longest stretch between
// two ticks of a 5 ms timer) and its CPU time over the whole opening.
juce::JUCEApplicationBase* noApplication() { return nullptr; }

void BM_OpenOverDamagedBackground(benchmark::State& state) {
    // As a standalone program: JUCE then installs its X error handlers, and the busy window's harmless X error
    // under Xvfb without a window manager does not end the process.
    juce::JUCEApplicationBase::createInstance = &noApplication;
    const juce::ScopedJuceInitialiser_GUI runtime;
    const juce::File root = juce::File::createTempFile("preset-map-background-bench");
    root.createDirectory();
    {
        testing::FakeSoundmapSupport support(root);
        const PresetMapRecords records = scatteredPatches(static_cast<int>(state.range(0)), 7);
        for (const PresetMapRecord& record : records)
            support.add(record.key, std::string(record.getName()), static_cast<int16_t>(record.type), {});
        writePresetMapCache(support.getCacheFilePath(), records);
        JuceModalCalls modal;
        double longestBusy = 0.0, cpu = 0.0;
        bool shown = true;
        for (auto _ : state) {
            state.PauseTiming();
            support.backgroundFile().replaceWithText("no picture");
            state.ResumeTiming();
            testing::MessageThreadSilence meter;
            const auto threadCpuMs = [] {
                timespec t{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
            };
            const double cpuBefore = threadCpuMs();
            {
                CPresetBrowser browser(support, modal);
                browser.buildMapIfMissing();
                do {
                    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
                } while (browser.isRebuilding());
                shown = shown && browser.getMap().hasBackground();
            }
            cpu += threadCpuMs() - cpuBefore;
            longestBusy = std::max(longestBusy, meter.longestBusyMs());
        }
        if (!shown) state.SkipWithError("the map shows no background");
        state.counters["longest_busy_ms"] = longestBusy;
        state.counters["message_thread_cpu_ms"] =
            benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    }
    root.deleteRecursively();
}
BENCHMARK(BM_OpenOverDamagedBackground)->Arg(1000)->Arg(3000)->Arg(5000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
