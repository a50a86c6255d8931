// The generic preset manager, through the program manager that adds nothing to it: the scan of the banks,
// posted announcements, unique names, used values, deletion, duplication and import.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ManagerTestSupport.h"
#include "tests/support/CallWithin.h"

namespace corvex {
namespace {

using namespace corvex::testing;

// Collects the key of each entry of getPresets() into an ordered set, so tests can compare a
// library's identifiers without depending on map order; a key can appear only once.
std::set<juce::String> identifiersOf(const MorvanePresetManager& manager) {
    std::set<juce::String> ids;
    for (const auto& entry : manager.getPresets())
        ids.insert(entry.first);
    return ids;
}

using ScanTest = ManagerTest;

// Only the exact lower-case ".cvp" extension counts: "upper.CVP", the ".cvm" patch and the ".txt"
// file are all expected to be left out, while depth of nesting does not matter.
TEST_F(ScanTest, TakesFilesOfItsExtensionFromEveryNestedFolderWithTheirBanks) {
    writeProgram("Factory/f.cvp", "F1", "Factory one");
    writeProgram("Factory/Demo/d.cvp", "D1", "Demo one");
    writeProgram("User/Live/Set/Deeper/u.cvp", "U1", "Deep user");
    writeProgram("User/upper.CVP", "CASE", "Other case");
    writePatch("User/p.cvm", "M1", "A patch");
    writeProgram("User/notes.txt", "TXT", "Text");

    // Building the manager performs the scan, so the library is complete as soon as the
    // constructor returns.
    CorvanProgramManager programs(folder);
    EXPECT_EQ(identifiersOf(programs), (std::set<juce::String>{"D1", "F1", "U1"}));
    // Expected bank attributes: "Fact_User" follows the top folder, and "Demo" is "True" only for
    // the program under "Factory/Demo".
    const struct {
        const char* id;
        const char* bank;
        const char* demo;
    } banks[] = {{"F1", "Factory", "False"}, {"D1", "Factory", "True"}, {"U1", "User", "False"}};
    for (const auto& row : banks) {
        const MorvanePreset* preset = programs.findPreset(row.id);
        ASSERT_NE(preset, nullptr) << row.id;
        EXPECT_EQ(preset->getAttribute("Fact_User"), row.bank) << row.id;
        EXPECT_EQ(preset->getAttribute("Demo"), row.demo) << row.id;
    }
    // The name comes from the header of the file four folders deep, not from its file name
    // "u.cvp".
    EXPECT_EQ(programs.findPreset("U1")->getName(), "Deep user");
}

// A save cut short leaves its hidden temporary behind; the next start removes those from before it and
// lists none, while one made since (another save under way) stays.
TEST_F(ScanTest, UnfinishedSavesFromBeforeTheStartAreRemovedAndNeverListed) {
    writeProgram("User/U_A.cvp", "U_A", "Kept preset");
    // One hour back, so these temporaries are clearly older than the manager about to be built.
    const juce::Time past = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    // Stale temporaries are hidden (leading dot) and end in ".tmp", with a ".cvp", ".cvp2" or
    // ".cvm" name inside; they sit in a nested folder and in the factory bank too, so removal must
    // reach every folder and both banks.
    const juce::File stale[] = {bank("User/.U_A.cvp.tmp"), bank("User/Deeper/.U_B.cvp2.tmp"),
                                bank("Factory/.U_C.cvm.tmp")};
    for (const juce::File& f : stale) {
        writePresetFile(f, "CorvanProgram", "STALE", "Cut short");
        ASSERT_TRUE(f.setLastModificationTime(past));
    }
    // Dated one minute in the future, so the file counts as made after the start even with coarse
    // file times.
    const juce::File recent = bank("User/.U_D.cvp.tmp");
    writePresetFile(recent, "CorvanProgram", "RECENT", "Under way");
    ASSERT_TRUE(recent.setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::minutes(1)));
    // Hidden and old and ending in ".tmp" but holding plain text with no preset name inside: it
    // must survive, so age and suffix alone must not decide removal.
    const juce::File notOurs = bank("User/.other.tmp");
    ASSERT_TRUE(notOurs.replaceWithText("someone else's"));
    ASSERT_TRUE(notOurs.setLastModificationTime(past));

    CorvanProgramManager programs(folder);
    // Only the kept preset is listed; no temporary, stale or recent, becomes a preset.
    EXPECT_EQ(identifiersOf(programs), (std::set<juce::String>{"U_A"}));
    for (const juce::File& f : stale)
        EXPECT_FALSE(f.exists()) << f.getFullPathName();
    EXPECT_TRUE(recent.exists());
    EXPECT_TRUE(notOurs.exists());
}

// Files are created in reverse so that directory order, if it were used, would tend to pick another winner.
TEST_F(ScanTest, OfFilesSharingAnIdentifierTheLastPathWinsAndTheOthersStayAlive) {
    // Indices run from 19 down to 0 and are padded to two digits, so path order matches numeric
    // order: "same_19" has the last path and must win although it was written first.
    for (int i = 19; i >= 0; --i) {
        const juce::String n = juce::String(i).paddedLeft('0', 2);
        writeProgram("User/same_" + n + ".cvp", "Same", ("copy " + n).toStdString());
    }
    // Both files have an empty identifier, which is shared like any other; by the same rule the
    // path under "b" comes after the one under "a" and wins.
    writeProgram("User/a/noid.cvp", "", "First without id");
    writeProgram("User/b/noid.cvp", "", "Second without id");

    CorvanProgramManager programs(folder);
    // Two entries: "Same" and the empty identifier; the losing copies are not listed.
    ASSERT_EQ(programs.getPresets().size(), 2u);
    EXPECT_EQ(programs.findPreset("Same")->getName(), "copy 19");
    EXPECT_EQ(programs.findPreset("")->getName(), "Second without id");
    // The identifier of the losers stays in use, so a new preset cannot take "Same" from them.
    EXPECT_TRUE(programs.isIdentifierInUse("Same"));
}

// A copy whose header kept the identifier of the file it came from, as an import that failed half-way left
// it: the file named after the identifier keeps it, whichever path comes first.
TEST_F(ScanTest, AFileNamedAfterItsIdentifierKeepsItAgainstACopy) {
    // For "PC" the original sorts first, since '/' sorts before '_' in "Live/" against "Live_2/";
    // for "PD" the original sorts last ("A/" before "B/"). Path order alone would pick the copy in
    // the first case, so the name rule must override it both ways.
    writeProgram("User/Live/PC.cvp", "PC", "Original");
    writeProgram("User/Live_2/U_1500000000000.cvp", "PC", "Later copy");
    writeProgram("User/A/U_1500000000001.cvp", "PD", "Earlier copy");
    writeProgram("User/B/PD.cvp", "PD", "Original");

    CorvanProgramManager programs(folder);
    EXPECT_EQ(programs.findPreset("PC")->getFile().getFullPathName(), bank("User/Live/PC.cvp").getFullPathName());
    EXPECT_EQ(programs.findPreset("PD")->getFile().getFullPathName(), bank("User/B/PD.cvp").getFullPathName());
    EXPECT_EQ(programs.getPresets().size(), 2u);
}

// What only looks like a preset is passed over: a FIFO would block the scan in open() for ever, a device
// would be read without end. A link to a regular file is a preset like any other.
TEST_F(ScanTest, TakesRegularFilesOnlyAndNeverWaitsOnAFifoOrADevice) {
    writeProgram("User/real.cvp", "R1", "Real");
    writeProgram("Factory/f.cvp", "F1", "Factory one");
    // A preset outside the banks, reached only through the symbolic link made below; it is
    // expected to be listed as "L1".
    const juce::File outside = temp.root().getChildFile("elsewhere.cvp");
    writePresetFile(outside, "CorvanProgram", "L1", "Linked");
    // Two FIFOs, one in a nested factory folder, and a link to an endless device; all three carry
    // the preset extension.
    const juce::File fifo = bank("User/fifo.cvp");
    ASSERT_TRUE(makeFifo(fifo));
    ASSERT_TRUE(makeFifo(bank("Factory/Deeper/other fifo.cvp")));
    ASSERT_TRUE(makeSymlink(bank("User/zero.cvp"), "/dev/zero"));
    ASSERT_TRUE(makeSymlink(bank("User/linked.cvp"), outside.getFullPathName().toRawUTF8()));

    // Everything the scan touches belongs to the call: a scan that never returns keeps it alive.
    struct Library {
        // The folder is declared before the manager, so it is built first and is ready when the
        // manager's constructor scans it.
        explicit Library(const juce::File& root) : folder(root, "Corvex2"), programs(folder) {}
        MorvaneFindFolder folder;
        CorvanProgramManager programs;
    };
    ::testing::internal::CaptureStderr();
    // callWithin returns a value that tests false when the call does not finish in time; the
    // shared pointer keeps the library alive in a scan thread that is still running.
    const auto library = callWithin(std::chrono::seconds(20), [root = temp.root()] {
        return std::make_shared<Library>(root);
    });
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // On timeout the FIFO readers are released so an open() stuck on either FIFO can return and
    // the scan thread can end before the test fails.
    if (!library) {
        releaseFifoReaders(fifo);
        releaseFifoReaders(bank("Factory/Deeper/other fifo.cvp"));
        FAIL() << "the scan did not finish within 20 s";
    }
    EXPECT_EQ(identifiersOf((*library)->programs), (std::set<juce::String>{"F1", "L1", "R1"}));
    EXPECT_EQ((*library)->programs.findPreset("L1")->getName(), "Linked");
    // The message about the skipped FIFO must name its full path.
    EXPECT_NE(messages.find(fifo.getFullPathName().toStdString()), std::string::npos) << messages;
}

using AnnouncementTest = ManagerTest;

// On an empty folder, asking for an unknown name returns a "Default" preset made on demand, marked
// as a demo.
TEST_F(AnnouncementTest, TheDefaultPresetIsAnnouncedLaterAsTwoChangesARenameAndAnAddition) {
    CorvanProgramManager programs(folder);
    RecordingListener listener;
    programs.addListener(&listener);
    // Added twice, yet the four expected announcements arrive once each, so a listener is held
    // only once.
    programs.addListener(&listener);

    MorvanePreset* preset = programs.getPresetByName("Nobody");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->getIdentifier(), "Default");
    EXPECT_EQ(preset->getName(), "Default");
    EXPECT_EQ(preset->getAttribute("Demo"), "True");
    EXPECT_TRUE(listener.ids.empty()) << "nothing is heard inside the call that made the change";

    deliverPostedMessages();
    // The codes follow the mapping shown in the next test: 2 changed, 1 renamed; 5 is the
    // addition, sent with no preset.
    EXPECT_EQ(listener.ids, (std::vector<int>{2, 2, 1, 5}));
    EXPECT_EQ(listener.presets, (std::vector<MorvanePreset*>{preset, preset, preset, nullptr}));
    EXPECT_TRUE(listener.valuesWereZero);

    listener.clear();
    // A second request returns the same object and posts nothing more.
    EXPECT_EQ(programs.getPresetByName("Nobody"), preset);
    EXPECT_EQ(programs.getFirstPreferredPreset(), preset);
    deliverPostedMessages();
    EXPECT_TRUE(listener.ids.empty());
}

TEST_F(AnnouncementTest, TheFirstPreferredSlotNamesThePresetOrFallsBackToTheDefault) {
    writeProgram("User/a.cvp", "A", "Alpha");
    // Slot list 0 is read by the program manager and list 1 by the patch manager; "Gone" names no
    // patch, so patches fall back to the "Default" patch made on demand.
    ASSERT_TRUE(MorvanePreferedPresetManager(0, folder).save(0, "A"));
    ASSERT_TRUE(MorvanePreferedPresetManager(1, folder).save(0, "Gone"));
    CorvanProgramManager programs(folder);
    CorvanMultiManager patches(folder, programs);
    EXPECT_EQ(programs.getFirstPreferredPreset(), programs.findPreset("A"));
    MorvanePreset* fallback = patches.getFirstPreferredPreset();
    EXPECT_EQ(fallback, patches.findPreset("Default"));
    EXPECT_NE(fallback, nullptr);
    EXPECT_EQ(programs.getPreferred().getName(0), "A");
}

TEST_F(AnnouncementTest, WhatAPresetReportsReachesTheListenersUnderItsId) {
    writeProgram("User/a.cvp", "A", "Alpha");
    CorvanProgramManager programs(folder);
    RecordingListener listener;
    programs.addListener(&listener);
    MorvanePreset* preset = programs.findPreset("A");
    programs.presetRenamed(preset);
    programs.presetChanged(preset);
    programs.presetReverted(preset);
    programs.presetSaved(preset);
    programs.presetLoaded(preset);
    deliverPostedMessages();
    // Codes by call: 1 renamed, 2 changed, 7 reverted, 8 saved, 9 loaded, each with the preset
    // itself.
    EXPECT_EQ(listener.ids, (std::vector<int>{1, 2, 7, 8, 9}));
    EXPECT_EQ(listener.presets, std::vector<MorvanePreset*>(5, preset));

    programs.removeListener(&listener);
    programs.presetSaved(preset);
    deliverPostedMessages();
    // After removal no more announcements arrive, so the count stays at five.
    EXPECT_EQ(listener.ids.size(), 5u);
}

// Removes its partner from the manager while the manager is calling its listeners.
struct RemovingListener : MorvanePresetManagerListener {
    MorvanePresetManager* manager = nullptr;
    MorvanePresetManagerListener* other = nullptr;
    int calls = 0;
    void presetManagerChanged(int, int, int, MorvanePreset*) override {
        ++calls;
        manager->removeListener(other);
    }
};

// Whichever is called first removes the other, which must then not be called at all.
TEST_F(AnnouncementTest, AListenerRemovedWhileListenersAreCalledIsSkipped) {
    CorvanProgramManager programs(folder);
    RemovingListener first, second;
    first.manager = second.manager = &programs;
    first.other = &second;
    second.other = &first;
    programs.addListener(&first);
    programs.addListener(&second);

    programs.postPresetMessage(MorvanePresetManager::kSaved, nullptr);
    deliverPostedMessages();
    // Exactly one of the two runs: the removed listener is skipped in the same dispatch.
    EXPECT_EQ(first.calls + second.calls, 1);
}

using UniqueNameTest = ManagerTest;

TEST_F(UniqueNameTest, NumbersContinueFromTheGivenNameAndOnlyNonZeroNumbersCount) {
    int n = 0;
    // n runs from 1 to 8, giving identifiers P1 to P8 and files "1.cvp" to "8.cvp".
    for (const char* name : {"Bass", "Bass_2", "Bass_8", "Bass_0", "Bass_x", "Pad", "Pad_4", "Lead_7"}) {
        ++n;
        writeProgram("User/" + juce::String(n) + ".cvp", "P" + std::to_string(n), name);
    }
    CorvanProgramManager programs(folder);

    const struct {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"Bass", "Bass_3"},     // Bass and Bass_2 taken
        {"Bass_7", "Bass_9"},   // counting goes on from 7: Bass, then Bass_8 taken
        {"Lead_3", "Lead"},     // the bare name is free, though Lead_7 exists
        {"Bass_0", "Bass_0_2"}, // no number: the whole name is the base
        {"Bass_x", "Bass_x_2"},
        {"Pad_3", "Pad_5"},
        {"bass", "bass"}, // names differ by case
        {"Organ", "Organ"},
        {"Bass_99999999999999999999", "Bass_99999999999999999999"}, // too long to be a counter
    };
    // The bare name is tried first, then numbers after the asked one: for "Pad_3", "Pad" is taken,
    // counting resumes at 4, "Pad_4" is taken, so "Pad_5" is returned.
    for (const auto& c : cases)
        EXPECT_EQ(programs.makeUniqueName(c.asked), c.expected) << c.asked;

    // Only P1 to P8 exist, so "P9" is free, while "P1" gets the "_2" suffix.
    EXPECT_EQ(programs.makeUniqueIdentifier("P9"), "P9");
    EXPECT_EQ(programs.makeUniqueIdentifier("P1"), "P1_2");
}

using AttributeValueTest = ManagerTest;

TEST_F(AttributeValueTest, UsedValuesIgnoreCaseByDefaultAndFollowChanges) {
    writeProgram("User/a.cvp", "A", "a", {{"Type", "Bass"}});
    writeProgram("User/b.cvp", "B", "b", {{"Type", "bass"}});
    writeProgram("User/c.cvp", "C", "c", {{"Type", "Bass"}, {"Characteristics", "Dark"}});
    writeProgram("User/d.cvp", "D", "d", {{"Characteristics", "Dark"}, {"Characteristics", "Soft"}});
    CorvanProgramManager programs(folder);

    juce::StringArray values;
    programs.getUsedAttributeValues("Type", values);
    // "Bass", "bass" and "Bass" fold into one value while case is ignored, the default.
    EXPECT_EQ(values, juce::StringArray("Bass"));
    programs.setSortValuesIgnoringCase(false);
    values.clear();
    programs.getUsedAttributeValues("Type", values);
    EXPECT_EQ(values, juce::StringArray("Bass", "bass"));

    std::set<juce::String> found;
    programs.findPresetsWithAttribute("Characteristics", "Dark", found);
    EXPECT_EQ(found, (std::set<juce::String>{"C", "D"}));
    // Adds a value to the multi-valued attribute, while the removal takes away only "Dark" from D,
    // leaving "Soft"; the lookup after follows both changes without a new scan.
    programs.findPreset("A")->setAttribute("Characteristics", "Dark", true);
    programs.findPreset("D")->removeAttribute("Characteristics", "Dark");
    found.clear();
    programs.findPresetsWithAttribute("Characteristics", "Dark", found);
    EXPECT_EQ(found, (std::set<juce::String>{"A", "C"}));

    juce::StringArray keys;
    programs.getIndexedKeys(keys);
    // Keys come sorted and include "Demo" and "Fact_User", which the scan adds to every preset.
    EXPECT_EQ(keys, juce::StringArray("Characteristics", "Demo", "Fact_User", "Type"));
}

using DeleteTest = ManagerTest;

TEST_F(DeleteTest, APresetWhoseFileIsMissingIsStillRemovedAndTheObjectOutlivesIt) {
    writeProgram("User/gone.cvp", "Gone", "Gone");
    writeProgram("User/kept.cvp", "Kept", "Kept");
    CorvanProgramManager programs(folder);
    RecordingListener listener;
    programs.addListener(&listener);
    MorvanePreset* gone = programs.findPreset("Gone");
    MorvanePreset* kept = programs.findPreset("Kept");
    ASSERT_TRUE(bank("User/gone.cvp").deleteFile());

    // The file is already gone, yet the deletion succeeds and the preset leaves the list.
    EXPECT_TRUE(programs.deletePreset(gone));
    EXPECT_EQ(programs.findPreset("Gone"), nullptr);
    EXPECT_EQ(gone->getName(), "Gone") << "retired, not freed";
    EXPECT_TRUE(programs.isIdentifierInUse("Gone")) << "patches may still name it";
    EXPECT_TRUE(programs.deletePreset(kept));
    EXPECT_FALSE(bank("User/kept.cvp").exists());
    // A preset no longer held cannot be deleted again, and a null one is refused.
    EXPECT_FALSE(programs.deletePreset(kept)) << "held no more";
    EXPECT_FALSE(programs.deletePreset(nullptr));

    deliverPostedMessages();
    // Each successful deletion posts code 6 with no preset; the two failed ones post nothing.
    EXPECT_EQ(listener.ids, (std::vector<int>{6, 6}));
    EXPECT_EQ(listener.presets, (std::vector<MorvanePreset*>{nullptr, nullptr}));
}

// Counts live instances through the shared counter, so the test can see when the manager frees
// them.
struct CountedPreset : MorvanePreset {
    CountedPreset(MorvanePresetManagerInterface* owner, const juce::File& file, int& alive)
        : MorvanePreset(owner, "CorvanProgram", file), alive(alive) {
        ++alive;
    }
    ~CountedPreset() override { --alive; }
    int& alive;
};

// Deleted and replaced presets may still be the current preset of a panel or sit in a posted message.
TEST_F(DeleteTest, DeletedAndReplacedPresetsLiveAsLongAsTheManagerAndNoLonger) {
    int alive = 0;
    {
        CorvanProgramManager programs(folder);
        const juce::File file = bank("User/x.cvp");
        // Both presets use the same file, so the second replaces the first in the list, yet both
        // stay alive.
        MorvanePreset* first = programs.addPreset(std::make_unique<CountedPreset>(&programs, file, alive), true);
        MorvanePreset* second = programs.addPreset(std::make_unique<CountedPreset>(&programs, file, alive), true);
        EXPECT_NE(first, second);
        EXPECT_EQ(programs.getPresets().size(), 1u);
        EXPECT_TRUE(programs.deletePreset(second));
        EXPECT_EQ(alive, 2);
        // A deleted preset added again is held once more, not owned twice.
        EXPECT_EQ(programs.addPreset(std::unique_ptr<MorvanePreset>(second), false), second);
        EXPECT_EQ(programs.getPresets().size(), 1u);
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST_F(DeleteTest, AFileThatCannotBeRemovedKeepsThePreset) {
    CorvanProgramManager programs(folder);
    const juce::File busy = bank("User/busy.cvp");
    // A folder stands at the preset's path, with a child inside, so removing it as a file fails.
    ASSERT_TRUE(busy.getChildFile("inside").create().wasOk());
    MorvanePreset* preset =
        programs.addPreset(std::make_unique<MorvanePreset>(&programs, "CorvanProgram", busy), false);

    EXPECT_FALSE(programs.deletePreset(preset));
    EXPECT_EQ(programs.findPreset(preset->getIdentifier()), preset);
}

} // namespace
} // namespace corvex
