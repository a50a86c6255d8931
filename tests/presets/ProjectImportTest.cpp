// A project import in its three steps: stopped before any record or file, failing half-way, discarded or
// committed; what it posts; and an export that would hold a patch naming a program the file lacks.
#include <algorithm>

#include <gtest/gtest.h>

#include "FilterTestSupport.h"
#include "ProjectSectionsTestSupport.h"
#include "presets/ProjectFile.h"
#include "presets/ProjectImport.h"

namespace corvex::testing {
namespace {

using Result = ProjectImport::Result;

// Fixture for import tests. Every test starts after writeSmallLibrary and then start, in that
// order.
class ProjectImportTest : public FilterTest {
protected:
    ProjectImportTest() {
        writeSmallLibrary();
        start();
    }
    // Five patches J0..J4 playing three programs Q0..Q2 that travel with them.
    static Bytes tour() {
        // Patch n plays Q(n % 3) as upper and FP as lower. For example, J4 plays Q1.
        Records patches, programs;
        for (int p = 0; p < 3; ++p)
            programs.push_back(programRecord("Q" + std::to_string(p)));
        for (int n = 0; n < 5; ++n)
            patches.push_back(patchRecord("J" + std::to_string(n), "Q" + std::to_string(n % 3), "FP"));
        return projectSections(patches, programs);
    }
    // The bytes are built anew on each call. The stream is given false, so it reads them in place,
    // and they outlive import.run because run returns first.
    Result run(ProjectImport& import, const ProjectImport::Stop& stop = {},
               const ProjectImport::Progress& progress = {}) {
        const Bytes sections = tour();
        juce::MemoryInputStream in(sections.data(), sections.size(), false);
        return import.run(in, stop, progress);
    }
    // The total across the program and patch managers, used to compare the library before and
    // after.
    size_t presetCount() { return programManager().getPresets().size() + patchManager().getPresets().size(); }
    // Eight records: five patches and three programs.
    static constexpr int kRecords = 8;
};

TEST_F(ProjectImportTest, AStopBeforeAnyRecordOrFileAndADiscardLeaveTheLibraryAsItWas) {
    const auto files = filesUnder(folder.getSettingsFolder());
    const size_t count = presetCount();
    // The library counts as unchanged when the files under settings and the preset count match the
    // snapshot, and the Tour bank folder does not exist.
    const auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(filesUnder(folder.getSettingsFolder()), files) << what;
        EXPECT_EQ(presetCount(), count) << what;
        EXPECT_FALSE(bank("User/Tour").exists()) << what;
    };
    // Each record is checked, then written: a stop is asked before each of those steps.
    for (int at = 0; at < 2 * kRecords; ++at) {
        // A fresh import for every stop point, so no attempt sees another's state.
        const std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
        int asked = 0;
        // The callback returns true only on ask number at, counting from zero. With at = 3 it
        // answers false three times, then true. The post-increment leaves asked at at + 1.
        EXPECT_EQ(run(*import, [&] { return asked++ == at; }), Result::kStopped) << at;
        EXPECT_EQ(asked, at + 1);
        // A stopped import refuses to commit.
        EXPECT_FALSE(import->commit());
        unchanged("stopped at step " + std::to_string(at));
    }
    {
        const std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
        ASSERT_EQ(run(*import), Result::kImported);
        // After a full run the eight files are already in User/Tour. The discard that follows must
        // remove them.
        EXPECT_EQ(bank("User/Tour").getNumberOfChildFiles(juce::File::findFiles), kRecords);
        import->discard();
        unchanged("discarded");
    }
    {
        const std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
        // The import is destroyed at the end of this block without a commit or a discard.
        ASSERT_EQ(run(*import), Result::kImported);
    }
    unchanged("never committed");

    // Committed, the same run is the library's: its progress rose step by step to the whole.
    std::vector<double> shares;
    std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
    // One share is reported per check and per write, so 16 in all. They never fall, and the last
    // is 1.0.
    ASSERT_EQ(run(*import, {}, [&shares](double share) { shares.push_back(share); }), Result::kImported);
    ASSERT_EQ(shares.size(), static_cast<size_t>(2 * kRecords));
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);
    EXPECT_TRUE(import->commit());
    // The commit adds all eight records to the managers, and no program is missing.
    EXPECT_EQ(presetCount(), count + kRecords);
    EXPECT_TRUE(import->getMissingPrograms().empty());
    std::set<juce::String> imported;
    // The five patches are tagged with Project=Tour.
    patchManager().findPresetsWithAttribute("Project", "Tour", imported);
    EXPECT_EQ(imported.size(), 5u);
    import.reset();
    // Files from a committed import stay after the import object is destroyed.
    EXPECT_EQ(bank("User/Tour").getNumberOfChildFiles(juce::File::findFiles), kRecords) << "a commit is kept";
}

TEST_F(ProjectImportTest, AFileThatCannotBeWrittenHalfWayUndoesTheFilesBeforeIt) {
    const auto files = filesUnder(folder.getSettingsFolder());
    const size_t count = presetCount();
    const std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
    // Before the first patch is written, once the three programs are, a folder takes that patch's place.
    const juce::File blocked = bank("User/Tour/J0.cvm");
    int asked = 0;
    // The callback creates the folder as a side effect and returns true only if that creation
    // fails. The twelfth ask is the first write step for a patch: 8 checks, then 3 program writes,
    // then one more.
    EXPECT_EQ(run(*import, [&] { return ++asked == kRecords + 3 + 1 && !blocked.createDirectory().wasOk(); }),
              Result::kUnwritable);
    // The failure cause is kept, and a failed run cannot be committed.
    EXPECT_NE(import->getWriteFailure(), WriteFailure::none);
    EXPECT_FALSE(import->commit());
    EXPECT_EQ(presetCount(), count);
    // The blocking folder is removed before the comparison, so the file tree must match the
    // snapshot without the three program files written earlier.
    blocked.deleteFile();
    EXPECT_EQ(filesUnder(folder.getSettingsFolder()), files) << "the programs written before are gone";
}

TEST_F(ProjectImportTest, ACommitFindingAnIdentifierTakenMeanwhileImportsNothing) {
    const size_t count = presetCount();
    const std::unique_ptr<ProjectImport> import = ProjectImport::begin(patches(), "Tour");
    ASSERT_EQ(run(*import), Result::kImported);
    // Q1 was free when the worker took it; the library took it before the hand-over.
    program("User/late/Q1.cvp", "Q1", "Late Q1");
    programManager().addPreset(
        std::make_unique<MorvanePreset>(&programManager(), "CorvanProgram", bank("User/late/Q1.cvp")), true);
    // The snapshot is taken after the run, so it includes the files the run wrote under User/Tour.
    const auto files = filesUnder(folder.getSettingsFolder());

    EXPECT_FALSE(import->commit());
    // Only the late Q1 was added, and the library keeps that version.
    EXPECT_EQ(presetCount(), count + 1);
    EXPECT_EQ(findProgram("Q1")->getName(), "Late Q1");
    auto left = filesUnder(folder.getSettingsFolder());
    // Every User/Tour file present before the commit is gone after it.
    for (auto& [path, bytes] : files) {
        if (path.startsWith("User/Tour/")) {
            EXPECT_EQ(left.count(path), 0u) << path;
        }
    }
    EXPECT_FALSE(bank("User/Tour").exists());
}

TEST_F(ProjectImportTest, AnImportPostsAFewMessagesWhateverItsSize) {
    FilterRecorder patchList, upperList;
    patches().addListener(&patchList);
    upperPrograms().addListener(&upperList);
    Records patchRecords;
    for (int n = 0; n < 300; ++n)
        patchRecords.push_back(patchRecord("J" + std::to_string(n), "Q0", "FP"));
    // 300 patches and one program go through importProject in a single call.
    const Bytes sections = projectSections(patchRecords, {programRecord("Q0")});
    juce::MemoryInputStream in(sections.data(), sections.size(), false);
    ASSERT_TRUE(patches().importProject(in, "Tour"));
    EXPECT_EQ(patches().getNumPresets(), 302) << "a list read before the messages arrive";
    // The preset count is checked before posted messages are delivered. After delivery, each list
    // must have seen kImportDone, with at most six entries for patches and three for upper
    // programs, despite the 300 records.
    deliverPostedMessages();
    EXPECT_GE(patchList.count(MorvanePresetFilterManager::kImportDone), 1);
    EXPECT_LE(patchList.entries.size(), 6u);
    EXPECT_GE(upperList.count(MorvanePresetFilterManager::kImportDone), 1);
    EXPECT_LE(upperList.entries.size(), 3u);
    patches().removeListener(&patchList);
    upperPrograms().removeListener(&upperList);
}

TEST_F(ProjectImportTest, AnExportRefusesAPatchWhoseFileCannotBeReadOrNamesAProgramTheLibraryLacks) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* because;
    } cases[] = {
        {"its program deleted", [this] { programManager().deletePreset(findProgram("PA")); },
         "its patch \"Mine\" plays the program \"PA\", which is no longer in the library"},
        {"its header unreadable", [this] { writeBytes(bank("User/Mine/m.cvm"), {'n', 'o', 'p', 'e'}); },
         "the file of its patch \"Mine\" cannot be read"},
    };
    // Before anything is spoiled, the pack succeeds.
    ASSERT_TRUE(projectfile::pack(patches(), "Mine").has_value());
    // Spoils accumulate. The second case runs with PA still deleted, and the reason it expects is
    // the unreadable file.
    for (const auto& c : cases) {
        c.spoil();
        juce::String why;
        // Each refused pack must write its reason into why.
        EXPECT_FALSE(projectfile::pack(patches(), "Mine", &why).has_value()) << c.what;
        EXPECT_EQ(why, c.because) << c.what;
    }
}

} // namespace
} // namespace corvex::testing
