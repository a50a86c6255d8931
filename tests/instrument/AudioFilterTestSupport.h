// The instrument object as the instrument tests drive it: its parts logged on the way in and out, fakes
// of the editor and the preset library, and a fixture that makes, settles and plays one.
#pragma once

#include "instrument/CorvanAudioFilter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "instrument/midi/ControllerCodes.h"
#include "tests/support/CallWithin.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RealTimeChecks.h"
#include "tests/support/SignalChecks.h"

namespace corvex::filter_test {

using Log = std::vector<std::string>;

struct FakeEditor : EditorHooks {
    struct Echo {
        int index;
        float value;
    };
    std::vector<Echo> echoes;
    std::vector<int> layerRefreshes;
    int globalRefreshes = 0;
    int lcdStores = 0;
    int kernelValues = 0;
    void parameterChanged(int index, float value) override { echoes.push_back({index, value}); }
    void kernelParameterChanged(int, int, int, int, float) override { ++kernelValues; }
    void postGuiMessage(int id, std::shared_ptr<const PointRecord> record) override {
        guiMessages.push_back({id, std::move(record)});
    }
    struct GuiMessage {
        int id;
        std::shared_ptr<const PointRecord> record;
    };
    std::vector<GuiMessage> guiMessages;
    void refreshLayerParameters(int layer) override { layerRefreshes.push_back(layer); }
    void refreshGlobalParameters() override { ++globalRefreshes; }
    void storeLcdPageParameter() override { ++lcdStores; }
    bool heard(int index, float value) const {
        for (const Echo& e : echoes)
            if (e.index == index && e.value == value) return true;
        return false;
    }
};

// The multi filter manager's host state as the library keeps it: the three chunks' payloads, each behind
// its size (the reader only reads whole 32-bit words, so payloads go out one byte per word).
struct FakeMultiFilter : HostStateFilter {
    std::vector<MorvanePresetChunkInterface*> chunks; // Lower, Upper, multi: the order a patch loads in
    void writeState(std::vector<uint8_t>& out) override {
        ByteWriter w(out);
        for (MorvanePresetChunkInterface* chunk : chunks) {
            std::vector<uint8_t> payload;
            chunk->write(payload);
            w.writeInt32(static_cast<int32_t>(payload.size()));
            for (const uint8_t b : payload) w.writeInt32(b);
        }
    }
    bool readState(ByteReader& in) override {
        for (MorvanePresetChunkInterface* chunk : chunks) {
            int32_t size = 0;
            if (!in.readInt32(size) || size < 0) return false;
            std::vector<uint8_t> payload(static_cast<size_t>(size));
            for (uint8_t& b : payload) {
                int32_t word = 0;
                if (!in.readInt32(word)) return false;
                b = static_cast<uint8_t>(word);
            }
            if (!chunk->read(payload.data(), payload.size())) return false;
        }
        return true;
    }
};

struct FakePresets : PresetServices {
    explicit FakePresets(Log& log) : log(log) {}
    void create(MorvanePresetChunkInterface& lower, MorvanePresetChunkInterface& upper, MorvanePresetChunkInterface& multi,
                MorvanePresetManagerListener& l) override {
        log.push_back("presets");
        filter.chunks = {&lower, &upper, &multi};
        listener = &l;
    }
    HostStateFilter* multiFilterManager() override { return listener != nullptr ? &filter : nullptr; }
    void markLayerPresetModified(bool lower) override { log.push_back(lower ? "modified Lower" : "modified Upper"); }
    void destroyFilterManagers() override { log.push_back("~filter managers"); }
    void destroyPresetManagers() override { log.push_back("~preset managers"); }
    Log& log;
    FakeMultiFilter filter;
    MorvanePresetManagerListener* listener = nullptr;
};

struct LoggedKernel : CorvexKernel {
    explicit LoggedKernel(Log& log) : log(log) {}
    ~LoggedKernel() override { log.push_back("~kernel"); }
    Log& log;
};

struct LoggedProgram : CorvanKernelProgram {
    LoggedProgram(CorvexKernel& kernel, Log& log) : CorvanKernelProgram(kernel), log(log) {}
    ~LoggedProgram() override { log.push_back("~program"); }
    Log& log;
};

struct LoggedTable : CorvanParameters {
    LoggedTable(MapperManagerListener* listener, CorvanKernelProgram& program, Log& log)
        : CorvanParameters(listener, program), log(log) {}
    ~LoggedTable() override { log.push_back("~table"); }
    Log& log;
};

// The product with every part it makes logged on the way in and out.
class LoggedFilter : public CorvanAudioFilter {
public:
    LoggedFilter(const MorvaneFindFolder& folder, Log& log)
        : CorvanAudioFilter(folder, std::make_unique<FakePresets>(log)), log(log) {}
    std::unique_ptr<CorvexKernel> createKernel() override {
        log.push_back("kernel");
        return std::make_unique<LoggedKernel>(log);
    }
    void setDefaultMidiMap() override {
        log.push_back("default map");
        CorvanAudioFilter::setDefaultMidiMap();
    }
    bool onPresetLoaded() override {
        ++presetsLoaded;
        return CorvanAudioFilter::onPresetLoaded();
    }
    // What the destructor does at the end, at a moment of the test's choosing.
    void saveMidiSettingsNow() { saveMidiSettings(); }
    int presetsLoaded = 0;

protected:
    std::unique_ptr<CorvanKernelProgram> createKernelProgram(CorvexKernel& kernel) override {
        log.push_back(std::string("program after ") + (getKernel() == &kernel ? "kernel" : "?"));
        return std::make_unique<LoggedProgram>(kernel, log);
    }
    std::unique_ptr<CorvanParameters> createParameterTable(CorvanKernelProgram& program) override {
        log.push_back("table");
        return std::make_unique<LoggedTable>(this, program, log);
    }

private:
    Log& log;
};

class AudioFilterTest : public ::testing::Test {
protected:
    AudioFilterTest() {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("corvex-filter-test-" + juce::String::toHexString(juce::Random().nextInt64()));
        folder = std::make_unique<MorvaneFindFolder>(root, "Corvex2");
    }
    ~AudioFilterTest() override { root.deleteRecursively(); }

    std::unique_ptr<LoggedFilter> makeFilter(Log& log) {
        auto filter = std::make_unique<LoggedFilter>(*folder, log);
        EXPECT_TRUE(filter->initialise());
        filter->prepareToPlay(44100.0, 512);
        settle(*filter);
        return filter;
    }

    // Renders blocks of `size` frames and returns the left channel.
    static std::vector<float> render(CorvanAudioFilter& filter, juce::MidiBuffer midi, int blocks, int size) {
        std::vector<float> out;
        std::vector<float> left(static_cast<size_t>(size)), right(static_cast<size_t>(size));
        for (int b = 0; b < blocks; ++b) {
            float* outs[2] = {left.data(), right.data()};
            filter.processBlock(outs, 2, size, false, midi);
            midi.clear();
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }

    // The kernel takes a bounded number of posted messages per block: a note sent before the initial
    // program has arrived would meet voices without a sound.
    // Always as many blocks, so that two instruments' free-running modules stay in step.
    static void settle(CorvanAudioFilter& filter) {
        render(filter, {}, 100, 32);
        EXPECT_EQ(filter.getKernel()->pendingMessageCount(), 0);
    }

    static juce::MidiBuffer note(int key, int at) {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, key, static_cast<juce::uint8>(100)), at);
        return midi;
    }

    static float peak(const std::vector<float>& x) {
        float p = 0.0f;
        for (const float s : x) p = std::max(p, std::fabs(s));
        return p;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File root;
    std::unique_ptr<MorvaneFindFolder> folder;
};

} // namespace corvex::filter_test
