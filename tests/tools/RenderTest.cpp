// The offline renderer: a MIDI file becomes a float WAV file of the right length and pitch, played by the
// instrument with the parameters and state given on the command line.
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "instrument/CorvanAudioFilter.h"
#include "presets/CorvanPresetServices.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PitchSteps.h"
#include "tests/support/SignalChecks.h"
#include "tools/render/MidiRenderer.h"

namespace corvex::testing {
namespace {

// One track at the file's default 120 bpm: A4 held for one second.
juce::MidiFile oneNote(int note, double seconds) {
    juce::MidiMessageSequence track;
    constexpr int kTicksPerQuarter = 960;
    const double ticks = seconds * 2.0 * kTicksPerQuarter;
    track.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0.0);
    track.addEvent(juce::MidiMessage::noteOff(1, note), ticks);
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote(kTicksPerQuarter);
    file.addTrack(track);
    return file;
}

std::vector<float> channel(const juce::AudioBuffer<float>& audio, int c, int from, int to) {
    return std::vector<float>(audio.getReadPointer(c) + from, audio.getReadPointer(c) + to);
}

TEST(Renderer, RendersTheNoteAndItsTail) {
    for (double rate : {44100.0, 48000.0}) {
        const RenderResult r = renderMidi(oneNote(69, 1.0), rate, 1.0);
        EXPECT_NEAR(r.seconds, 2.0, 32.0 / rate) << rate;
        ASSERT_EQ(r.audio.getNumChannels(), 2);
        const auto held = channel(r.audio, 0, static_cast<int>(0.3 * rate), static_cast<int>(0.9 * rate));
        EXPECT_GT(rms(held), 1e-3) << rate;
        EXPECT_NEAR(autocorrelationFrequency(held, rate, 200.0, 2000.0), 440.0, 440.0 * 0.01) << rate;
        const auto end = channel(r.audio, 0, static_cast<int>(1.8 * rate), r.audio.getNumSamples());
        EXPECT_LT(rms(end), 1e-4) << "the voice is over after its release";
        EXPECT_EQ(badSamples(r.audio.getReadPointer(0), static_cast<size_t>(r.audio.getNumSamples())), 0);
    }
}

// A song file whose clock stops with the song and comes back after a second's pause at 90 bpm instead of 120,
// with a Start: rendered offline, every sequencer step after the pause lasts a beat of the new clock, within 2%.
TEST(Renderer, TheClockAfterAPauseTimesTheSequencersSteps) {
    constexpr double kRate = 44100.0, kTicksPerSecond = 19200.0; // 9600 to the quarter at 120 bpm
    juce::MidiMessageSequence track;
    const auto at = [&](double seconds, const juce::MidiMessage& m) { track.addEvent(m, seconds * kTicksPerSecond); };
    const auto clock = [&](double bpm, double from, double to) {
        for (double t = from; t < to; t += 60.0 / (bpm * 24.0)) at(t, juce::MidiMessage::midiClock());
    };
    at(0.0, juce::MidiMessage::noteOn(1, 69, static_cast<juce::uint8>(100)));
    at(0.25, juce::MidiMessage::midiStart());
    clock(120.0, 0.25, 1.5);
    at(1.5, juce::MidiMessage::midiStop());
    at(2.5, juce::MidiMessage::midiStart());
    clock(90.0, 2.5, 5.6);
    at(5.6, juce::MidiMessage::noteOff(1, 69));
    track.updateMatchedPairs();
    juce::MidiFile song;
    song.setTicksPerQuarterNote(9600);
    song.addTrack(track);
    // Through the bytes of a file, as the command line reads it.
    juce::MemoryOutputStream bytes;
    ASSERT_TRUE(song.writeTo(bytes));
    juce::MemoryInputStream in(bytes.getData(), bytes.getDataSize(), false);
    juce::MidiFile file;
    ASSERT_TRUE(file.readFrom(in));

    InstrumentRenderer renderer(kRate);
    for (const KeyedSetting& setting : kPitchSteppingSequencer) {
        const int index = renderer.findParameter(setting.key);
        ASSERT_GE(index, 0) << setting.key;
        renderer.setParameter(index, setting.value);
    }
    const RenderResult r = renderer.render(file, 0.2);
    const std::vector<double> lengths = pitchStepLengths(channel(r.audio, 0, 0, r.audio.getNumSamples()), kRate,
                                                         440.0, 2.4, 5.5);
    ASSERT_GE(lengths.size(), 4u);
    for (size_t i = 0; i < lengths.size(); ++i)
        EXPECT_NEAR(lengths[i], 60.0 / 90.0, 0.02 * 60.0 / 90.0) << "step " << i + 1 << " after the pause";
}

TEST(Renderer, CommandLineWritesAWavFile) {
    const juce::File dir = juce::File::createTempFile("corvex-render");
    ASSERT_TRUE(dir.createDirectory());
    const juce::File mid = dir.getChildFile("note.mid");
    const juce::File wav = dir.getChildFile("note.wav");
    {
        juce::FileOutputStream out(mid);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(oneNote(69, 0.5).writeTo(out));
    }
    const juce::String command = juce::String(CORVEX_RENDER_BINARY) + " " + mid.getFullPathName().quoted() + " " +
                                 wav.getFullPathName().quoted() + " --rate 48000 > /dev/null";
    ASSERT_EQ(std::system(command.toRawUTF8()), 0);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_NEAR(static_cast<double>(reader->lengthInSamples) / 48000.0, 2.5, 0.01);

    const juce::String bad = juce::String(CORVEX_RENDER_BINARY) + " " + dir.getChildFile("missing.mid").getFullPathName().quoted() +
                             " " + wav.getFullPathName().quoted() + " 2> /dev/null";
    EXPECT_NE(std::system(bad.toRawUTF8()), 0) << "a missing MIDI file is an error";
    dir.deleteRecursively();
}

// Brightness as the ratio of the first difference's RMS to the signal's: a filter that closes lowers it,
// whatever the level.
double brightness(const std::vector<float>& x) {
    std::vector<float> d(x.size() > 0 ? x.size() - 1 : 0);
    for (size_t i = 0; i + 1 < x.size(); ++i) d[i] = x[i + 1] - x[i];
    return rms(d) / rms(x);
}

// A MIDI file written to a temporary folder and the command line run on it, its output and errors kept.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = juce::File::createTempFile("corvex-render");
        ASSERT_TRUE(dir.createDirectory());
        mid = dir.getChildFile("note.mid");
        wav = dir.getChildFile("note.wav");
        out = dir.getChildFile("stdout.txt");
        err = dir.getChildFile("stderr.txt");
        juce::FileOutputStream stream(mid);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(oneNote(57, 1.0).writeTo(stream));
    }
    void TearDown() override { dir.deleteRecursively(); }

    // The exit code of corvex-render in.mid out.wav --rate 48000 <args>.
    int run(const juce::String& args) { return runTo(wav, args); }
    int runTo(const juce::File& output, const juce::String& args = {}) {
        const juce::String command = juce::String(CORVEX_RENDER_BINARY) + " " + mid.getFullPathName().quoted() +
                                     " " + output.getFullPathName().quoted() + " --rate 48000 " + args + " > " +
                                     out.getFullPathName().quoted() + " 2> " + err.getFullPathName().quoted();
        const int status = std::system(command.toRawUTF8());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<float> left() {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
        if (reader == nullptr) return {};
        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return channel(audio, 0, 0, audio.getNumSamples());
    }

    juce::File dir, mid, wav, out, err;
};

// Whatever stands at the output path is never deleted: a device is written in place and stays a device, a
// FIFO is refused and stays, a file is replaced whole, and a render the disk cannot take leaves it as it was.
TEST_F(CommandLine, TheOutputIsReplacedWholeOrWrittenInPlaceAndNeverDeleted) {
    const auto kind = [](const juce::File& f) {
        struct stat st {};
        return ::stat(f.getFullPathName().toRawUTF8(), &st) == 0 ? st.st_mode & S_IFMT : 0u;
    };
    const auto leftovers = [&] { return dir.getNumberOfChildFiles(juce::File::findFiles, "*.tmp"); };

    const juce::File null("/dev/null");
    ASSERT_EQ(kind(null), static_cast<unsigned>(S_IFCHR));
    EXPECT_EQ(runTo(null), 0) << err.loadFileAsString();
    EXPECT_EQ(kind(null), static_cast<unsigned>(S_IFCHR));

    const juce::File fifo = dir.getChildFile("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ(runTo(fifo), 1);
    EXPECT_TRUE(err.loadFileAsString().contains("not a regular file")) << err.loadFileAsString();
    EXPECT_EQ(kind(fifo), static_cast<unsigned>(S_IFIFO));

    ASSERT_TRUE(wav.replaceWithText("the last render"));
    ASSERT_EQ(run(""), 0) << err.loadFileAsString();
    EXPECT_NEAR(static_cast<double>(left().size()) / 48000.0, 3.0, 0.01);
    EXPECT_EQ(leftovers(), 0);

    juce::MemoryBlock before;
    ASSERT_TRUE(wav.loadFileAsData(before));
    int status = 0;
    {
        FileSizeLimit full(static_cast<rlim_t>(before.getSize() / 2));
        status = run("");
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.loadFileAsString().contains("failed")) << err.loadFileAsString();
    juce::MemoryBlock after;
    ASSERT_TRUE(wav.loadFileAsData(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(leftovers(), 0);
}

// The held part of A3 with the Upper layer's low-pass wide open and nearly closed.
TEST_F(CommandLine, SettingTheCutoffDarkensTheSound) {
    const int held0 = static_cast<int>(0.3 * 48000), held1 = static_cast<int>(0.9 * 48000);
    ASSERT_EQ(run("--set ULpfCut=1"), 0) << err.loadFileAsString();
    std::vector<float> open = left();
    ASSERT_GT(open.size(), static_cast<size_t>(held1));
    open = std::vector<float>(open.begin() + held0, open.begin() + held1);
    ASSERT_EQ(run("--set ULpfCut=0.1"), 0) << err.loadFileAsString();
    std::vector<float> closed = left();
    ASSERT_GT(closed.size(), static_cast<size_t>(held1));
    closed = std::vector<float>(closed.begin() + held0, closed.begin() + held1);

    ASSERT_GT(rms(closed), 1e-4) << "a closed filter still passes the fundamental";
    EXPECT_LT(brightness(closed), 0.5 * brightness(open));
    EXPECT_LT(rms(closed), rms(open));
}

TEST_F(CommandLine, ABadSettingFailsWithAMessage) {
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"--set Nope=0.5", "Nope"},      {"--set ULpfCut=1.5", "ULpfCut=1.5"}, {"--set ULpfCut=-0.1", "-0.1"},
        {"--set ULpfCut=", "ULpfCut="},  {"--set ULpfCut", "ULpfCut"},         {"--set ULpfCut=nan", "nan"},
        {"--set =0.5", "=0.5"},          {"--set ulpfcut=0.5", "ulpfcut"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_TRUE(err.loadFileAsString().contains(c.mentions)) << c.args << ": " << err.loadFileAsString();
    }
}

// A type 0 file of one track as bytes: the header's division word, then the track's events and its end.
juce::MemoryBlock midiBytes(uint16_t division, std::vector<uint8_t> events) {
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    const auto size = static_cast<uint32_t>(events.size());
    std::vector<uint8_t> bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                  static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division & 0xFF),
                                  'M', 'T', 'r', 'k', static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                                  static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    bytes.insert(bytes.end(), events.begin(), events.end());
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// `before`, then A3 from there for `ticks` (a delta time of at most 28 bits).
std::vector<uint8_t> noteFor(uint32_t ticks, std::vector<uint8_t> before = {}) {
    std::vector<uint8_t> events = std::move(before);
    events.insert(events.end(), {0x00, 0x90, 57, 100});
    for (int shift = 21; shift > 0; shift -= 7)
        if (ticks >> shift) events.push_back(static_cast<uint8_t>(0x80 | ((ticks >> shift) & 0x7F)));
    events.insert(events.end(), {static_cast<uint8_t>(ticks & 0x7F), 0x80, 57, 0});
    return events;
}

// A division or tempo that makes no sense is refused before anything is rendered: a message, exit 1, the
// output as it was and nothing left beside it. SMPTE time that makes sense renders in its own seconds.
TEST_F(CommandLine, TimingThatMakesNoSenseIsRefusedAndWritesNothing) {
    const std::vector<uint8_t> tempoOf0 = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> shortTempo = {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1};
    const struct {
        const char* what;
        uint16_t division;
        std::vector<uint8_t> events;
        const char* mentions;
    } cases[] = {
        {"a division of 0", 0x0000, noteFor(96), "division is 0"},
        {"SMPTE at 25 frames, 0 ticks per frame", 0xE700, noteFor(1000), "0 ticks per frame"},
        {"SMPTE at 23 frames per second", 0xE928, noteFor(1000), "frame rate is 23,"},
        {"SMPTE at 128 frames per second", 0x8028, noteFor(1000), "frame rate is 128,"},
        {"SMPTE at 1 frame per second", 0xFF28, noteFor(40), "frame rate is 1,"},
        {"a tempo of 0 microseconds", 96, noteFor(96, tempoOf0), "tempo of 0"},
        {"a tempo event of two bytes", 96, noteFor(96, shortTempo), "2 bytes"},
    };
    const juce::File fresh = dir.getChildFile("fresh.wav");
    for (const auto& c : cases) {
        const juce::MemoryBlock bytes = midiBytes(c.division, c.events);
        ASSERT_TRUE(mid.replaceWithData(bytes.getData(), bytes.getSize()));
        ASSERT_TRUE(wav.replaceWithText("the last render"));
        EXPECT_EQ(run(""), 1) << c.what;
        EXPECT_TRUE(err.loadFileAsString().contains(c.mentions)) << c.what << ": " << err.loadFileAsString();
        EXPECT_EQ(wav.loadFileAsString(), "the last render") << c.what;
        EXPECT_EQ(runTo(fresh), 1) << c.what;
        EXPECT_FALSE(fresh.exists()) << c.what;
        EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFiles, "*.tmp"), 0) << c.what;
    }

    // 25 frames of 40 ticks: 1000 ticks to the second.
    const juce::MemoryBlock smpte = midiBytes(0xE728, noteFor(1000));
    ASSERT_TRUE(mid.replaceWithData(smpte.getData(), smpte.getSize()));
    ASSERT_EQ(run(""), 0) << err.loadFileAsString();
    EXPECT_NEAR(static_cast<double>(left().size()) / 48000.0, 3.0, 0.01);
}

// Sixteen days asked for by 37 bytes (one note of 2^28 - 1 ticks at 96 to the quarter) are refused at once,
// before a byte is written, by the command line and by the renderer itself; --max-seconds moves the bound.
TEST_F(CommandLine, ASongLongerThanTheBoundIsRefusedBeforeRendering) {
    const juce::MemoryBlock huge = midiBytes(96, noteFor(0x0FFFFFFF));
    ASSERT_EQ(huge.getSize(), 37u);
    ASSERT_TRUE(mid.replaceWithData(huge.getData(), huge.getSize()));
    EXPECT_EQ(run(""), 1);
    EXPECT_TRUE(err.loadFileAsString().contains("--max-seconds")) << err.loadFileAsString();
    EXPECT_FALSE(wav.exists());
    juce::MidiFile file;
    juce::MemoryInputStream in(huge, false);
    ASSERT_TRUE(file.readFrom(in));
    EXPECT_EQ(renderMidi(file, 48000.0).audio.getNumSamples(), 0);

    // The fixture's note: a second, and two of tail.
    {
        juce::FileOutputStream stream(mid);
        stream.setPosition(0);
        stream.truncate();
        ASSERT_TRUE(oneNote(57, 1.0).writeTo(stream));
    }
    EXPECT_EQ(run("--max-seconds 2.5"), 1);
    EXPECT_TRUE(err.loadFileAsString().contains("2.5")) << err.loadFileAsString();
    EXPECT_FALSE(wav.exists());
    ASSERT_EQ(run("--max-seconds 3.5"), 0) << err.loadFileAsString();
    EXPECT_NEAR(static_cast<double>(left().size()) / 48000.0, 3.0, 0.01);
    for (const char* bad : {"0", "-1", "ten", "inf", "1e999"}) {
        EXPECT_EQ(run(juce::String("--max-seconds ") + bad), 2) << bad;
        EXPECT_TRUE(err.loadFileAsString().contains(bad)) << bad << ": " << err.loadFileAsString();
    }
}

// The header says IEEE float at 32 bits, and the printed peak is the largest magnitude in the file.
TEST_F(CommandLine, WritesFloatAndReportsThePeak) {
    ASSERT_EQ(run(""), 0) << err.loadFileAsString();
    juce::MemoryBlock bytes;
    ASSERT_TRUE(wav.loadFileAsData(bytes));
    const auto* b = static_cast<const uint8_t*>(bytes.getData());
    // Chunks follow "RIFF", its size and "WAVE"; a writer may put padding chunks before "fmt ".
    size_t at = 12;
    while (at + 8 <= bytes.getSize() && std::memcmp(b + at, "fmt ", 4) != 0)
        at += 8 + (static_cast<size_t>(b[at + 4]) | (static_cast<size_t>(b[at + 5]) << 8) |
                   (static_cast<size_t>(b[at + 6]) << 16) | (static_cast<size_t>(b[at + 7]) << 24));
    ASSERT_LE(at + 24, bytes.getSize()) << "no fmt chunk";
    EXPECT_EQ(b[at + 8] | (b[at + 9] << 8), 3) << "format tag";
    EXPECT_EQ(b[at + 22] | (b[at + 23] << 8), 32) << "bits per sample";

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i) peak = std::max(peak, std::fabs(audio.getSample(c, i)));
    ASSERT_GT(peak, 0.0f);

    const juce::String report = out.loadFileAsString();
    const int line = report.indexOf("peak ");
    ASSERT_GE(line, 0) << report;
    ASSERT_TRUE(report.substring(line).contains("dBFS")) << report;
    const double printed = report.substring(line + 5).getDoubleValue();
    EXPECT_NEAR(printed, 20.0 * std::log10(peak), 0.01) << report;
}

// A layer saved by an instrument whose cutoff was set plays as a render with that cutoff set directly.
TEST_F(CommandLine, ASavedLayerPlaysAsItsSettings) {
    std::vector<uint8_t> layer;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        const MorvaneFindFolder folder(dir.getChildFile("settings"), "Corvex2");
        auto filter = CorvanAudioFilter::createPluginFilter(folder, std::make_unique<CorvanPresetServices>(folder));
        ASSERT_NE(filter, nullptr);
        filter->setParameter(12, 0.1f); // the Upper layer's cutoff
        filter->upperChunk().write(layer);
    }
    const juce::File state = dir.getChildFile("layer.chunks");
    ASSERT_TRUE(state.replaceWithData(layer.data(), layer.size()));

    ASSERT_EQ(run("--set ULpfCut=0.1"), 0) << err.loadFileAsString();
    const std::vector<float> set = left();
    ASSERT_EQ(run("--state " + state.getFullPathName().quoted()), 0) << err.loadFileAsString();
    const std::vector<float> loaded = left();
    ASSERT_EQ(run(""), 0) << err.loadFileAsString();
    const std::vector<float> plain = left();
    ASSERT_EQ(loaded.size(), set.size());
    ASSERT_EQ(plain.size(), set.size());
    double differenceFromSet = 0.0, differenceFromPlain = 0.0;
    for (size_t i = 0; i < set.size(); ++i) {
        differenceFromSet = std::max(differenceFromSet, static_cast<double>(std::fabs(loaded[i] - set[i])));
        differenceFromPlain = std::max(differenceFromPlain, static_cast<double>(std::fabs(loaded[i] - plain[i])));
    }
    EXPECT_LT(differenceFromSet, 1e-4);
    EXPECT_GT(differenceFromPlain, 1e-2) << "the state changed the sound";

    const juce::File garbage = dir.getChildFile("garbage.chunks");
    ASSERT_TRUE(garbage.replaceWithText("not a chunk stream"));
    EXPECT_NE(run("--state " + garbage.getFullPathName().quoted()), 0);
    EXPECT_TRUE(err.loadFileAsString().contains("state")) << err.loadFileAsString();
}

} // namespace
} // namespace corvex::testing
