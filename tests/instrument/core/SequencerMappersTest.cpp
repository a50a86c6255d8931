// The sequencer rows that are more than a block word: its output routes, what starts it, the manual button
// and the step triggers: what they write into the layer's program and its kernel, and what they read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/CorvexKernel.h"
#include "engine/kernel/KernelMessage.h"
#include "engine/program/CorvanKernelProgram.h"
#include "engine/program/ModuleBlocks.h"
#include "instrument/params/CorvanParameters.h"
#include "tests/instrument/core/ParameterRig.h"

namespace corvex {
namespace {

using testing::Route;

// Slot numbers as the program's calls take them: 24 for the sequencer, whose step gates sit at
// words 87..118, and 22 for the button, whose value sits at word 5.
constexpr int kSequencer = 24, kButton = 22, kButtonWord = 5;

// List positions as values: nine output destinations, two output sources, three trigger sources.
float destination(int entry) { return ParameterMapping::stepToValue(entry, 9); }
// Choices as step centres: outputSource(1) is 1.5 / 2 = 0.75, triggerSource(2) is 2.5 / 3,
// destination(6) is 6.5 / 9.
float outputSource(int entry) { return ParameterMapping::stepToValue(entry, 2); }
float triggerSource(int entry) { return ParameterMapping::stepToValue(entry, 3); }

// Non-finite values for the fault tests, which hand them straight to mappers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Listener keeping each (index, value) it is told, in order, so whole sequences can be compared.
class Recorder : public MapperManagerListener {
public:
    void valueChanged(int index, float value) override { heard.emplace_back(index, value); }
    std::vector<std::pair<int, float>> heard;
};

class SequencerRows : public ::testing::Test, protected testing::ParameterRig {
protected:
    void SetUp() override { build(); }

    // Rebuilds the rig, optionally with a listener, then delivers what building queued, so
    // posted() afterwards counts only what the test causes.
    void build(MapperManagerListener* listener = nullptr) {
        ParameterRig::build(listener);
        deliver();
    }
    // Routes of the part into one input, whatever their source and kind.
    int routesInto(int part, int slot, int port) const {
        const ConnectionManager& list = *program->connections(part);
        int n = 0;
        for (int i = 0; i < list.count(); ++i)
            if (list.record(i).destinationSlot() == slot && list.record(i).destinationPort() == port) ++n;
        return n;
    }
    int gateWord(int part, int step) const { return program->getParameterWord(part, kSequencer, 86 + step); }
    int buttonWord(int part) const { return program->getParameterWord(part, kButton, kButtonWord); }

    // Fills part 1's list with routes that no sequencer row uses.
    void fillConnectionList() {
        // Connects slot 1 port 0 into slot 8 with kinds 4..15 and ports 0..6 at amount 0, stopping
        // at kMaxConnections; none of these has the sequencer's source slot 24 or kinds 0..2 used
        // by the outputs.
        for (int kind = 4; kind < 16 && connectionCount(1) < kMaxConnections; ++kind)
            for (int port = 0; port < 7 && connectionCount(1) < kMaxConnections; ++port)
                program->connect(1, 1, 0, kind, 8, port, 0, 0);
        ASSERT_EQ(connectionCount(1), kMaxConnections);
        // Delivers, so the kernel's list is full as well before the test acts.
        deliver();
    }
};

// ---- Output routes ----

struct OutputCase {
    int output; // 1..3: rows 44 + n (amount), 582 + n (destination), 585 + n (source); kind n - 1
    // source is the list choice, 0 raw and 1 quantised; sourcePort is the sequencer port that
    // choice gives.
    int source, sourcePort;
    int destinationEntry;
    Route route;
    int second;
    float cachedAmount;
    int amountWord; // the raw value scaled by the amount row; the quantised one always whole
};
// First case: output 1, raw source, destination 6 gives sequencer port 0, kind 0, into slot 5 port
// 1, carrying 0.25 * 16384 = 4096; the quantised cases carry 16384 whatever was cached.
constexpr OutputCase kOutputCases[] = {
    {1, 0, 0, 6, {24, 0, 0, 5, 1}, 65, 0.25f, 4096},
    {2, 1, 1, 1, {24, 1, 1, 2, 0}, 49, 0.25f, 16384},
    {3, 0, 0, 8, {24, 0, 2, 8, 2}, 1, 0.5f, 8192},
    {1, 1, 1, 4, {24, 1, 0, 3, 2}, 1, 0.75f, 16384},
    {2, 0, 0, 5, {24, 0, 1, 4, 1}, 65, 0.125f, 2048},
    {3, 0, 0, 7, {24, 0, 2, 5, 2}, 0, 0.5f, 8192},
};

// The amount is only cached, the source alone makes no route, and the destination then makes one
// route carrying the cached amount; after delivery the kernel holds it too, and a new destination
// moves that route with its amount instead of adding one.
TEST_F(SequencerRows, OutputSourceAndDestinationMakeOneRouteWithItsAmount) {
    for (const OutputCase& c : kOutputCases) {
        SCOPED_TRACE(::testing::Message() << "output " << c.output << " to entry " << c.destinationEntry);
        build();
        // Output n uses amount row 44 + n, destination row 582 + n and source row 585 + n; output
        // 1 is 45, 583 and 586.
        const int amountRow = 44 + c.output, destinationRow = 582 + c.output, sourceRow = 585 + c.output;
        const int before = connectionCount(1);
        table->setValue(amountRow, c.cachedAmount);
        table->setParameter(sourceRow, outputSource(c.source));
        EXPECT_EQ(connectionCount(1), before) << "no destination yet";
        table->setParameter(destinationRow, destination(c.destinationEntry));
        ASSERT_TRUE(has(1, c.route));
        EXPECT_EQ(second(1, c.route), c.second);
        EXPECT_EQ(amount(1, c.route), c.amountWord);
        EXPECT_EQ(connectionCount(1), before + 1);
        EXPECT_FLOAT_EQ(table->getParameter(destinationRow), destination(c.destinationEntry));
        EXPECT_FLOAT_EQ(table->getParameter(sourceRow), outputSource(c.source));
        // The amount row reads the route's word over 16384, so a quantised route reads 1.0.
        EXPECT_FLOAT_EQ(table->getParameter(amountRow), c.amountWord / 16384.0f);
        deliver();
        EXPECT_TRUE(kernelHas(1, c.route));
        EXPECT_EQ(kernelConnectionCount(1), connectionCount(1));

        // Another destination moves the one route and keeps what it carried.
        const Route lowPass2{24, c.sourcePort, c.output - 1, 5, 2};
        // Entry 7 (slot 5 port 2) unless the case already uses it, then entry 1 (slot 2 port 0),
        // so the move is a real change.
        table->setParameter(destinationRow, destination(c.destinationEntry == 7 ? 1 : 7));
        const Route moved = c.destinationEntry == 7 ? Route{24, c.sourcePort, c.output - 1, 2, 0} : lowPass2;
        EXPECT_FALSE(has(1, c.route));
        ASSERT_TRUE(has(1, moved));
        EXPECT_EQ(amount(1, moved), c.amountWord);
        EXPECT_EQ(connectionCount(1), before + 1);
        deliver();
        EXPECT_TRUE(kernelHas(1, moved));
        EXPECT_FALSE(kernelHas(1, c.route));
    }
}

// The raw route takes 0.3 * 16384 = 4915.2, so 4915; the quantised source replaces it with port 1
// at 16384, unchanged by a later 0.2, and back on the raw source the cached 0.2 gives 3276.8, so
// 3276, with one route added in all.
TEST_F(SequencerRows, QuantisedSourceGoesWholeWhateverTheAmountRowHolds) {
    const Route raw{24, 0, 0, 5, 1}, quantised{24, 1, 0, 5, 1};
    const int before = connectionCount(1);
    table->setValue(45, 0.3f);
    table->setParameter(583, destination(6));
    ASSERT_TRUE(has(1, raw));
    EXPECT_EQ(amount(1, raw), 4915);

    table->setParameter(586, outputSource(1));
    EXPECT_FALSE(has(1, raw));
    ASSERT_TRUE(has(1, quantised));
    EXPECT_EQ(amount(1, quantised), 16384);
    // The route keeps 16384, but the table caches 0.2 for the raw route to take up later.
    table->setParameter(45, 0.2f);
    EXPECT_EQ(amount(1, quantised), 16384);
    EXPECT_FLOAT_EQ(table->getParameter(45), 1.0f) << "read from the route";

    // Back to the raw value: the amount row's cached value applies again.
    table->setParameter(586, outputSource(0));
    ASSERT_TRUE(has(1, raw));
    EXPECT_EQ(amount(1, raw), 3276);
    EXPECT_EQ(connectionCount(1), before + 1);
}

// A program may arrive with a second route of the same output, earlier in list order: the amount pushed
// after a change must still land on the route that the change made.
TEST_F(SequencerRows, AmountLandsOnTheRouteJustMadeWhenAnOlderOneRemains) {
    const Route older{24, 0, 0, 2, 0}, made{24, 1, 0, 5, 1};
    table->setValue(45, 0.3f);
    table->setParameter(583, destination(6));
    // The older route carries 1000, so an amount landing on it by mistake would show.
    program->connect(1, older.sourceSlot, older.sourcePort, older.kind, older.destinationSlot,
                     older.destinationPort, 1000, 49);
    table->setParameter(586, outputSource(1));
    ASSERT_TRUE(has(1, made));
    EXPECT_EQ(amount(1, made), 16384);
    EXPECT_EQ(amount(1, older), 1000);
}

// Destination none removes the route without adding another; the amount mapper then reports
// kUseCachedValue, so row 46 reads its cached 0.6, and after delivery the kernel has lost the
// route too.
TEST_F(SequencerRows, OutputDestinationNoneRemovesTheRouteAndAddsNone) {
    const Route route{24, 0, 1, 8, 2};
    const int before = connectionCount(1);
    table->setValue(46, 0.6f);
    table->setParameter(584, destination(8));
    ASSERT_TRUE(has(1, route));
    deliver();
    table->setParameter(584, destination(0));
    EXPECT_FALSE(has(1, route));
    EXPECT_EQ(connectionCount(1), before);
    EXPECT_EQ(table->mapper(46)->getValue(46), ParameterMapper::kUseCachedValue);
    EXPECT_FLOAT_EQ(table->getParameter(46), 0.6f) << "the cached amount stands";
    EXPECT_FLOAT_EQ(table->getParameter(584), destination(0));
    deliver();
    EXPECT_EQ(kernelConnectionCount(1), before);
    EXPECT_FALSE(kernelHas(1, route));
}

TEST_F(SequencerRows, OutputAmountWithoutARouteSendsNothing) {
    const int before = connectionCount(1);
    // Rows 45..47 and the Lower amounts 137 and 139 (92 higher) post nothing while no route
    // carries them.
    for (int row : {45, 46, 47, 137, 139}) {
        table->setParameter(row, 0.7f);
        EXPECT_EQ(posted(), 0) << row;
    }
    // A source chosen without a destination makes no route either.
    table->setParameter(587, outputSource(1));
    table->setParameter(46, 0.4f);
    EXPECT_EQ(posted(), 0);
    EXPECT_EQ(connectionCount(1), before);
}

// Three outputs to destination 6 give three routes into slot 5 port 1 told apart by kind 0, 1 and
// 2, carrying 4096, 8192 and 12288; clearing output 2 removes only kind 1.
TEST_F(SequencerRows, ThreeOutputsKeepThreeRoutesIntoOneInput) {
    const int before = routesInto(1, 5, 1);
    for (int output = 1; output <= 3; ++output) {
        table->setValue(44 + output, 0.25f * output);
        table->setParameter(582 + output, destination(6));
    }
    EXPECT_EQ(routesInto(1, 5, 1), before + 3);
    for (int output = 1; output <= 3; ++output) EXPECT_EQ(amount(1, {24, 0, output - 1, 5, 1}), 4096 * output);
    table->setParameter(584, destination(0));
    EXPECT_FALSE(has(1, {24, 0, 1, 5, 1}));
    EXPECT_TRUE(has(1, {24, 0, 0, 5, 1}));
    EXPECT_TRUE(has(1, {24, 0, 2, 5, 1}));
}

// ---- Step triggers ----

TEST_F(SequencerRows, TriggerModeGatesEveryStepOrNone) {
    Recorder recorder;
    // Built with the recorder so re-read signals are heard; fresh, every gate word is 0 and each
    // step row (482 for step 1 to 513 for step 32) reports kUseCachedValue.
    build(&recorder);
    for (int step = 1; step <= 32; ++step) {
        EXPECT_EQ(gateWord(1, step), 0) << step;
        EXPECT_EQ(table->mapper(481 + step)->getValue(481 + step), ParameterMapper::kUseCachedValue) << step;
    }
    recorder.heard.clear();

    // Mode 1.0 posts one word per step, sets each gate to 1, makes each step read 0.25, the first
    // of two choices, and sends -1.0 for steps 1..32 in order; part 2 is not touched.
    table->setParameter(589, 1.0f);
    EXPECT_EQ(posted(), 32) << "one word per step";
    std::vector<std::pair<int, float>> expected;
    for (int step = 1; step <= 32; ++step) {
        EXPECT_EQ(gateWord(1, step), 1) << step;
        EXPECT_FLOAT_EQ(table->getParameter(481 + step), 0.25f) << step;
        expected.emplace_back(481 + step, -1.0f);
    }
    EXPECT_EQ(recorder.heard, expected) << "every step row is told to read again, in order";
    EXPECT_EQ(gateWord(2, 1), 0) << "the other layer keeps its gates";

    deliver();
    recorder.heard.clear();
    // Mode 0.2 clears all 32 gates with one message each and asks no row to re-read.
    table->setParameter(589, 0.2f);
    EXPECT_EQ(posted(), 32);
    for (int step = 1; step <= 32; ++step) {
        EXPECT_EQ(gateWord(1, step), 0) << step;
        EXPECT_EQ(table->mapper(481 + step)->getValue(481 + step), ParameterMapper::kUseCachedValue) << step;
    }
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(SequencerRows, StepTriggersWriteTheirGateUnderEachMode) {
    struct Case {
        float mode, step;
        int word;
        float readBack; // -1: the cached value stands
    };
    // With mode 0 a step writes gate 0 and the cache answers reads. With the gating mode a step is
    // one of two choices: 0.49 * 2 = 0.98 truncates to 0, giving gate 1 and a read of 0.25, while
    // 0.5 and 1.0 give choice 1, gate 0 and a read of 0.75.
    constexpr Case kCases[] = {
        {0.0f, 1.0f, 0, -1.0f}, {0.0f, 0.0f, 0, -1.0f}, {1.0f, 1.0f, 0, 0.75f},
        {1.0f, 0.0f, 1, 0.25f}, {0.75f, 0.49f, 1, 0.25f}, {0.75f, 0.5f, 0, 0.75f},
    };
    for (const Case& c : kCases) {
        for (int step : {1, 17, 32}) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " step " << step << " at " << c.step);
            build();
            table->setParameter(589, c.mode);
            deliver();
            const int row = 481 + step;
            // Step 1 has no step below it, so it uses step 2 as the neighbour that must not move.
            const int neighbour = step == 1 ? 2 : step - 1;
            const int neighbourWord = gateWord(1, neighbour);
            table->setParameter(row, c.step);
            EXPECT_EQ(posted(), 1);
            EXPECT_EQ(gateWord(1, step), c.word);
            EXPECT_EQ(gateWord(1, neighbour), neighbourWord);
            EXPECT_EQ(table->mapper(row)->getValue(row), c.readBack);
            // Where the mapper reads -1 the cached value just set answers instead.
            EXPECT_FLOAT_EQ(table->getParameter(row), c.readBack < 0.0f ? c.step : c.readBack);
        }
    }
}

// ---- What starts the sequencer ----

TEST_F(SequencerRows, TriggerSourceIsTheOneRouteIntoTheSequencer) {
    struct Case {
        int source;
        Route route;
    };
    // Choice 0 routes the button (slot 22), 1 slot 20 and 2 the transport (slot 32) into sequencer
    // input 0 at 16384; the order ends on what the initial program uses.
    constexpr Case kCases[] = {{0, {22, 0, 0, 24, 0}}, {2, {32, 0, 0, 24, 0}}, {1, {20, 0, 0, 24, 0}}};
    ASSERT_TRUE(has(1, {20, 0, 0, 24, 0})) << "the initial program starts the sequencer on the first key";
    ASSERT_EQ(routesInto(1, 24, 0), 1);
    const int before = connectionCount(1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.source);
        table->setParameter(578, triggerSource(c.source));
        ASSERT_TRUE(has(1, c.route));
        EXPECT_EQ(amount(1, c.route), 16384);
        EXPECT_EQ(second(1, c.route), 0);
        // Each choice replaces the one route into input 0, so the list length never changes.
        EXPECT_EQ(routesInto(1, 24, 0), 1);
        EXPECT_EQ(connectionCount(1), before);
        EXPECT_FLOAT_EQ(table->getParameter(578), triggerSource(c.source));
        // The kernel takes the route too, the transport's kernel-wide source included.
        deliver();
        EXPECT_TRUE(kernelHas(1, c.route));
        EXPECT_EQ(kernelConnectionCount(1), before);
    }
}

TEST_F(SequencerRows, LeavingTheManualButtonReleasesIt) {
    struct Case {
        const char* name;
        int from, to;
        bool released;
    };
    // Only leaving the button (choice 0) sets its word back to 0, and that ParameterSet is the
    // first message queued, ahead of the route change; choosing the button again keeps the pressed
    // word.
    constexpr Case kCases[] = {
        {"button to transport", 0, 2, true}, {"button to first key", 0, 1, true},
        {"first key to transport", 1, 2, false}, {"transport to button", 2, 0, false},
        {"button to button", 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        build();
        table->setParameter(578, triggerSource(c.from));
        // Pressing is taken under any source, so each case starts from 16384.
        table->setParameter(221, 1.0f);
        ASSERT_EQ(buttonWord(1), 16384);
        deliver();
        table->setParameter(578, triggerSource(c.to));
        EXPECT_EQ(buttonWord(1), c.released ? 0 : 16384);
        if (c.released) {
            ASSERT_GE(posted(), 1);
            EXPECT_EQ(kernel->pendingMessage(0).messageClass, KernelMessage::ParameterSet)
                << "the button lets go before the route moves";
        }
    }
}

TEST_F(SequencerRows, ButtonRoutedByALoadedProgramIsReleasedToo) {
    // A program that arrived with the button driving the sequencer: the route says so, not the row.
    program->disconnect(1, 20, 0, 0, 24, 0);
    // The button route and pressed word go straight into the program while row 578 still holds
    // choice 1, so the release must be decided from the route.
    program->connect(1, 22, 0, 0, 24, 0, 16384, 0);
    program->setParameter(1, kButton, kButtonWord, 1.0f);
    table->setParameter(578, triggerSource(2));
    EXPECT_EQ(buttonWord(1), 0);
    EXPECT_TRUE(has(1, {32, 0, 0, 24, 0}));
}

// The button's state goes to the kernel only: a player pressing it has nothing to read on stderr.
TEST_F(SequencerRows, ManualButtonSetsItsValueSourceQuietly) {
    struct Case {
        int row, part;
        float value;
        int word;
    };
    // Word is value times 16384, truncated and clamped: 0.7 gives 11468.8, so 11468; 3.0 gives
    // 16384 and -2.0 gives 0. Row 232 is the Lower button and writes part 2.
    constexpr Case kCases[] = {
        {221, 1, 1.0f, 16384}, {221, 1, 0.0f, 0},     {221, 1, 0.7f, 11468}, {221, 1, 0.5f, 8192},
        {232, 2, 1.0f, 16384}, {221, 1, 3.0f, 16384}, {221, 1, -2.0f, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.row << " at " << c.value);
        build();
        // Parts are 1 and 2, so 3 - part is the other layer, whose word must not move.
        const int otherLayer = buttonWord(3 - c.part);
        ::testing::internal::CaptureStderr();
        table->mapper(c.row)->setValue(c.row, c.value);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(buttonWord(c.part), c.word);
        EXPECT_EQ(buttonWord(3 - c.part), otherLayer);
        // The mapper has no value of its own, so the button row reads from the cache.
        EXPECT_EQ(table->mapper(c.row)->getValue(c.row), ParameterMapper::kUseCachedValue);
    }
    // Set again and again, as a morph does at each step: each value lands, and still nothing is said.
    build();
    const struct {
        float value;
        int word;
    } kSteps[] = {{0.0f, 0}, {0.2f, 3276}, {0.0f, 0}, {0.9f, 14745}, {1.0f, 16384}, {0.4f, 6553}};
    for (const auto& step : kSteps) {
        ::testing::internal::CaptureStderr();
        table->mapper(221)->setValue(221, step.value);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << step.value;
        EXPECT_EQ(buttonWord(1), step.word) << step.value;
    }
}

// ---- Names, texts, shared objects ----

TEST_F(SequencerRows, KeysLongNamesAndTexts) {
    struct Case {
        int row;
        const char* key;
        const char* longName;
    };
    // Lower rows sit 92 (amounts), 361 (destinations, sources, steps, modes) or 11 (button) above
    // their Upper rows, e.g. 946 = 585 + 361 and 232 = 221 + 11, with L for U in the key; step
    // keys pad one-digit numbers to two places.
    constexpr Case kCases[] = {
        {45, "USqOut1A", "Ouput 1 Amount"}, {47, "USqOut3A", "Ouput 3 Amount"}, {583, "USqOut1D", ""},
        {585, "USqOut3D", ""},              {586, "USqOut1S", ""},              {588, "USqOut3S", ""},
        {137, "LSqOut1A", "Ouput 1 Amount"}, {946, "LSqOut3D", ""},             {948, "LSqOut2S", ""},
        {578, "USqPlMS", "USqPlM"},         {939, "LSqPlMS", "LSqPlM"},         {482, "USeqTg 1", ""},
        {490, "USeqTg 9", ""},              {491, "USeqTg10", ""},              {513, "USeqTg32", ""},
        {589, "USeqTgMd", ""},              {843, "LSeqTg 1", ""},              {874, "LSeqTg32", ""},
        {950, "LSeqTgMd", ""},              {221, "USeqTrBt", "Seq Trig Button"}, {232, "LSeqTrBt", "Seq Trig Button"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(table->getName(c.row), c.key) << c.row;
        EXPECT_EQ(table->getLongName(c.row), c.longName) << c.row;
        EXPECT_TRUE(table->isDiscrete(c.row)) << c.row;
    }
    struct Text {
        int row;
        float value;
        const char* text;
    };
    // Each text is the cached value with three decimals.
    for (const Text t : {Text{45, 0.5f, "0.500"}, Text{583, 0.25f, "0.250"}, Text{578, 0.125f, "0.125"},
                         Text{482, 0.75f, "0.750"}, Text{221, 1.0f, "1.000"}}) {
        table->setValue(t.row, t.value);
        EXPECT_EQ(table->getText(t.row), t.text) << t.row;
    }
}

TEST_F(SequencerRows, OneObjectServesEachGroupOfRows) {
    struct Group {
        std::vector<int> rows;
    };
    // An output's amount, destination and source rows share one mapper, as do a layer's step rows
    // and mode row; each output and each layer has its own.
    const std::vector<Group> groups = {
        {{45, 583, 586}}, {{46, 584, 587}}, {{47, 585, 588}}, {{137, 944, 947}}, {{139, 946, 949}},
        {{482, 497, 513, 589}}, {{843, 874, 950}},
    };
    for (const Group& g : groups) {
        ASSERT_NE(table->mapper(g.rows[0]), nullptr) << g.rows[0];
        for (int row : g.rows) EXPECT_EQ(table->mapper(row), table->mapper(g.rows[0])) << row;
    }
    EXPECT_NE(table->mapper(45), table->mapper(46));
    EXPECT_NE(table->mapper(45), table->mapper(137)) << "each layer has its own outputs";
    EXPECT_NE(table->mapper(482), table->mapper(843));
    EXPECT_NE(table->mapper(578), table->mapper(939));
    EXPECT_NE(table->mapper(221), table->mapper(232));
}

// ---- The Lower layer ----

TEST_F(SequencerRows, LowerRowsActOnPartTwo) {
    // Part 1's area is copied first, to show afterwards that no Lower row wrote to it.
    const std::vector<uint16_t> part1(program->sectionImage(1), program->sectionImage(1) + kPartAreaWords);
    // Outputs: amount +92, destination and source +361.
    table->setValue(137, 0.5f);
    table->setParameter(944, destination(6));
    EXPECT_EQ(amount(2, {24, 0, 0, 5, 1}), 8192);
    table->setParameter(947, outputSource(1));
    EXPECT_EQ(amount(2, {24, 1, 0, 5, 1}), 16384);
    // Trigger mode and steps +361.
    table->setParameter(950, 1.0f);
    EXPECT_EQ(gateWord(2, 32), 1);
    // With the Lower mode on, step 1 at 1.0 clears its gate and reads 0.75 while step 2 keeps the
    // 0.25 the mode gave it.
    table->setParameter(843, 1.0f);
    EXPECT_EQ(gateWord(2, 1), 0);
    EXPECT_FLOAT_EQ(table->getParameter(843), 0.75f);
    EXPECT_FLOAT_EQ(table->getParameter(844), 0.25f);
    table->setParameter(843, 0.0f);
    EXPECT_EQ(gateWord(2, 1), 1) << "the Lower mode, not the Upper one, decides";
    // What starts the sequencer +361, the button +11.
    table->setParameter(939, triggerSource(0));
    EXPECT_TRUE(has(2, {22, 0, 0, 24, 0}));
    table->setParameter(232, 1.0f);
    EXPECT_EQ(buttonWord(2), 16384);
    // Leaving the button releases part 2's word and routes the transport into part 2's sequencer.
    table->setParameter(939, triggerSource(2));
    EXPECT_EQ(buttonWord(2), 0);
    EXPECT_TRUE(has(2, {32, 0, 0, 24, 0}));

    const std::vector<uint16_t> after(program->sectionImage(1), program->sectionImage(1) + kPartAreaWords);
    EXPECT_EQ(after, part1) << "part 1 untouched";
    deliver();
    EXPECT_EQ(kernelConnectionCount(2), connectionCount(2));
}

// ---- Faults ----

TEST_F(SequencerRows, ValuesOutsideTheRangeAreClampedAndNonFiniteOnesHarmless) {
    struct Case {
        int row;
        float value;
    };
    // Each mapper called directly, where the table's own guard does not stand in front of it.
    for (const Case c : {Case{583, 7.0f}, Case{586, 1e30f}, Case{45, -1e30f}, Case{45, kNaN}, Case{586, kNaN},
                         Case{583, -kInfinity}, Case{578, kInfinity}, Case{578, kNaN}, Case{578, -4.0f},
                         Case{589, kNaN}, Case{589, 1e30f}, Case{482, kInfinity}, Case{513, -kInfinity},
                         Case{500, kNaN}, Case{221, kNaN}, Case{221, kInfinity}, Case{221, -1e30f}}) {
        ::testing::internal::CaptureStderr();
        table->mapper(c.row)->setValue(c.row, c.value);
        ::testing::internal::GetCapturedStderr();
    }
    deliver();

    struct Effect {
        const char* name;
        int row;
        float value;
        std::function<bool()> holds;
    };
    // Destination 8 is slot 8 port 2; output 1, raw source.
    const Route toAmplifier{24, 0, 0, 8, 2};
    int intoAmplifier = 0;
    // The effects run in order on one build and depend on each other: the first makes the route
    // the amount checks read. Amounts saturate at 32767 and -32768 rather than 16384, a NaN amount
    // writes 0, and values outside a list clamp to its first or last entry.
    const std::vector<Effect> effects = {
        {"past the end is the last destination", 583, 7.0f, [&] { return has(1, toAmplifier); }},
        {"amounts saturate", 45, 1e30f, [&] { return amount(1, toAmplifier) == 32767; }},
        {"and on the other side", 45, -1e30f, [&] { return amount(1, toAmplifier) == -32768; }},
        {"not a number is no amount", 45, kNaN, [&] { return amount(1, toAmplifier) == 0; }},
        {"past the end is the quantised source", 586, 5.0f, [&] { return has(1, {24, 1, 0, 8, 2}); }},
        {"before the start is destination none", 583, -3.0f, [&] { return routesInto(1, 8, 2) == intoAmplifier; }},
        {"past the end is the transport", 578, 9.0f, [&] { return has(1, {32, 0, 0, 24, 0}); }},
        {"before the start is the button", 578, -9.0f, [&] { return has(1, {22, 0, 0, 24, 0}); }},
        {"past the end gates every step", 589, 4.0f, [&] { return gateWord(1, 32) == 1; }},
        {"a step past the end is on", 482, 3.0f, [&] { return gateWord(1, 1) == 0; }},
        {"a step before the start is off", 482, -3.0f, [&] { return gateWord(1, 1) == 1; }},
        {"a button past the end is pressed", 221, 1e30f, [&] { return buttonWord(1) == 16384; }},
        {"a button that is no number is released", 221, kNaN, [&] { return buttonWord(1) == 0; }},
    };
    build();
    // Routes into slot 8 port 2 before any effect, so "destination none" is checked against this
    // count.
    intoAmplifier = routesInto(1, 8, 2);
    table->setParameter(45, 0.5f);
    for (const Effect& e : effects) {
        ::testing::internal::CaptureStderr();
        // Finite values go through the table, which caches them as a player's would be; the others
        // straight to the mapper, where the table's guard does not stand in front of it.
        if (std::isfinite(e.value))
            table->setParameter(e.row, e.value);
        else
            table->mapper(e.row)->setValue(e.row, e.value);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(e.holds()) << e.name;
    }

    // Through the table, values that are no numbers never reach a mapper.
    deliver();
    for (int row : {45, 583, 586, 578, 589, 482, 221})
        for (float bad : {kNaN, kInfinity, -kInfinity}) table->setParameter(row, bad);
    EXPECT_EQ(posted(), 0);
}

TEST_F(SequencerRows, RouteRefusedForAFullListIsRefusedOnBothSides) {
    // The trigger route goes first, so that no route of these rows holds a place in the full list.
    program->disconnect(1, 20, 0, 0, 24, 0);
    fillConnectionList();
    table->setValue(45, 0.6f);
    table->setParameter(583, destination(6));
    table->setParameter(578, triggerSource(2));
    // With the list full, neither the output route nor the transport trigger is made in the
    // program or sent to the kernel.
    EXPECT_EQ(posted(), 0) << "nothing the kernel would have to refuse is sent";
    EXPECT_EQ(connectionCount(1), kMaxConnections);
    EXPECT_FALSE(has(1, {24, 0, 0, 5, 1}));
    EXPECT_FALSE(has(1, {32, 0, 0, 24, 0}));
    // Without a route the rows read their cached amount and choices.
    EXPECT_EQ(table->mapper(45)->getValue(45), ParameterMapper::kUseCachedValue);
    EXPECT_FLOAT_EQ(table->getParameter(45), 0.6f);
    EXPECT_FLOAT_EQ(table->getParameter(583), destination(6)) << "the cached choice stands";
    EXPECT_FLOAT_EQ(table->getParameter(578), triggerSource(2));
    EXPECT_EQ(kernelConnectionCount(1), kMaxConnections);
    EXPECT_FALSE(kernelHas(1, {32, 0, 0, 24, 0}));

    // A route that holds its place may still move: it gives its place up first.
    program->disconnect(1, 1, 0, 4, 8, 0);
    program->connect(1, 20, 0, 0, 24, 0, 16384, 0);
    ASSERT_EQ(connectionCount(1), kMaxConnections);
    deliver();
    // The button route takes over because the old trigger route leaves before the new one is
    // added; the kernel list stays full after delivery.
    table->setParameter(578, triggerSource(0));
    EXPECT_TRUE(has(1, {22, 0, 0, 24, 0}));
    EXPECT_FALSE(has(1, {20, 0, 0, 24, 0}));
    deliver();
    EXPECT_TRUE(kernelHas(1, {22, 0, 0, 24, 0}));
    EXPECT_EQ(kernelConnectionCount(1), kMaxConnections);
}

} // namespace
} // namespace corvex
