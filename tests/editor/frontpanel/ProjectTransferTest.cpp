// Exporting a project to a file and importing it, every chooser, dialog and alert scripted: what the file
// holds, what Cancel and failures leave, and what an import of a damaged or hostile file may touch.
#include <gtest/gtest.h>

#include "editor/frontpanel/CorvanExportPanel.h"
#include "editor/frontpanel/ProjectImportRun.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "presets/PresetPayload.h"
#include "presets/ProjectFile.h"
#include "presets/ProjectSection.h"
#include "tests/editor/LibraryTestSupport.h"
#include "tests/editor/ScriptedModalCalls.h"
#include "tests/editor/frontpanel/ProjectImportTestSupport.h"
#include "tests/presets/ProjectSectionsTestSupport.h"
#include "tests/support/FakeGui.h"
#include "tests/support/Snapshots.h"

namespace corvex {
namespace {

using projecttransfer::Outcome;
using testing::appendInt32;
using testing::appendText;
using testing::readBytes;
using testing::writeBytes;
using testing::zlibDeflate;
using testing::appendSection;
using testing::Bytes;
using testing::presetBytes;

// Chooses project in the export dialog (nothing when empty) and clicks button (none when null).
std::function<void(MVModalDialogPanel&)> exportDialogStep(const juce::String& project, const char* button) {
    // The button is held as a raw pointer, so it must point to text that lives as long as the step
    // does; the string literals passed in this file do.
    return [project, button](MVModalDialogPanel& panel) {
        // An empty project leaves the combo box as the dialog opened it, which is how the case of
        // OK with no project chosen is built.
        if (project.isNotEmpty())
            findNamed<juce::ComboBox>(panel, "Project")->setText(project, juce::dontSendNotification);
        // With a null button nothing is clicked; the cancel test uses this for a dialog that is
        // closed, and expects the export to end as cancelled.
        if (button != nullptr)
            click(panel, button);
    };
}

// Keeps the records' order, so a test compares the order in which a section was written and not
// only what it holds.
std::vector<juce::String> identifiersOf(const std::vector<ProjectRecord>& records) {
    std::vector<juce::String> ids;
    for (const ProjectRecord& record : records)
        ids.push_back(record.identifier);
    return ids;
}

// Every test starts from this library: two factory programs, four user programs under User/Live, a
// factory default patch and six patches, each with a Project attribute.
class ProjectTransferTest : public Library {
protected:
    ProjectTransferTest() {
        // A factory program's identifier is also its name; FP is the one the Live patches play
        // that an export must leave out.
        for (const char* id : {"Default", "FP"})
            program(juce::String("Factory/") + id + ".cvp", id, id);
        // User programs are named "Prog " plus the identifier, so PA is named "Prog PA".
        for (const char* id : {"PA", "PB", "PC", "PD"})
            program(juce::String("User/Live/") + id + ".cvp", id, std::string("Prog ") + id);
        patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
        // Three user patches of "Live" share PB; the factory ones stay behind in every export.
        const struct {
            // A row's fields go to patch() in this order: path, identifier, upper program, lower
            // program and mode; project becomes the patch's Project attribute.
            const char *path, *id, *upper, *lower, *mode, *project;
        } patches[] = {
            {"User/Live/la.cvm", "LA", "PA", "PB", "Split", "Live"}, {"User/Live/lb.cvm", "LB", "PC", "PB", "Whole", "Live"},
            {"User/Live/lf.cvm", "LF", "FP", "PB", "Dual", "Live"},  {"Factory/live.cvm", "FL", "FP", "FP", "Whole", "Live"},
            {"Factory/gala.cvm", "FG", "FP", "FP", "Whole", "Gala"}, {"User/other.cvm", "OA", "PA", "PD", "Whole", "Other"},
        };
        // This gives "Live" three user patches (LA, LB, LF) and one factory patch (FL), "Gala"
        // only a factory patch, and "Other" one user patch.
        for (const auto& p : patches)
            patch(p.path, p.id, std::string("Patch ") + p.id, p.upper, p.lower, p.mode, {{"Project", p.project}});
        start();
    }
    // Both answers are queued before exportProject is called, because the export asks for them
    // from inside that call and returns its outcome directly.
    Outcome exportTo(const juce::String& project, const juce::File& file) {
        calls.answerDialog(exportDialogStep(project, "OK"));
        calls.answerFileToSave(file);
        return projecttransfer::exportProject(calls, patches(), gui);
    }
    Outcome importFrom(std::optional<juce::File> file) { return testing::importFrom(calls, patches(), gui, file); }
    // Programs and patches are counted together, so an import that adds either kind shows up as a
    // change.
    size_t presetCount() { return programManager().getPresets().size() + patchManager().getPresets().size(); }
    // The tests take this list before and after an action, to show that an export, a cancel or a
    // failed import neither saves nor drops an unsaved edit.
    std::vector<juce::String> modifiedPresets() {
        std::vector<juce::String> modified;
        // Both managers are cast to their common base so that they can share one initializer list.
        for (MorvanePresetManager* manager :
             {static_cast<MorvanePresetManager*>(&programManager()), static_cast<MorvanePresetManager*>(&patchManager())})
            for (const auto& [id, preset] : manager->getPresets())
                if (preset->isModified())
                    modified.push_back(id);
        return modified;
    }
    // These are the uncompressed sections that an export of Live packs, taken through saveState;
    // the damaged-file test packs them and corrupts copies of them.
    Bytes liveSections() {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(patches().saveState(patches().getUserPresetNames("Project", "Live"), out));
        // The stream's buffer is copied out, because out goes away when the method returns.
        const auto* p = static_cast<const uint8_t*>(out.getData());
        return Bytes(p, p + out.getDataSize());
    }

    // calls records the dialogs, alerts and chooser start folders and answers them from the
    // script; gui holds the settings where the last folder is kept.
    ScriptedModalCalls calls;
    FakeGui gui;
    // A folder outside the library, used for export targets and import sources, so checks on the
    // library's files are not confused by them.
    testing::TempFolder elsewhere;
};

TEST_F(ProjectTransferTest, ExportWritesTheProjectsUserPatchesThenEachUserProgramTheyPlayOnce) {
    // typed is what the chooser returns and written is the file expected: the last extension, if
    // there is one, is replaced by .cve, so "my.other.set" becomes "my.other.cve". Gala has only a
    // factory patch, so its file holds two empty sections.
    const struct {
        const char* project;
        const char* typed;
        const char* written;
        std::vector<juce::String> patches, programs;
    } cases[] = {
        // PB is played by all three patches; FP and the factory patch FL stay behind.
        {"Live", "live", "live.cve", {"LA", "LB", "LF"}, {"PA", "PB", "PC"}},
        {"Live", "set.txt", "set.cve", {"LA", "LB", "LF"}, {"PA", "PB", "PC"}},
        {"Other", "my.other.set", "my.other.cve", {"OA"}, {"PA", "PD"}},
        {"Gala", "gala.cve", "gala.cve", {}, {}},
    };
    for (const auto& c : cases) {
        // Each case writes into a folder of its own, so the count of one child file shows that no
        // second or temporary file was left beside the export.
        const juce::File folder = elsewhere.root().getChildFile(c.typed + juce::String("-dir"));
        folder.createDirectory();
        // Alerts are cleared each round, so index 0 is this export's alert.
        calls.alerts.clear();
        ASSERT_EQ(exportTo(c.project, folder.getChildFile(c.typed)), Outcome::kDone) << c.typed;
        EXPECT_TRUE(calls.dialogs.back().ended) << "OK ends the dialog";
        EXPECT_EQ(calls.dialogs.back().title, "Export Project");
        ASSERT_EQ(calls.alerts.size(), 1u);
        EXPECT_FALSE(calls.alerts[0].warning);
        EXPECT_EQ(calls.alerts[0].title, "Export Done");
        // The setting remembers the folder of the chosen file, not the file itself.
        EXPECT_EQ(gui.settings[projecttransfer::kFolderSetting], folder.getFullPathName());
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << c.typed;

        const Bytes file = readBytes(folder.getChildFile(c.written));
        ASSERT_GE(file.size(), 2u) << c.written;
        EXPECT_EQ(file[0], 0x78) << "a zlib stream";
        EXPECT_EQ(file[1], 0x9C) << "at zlib's default level";
        // The unpacked payload holds the patch section first and then the programs under
        // kUpperPrograms; isExhausted shows that nothing follows them.
        const std::optional<Bytes> plain = decompressPayload(file.data(), file.size());
        ASSERT_TRUE(plain.has_value());
        juce::MemoryInputStream in(plain->data(), plain->size(), false);
        const auto patchRecords = projectsection::read(in, MorvanePresetFilterManager::kPatches);
        const auto programRecords = projectsection::read(in, MorvanePresetFilterManager::kUpperPrograms);
        ASSERT_TRUE(patchRecords && programRecords) << c.written;
        EXPECT_TRUE(in.isExhausted());
        // For Live the order is LA, LB, LF and then PA, PB, PC: PB is written once although all
        // three patches play it, and the factory FP is not written.
        EXPECT_EQ(identifiersOf(*patchRecords), c.patches) << c.project;
        EXPECT_EQ(identifiersOf(*programRecords), c.programs) << c.project;
        // Each record is its preset's file byte for byte.
        for (const ProjectRecord& record : *programRecords) {
            // The file to compare with is the one the library reads the program from, so the
            // record must be the stored preset unchanged, not a fresh save of it.
            const Bytes onDisk = readBytes(findProgram(record.identifier)->getFile());
            EXPECT_EQ(Bytes(static_cast<const uint8_t*>(record.bytes.getData()),
                            static_cast<const uint8_t*>(record.bytes.getData()) + record.bytes.getSize()),
                      onDisk)
                << record.identifier;
        }
    }
    // Four exports later, no preset is flagged as modified.
    EXPECT_TRUE(modifiedPresets().empty());
}

TEST_F(ProjectTransferTest, CancelAtAnyStepWritesNothingChangesNothingAndShowsNothing) {
    const juce::File target = elsewhere.root().getChildFile("live.cve");
    const struct {
        const char* what;
        std::function<void(MVModalDialogPanel&)> dialog;
        bool chooserAsked;
    } cases[] = {
        {"Cancel in the dialog", exportDialogStep("Live", "Cancel"), false},
        {"the dialog closed", exportDialogStep("Live", nullptr), false},
        {"OK with no project chosen", exportDialogStep("", "OK"), false},
        {"Cancel in the chooser", exportDialogStep("Live", "OK"), true},
    };
    // LA is made current and renamed without saving, so an unsaved edit exists that each cancel
    // must leave exactly as it is.
    patches().setCurrentPreset(findPatch("LA"), true);
    findPatch("LA")->setName("Edited");
    const std::vector<juce::String> modified = modifiedPresets();
    const auto files = filesUnder(settings());
    for (const auto& c : cases) {
        calls.answerDialog(c.dialog);
        // The chooser answer is queued only where the dialog got OK with a project chosen; in the
        // other cases the chooser is never asked, and allAnswered would fail if an unused answer
        // were left.
        if (c.chooserAsked)
            calls.answerFileToSave(std::nullopt);
        EXPECT_EQ(projecttransfer::exportProject(calls, patches(), gui), Outcome::kCancelled) << c.what;
        EXPECT_TRUE(calls.allAnswered()) << c.what;
    }
    // Cancelling the import's chooser is checked together with the export cases.
    EXPECT_EQ(importFrom(std::nullopt), Outcome::kCancelled);

    EXPECT_TRUE(calls.alerts.empty());
    // The check is that the settings are empty, so no other setting was written either.
    EXPECT_TRUE(gui.settings.empty()) << "no folder is remembered before one is chosen";
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(filesUnder(settings()), files);
    EXPECT_EQ(modifiedPresets(), modified);
}

TEST_F(ProjectTransferTest, AFailedExportSaysSoAndLeavesNoFileBehind) {
    const juce::File regularFile = elsewhere.root().getChildFile("plain-file");
    regularFile.replaceWithText("not a folder");
    const juce::File folderNamedLikeTheFile = elsewhere.root().getChildFile("taken.cve");
    folderNamedLikeTheFile.createDirectory();
    const struct {
        const char* what;
        juce::File target;
        // before runs just ahead of its case. The last case deletes PC's file, so reading Live's
        // programs fails partway through; it comes last because the deletion stays.
        std::function<void()> before;
    } cases[] = {
        {"inside a regular file", regularFile.getChildFile("live.cve"), [] {}},
        {"over a folder", folderNamedLikeTheFile, [] {}},
        {"a program's file gone", elsewhere.root().getChildFile("live.cve"), [this] { bank("User/Live/PC.cvp").deleteFile(); }},
    };
    for (const auto& c : cases) {
        c.before();
        // The snapshot is taken after before(), so only what the export writes counts as a change.
        const auto outside = filesUnder(elsewhere.root());
        calls.alerts.clear();
        EXPECT_EQ(exportTo("Live", c.target), Outcome::kFailed) << c.what;
        ASSERT_EQ(calls.alerts.size(), 1u) << c.what;
        EXPECT_TRUE(calls.alerts[0].warning) << c.what;
        EXPECT_EQ(calls.alerts[0].title, "Export Failed") << c.what;
        EXPECT_EQ(filesUnder(elsewhere.root()), outside) << c.what << ": no file, whole or partial";
    }
    // The export neither removed nor replaced the folder that stood where its file would go.
    EXPECT_TRUE(folderNamedLikeTheFile.isDirectory());
}

TEST_F(ProjectTransferTest, TheLastFolderUsedStartsTheNextChooser) {
    const juce::File folder = elsewhere.root().getChildFile("projects");
    folder.createDirectory();
    // A name with no extension, so the export writes live.cve in that folder.
    ASSERT_EQ(exportTo("Live", folder.getChildFile("live")), Outcome::kDone);
    importFrom(std::nullopt);
    // The first start comes from the export's chooser and the second from the import's, so export
    // and import share the one folder setting.
    ASSERT_EQ(calls.chooserStarts.size(), 2u);
    EXPECT_EQ(calls.chooserStarts[0], juce::File()) << "no folder remembered yet";
    EXPECT_EQ(calls.chooserStarts[1], folder);

    // A preferences file edited by hand may hold anything.
    gui.settings[projecttransfer::kFolderSetting] = "relative/path";
    // A relative path is not used; the chooser starts from juce::File(), as it does when no folder
    // has been remembered.
    importFrom(std::nullopt);
    EXPECT_EQ(calls.chooserStarts.back(), juce::File());
}

TEST_F(ProjectTransferTest, DamagedOrMisnamedProjectFilesImportNothingAndSaySo) {
    const Bytes sections = liveSections();
    const Bytes good = zlibDeflate(sections);
    // bytes is taken by value and the changed copy is returned, so sections and good stay whole
    // for the later cases.
    const auto changed = [](Bytes bytes, const std::function<void(Bytes&)>& change) {
        change(bytes);
        return bytes;
    };
    // Removing 9 bytes drops zlib's 4-byte Adler-32 trailer and 5 bytes of data before it;
    // flipping the last byte changes only that checksum. The bound case packs kMaxPayloadBytes + 1
    // zero bytes at level 1, so the file is small but unpacks past the limit. The named cases
    // carry the good bytes, so only the file name can make them fail.
    const struct {
        const char* what;
        const char* fileName;
        Bytes bytes;
    } cases[] = {
        {"sections not packed", "Tour.cve", sections},
        {"an empty file", "Tour.cve", {}},
        {"zlib cut short", "Tour.cve", Bytes(good.begin(), good.end() - 9)},
        {"zlib checksum wrong", "Tour.cve", changed(good, [](Bytes& b) { b.back() ^= 0xFF; })},
        {"text packed", "Tour.cve", zlibDeflate(Bytes{'h', 'e', 'l', 'l', 'o'})},
        {"sections cut inside the programs", "Tour.cve", zlibDeflate(Bytes(sections.begin(), sections.end() - 40))},
        {"wrong start marker", "Tour.cve", zlibDeflate(changed(sections, [](Bytes& b) { b[0] = 'X'; }))},
        {"programs where patches belong", "Tour.cve", zlibDeflate(changed(sections, [](Bytes& b) { b[10] = 1; }))},
        {"unpacks past the bound", "Tour.cve", zlibDeflate(Bytes(kMaxPayloadBytes + 1, 0), 1)},
        {"a hidden name", ".Tour.cve", good},
        {"a name of dots", "..cve", good},
        {"a blank name", "  .cve", good},
        {"a separator in the name", "a\\b.cve", good},
        {"a control character in the name", "Tour\n.cve", good},
    };
    const auto files = filesUnder(settings());
    const size_t count = presetCount();
    for (const auto& c : cases) {
        const juce::File file = elsewhere.root().getChildFile(c.fileName);
        // Each case's file is deleted after its run, so no case meets another case's file.
        writeBytes(file, c.bytes);
        calls.alerts.clear();
        EXPECT_EQ(importFrom(file), Outcome::kFailed) << c.what;
        ASSERT_EQ(calls.alerts.size(), 1u) << c.what;
        EXPECT_TRUE(calls.alerts[0].warning) << c.what;
        EXPECT_EQ(calls.alerts[0].title, "Import Failed") << c.what;
        // An unchanged count shows that nothing was added before the failure was found.
        EXPECT_EQ(presetCount(), count) << c.what;
        EXPECT_EQ(filesUnder(settings()), files) << c.what;
        file.deleteFile();
    }
    // Not a file to read at all.
    for (const juce::File& file : {elsewhere.root().getChildFile("missing.cve"), elsewhere.root()}) {
        calls.alerts.clear();
        EXPECT_EQ(importFrom(file), Outcome::kFailed) << file.getFullPathName();
        ASSERT_EQ(calls.alerts.size(), 1u);
        EXPECT_EQ(calls.alerts[0].title, "Import Failed");
    }
    EXPECT_EQ(filesUnder(settings()), files);
    EXPECT_TRUE(modifiedPresets().empty());
}

TEST_F(ProjectTransferTest, IdentifiersThatNameOtherPlacesStayInsideTheProjectFolderAndStayLinked) {
    // The empty string is included, so an empty identifier is covered too.
    const std::string hostile[] = {"../../../escape", "sub/dir", ".hidden", ""};
    std::vector<std::pair<std::string, Bytes>> programRecords;
    std::vector<std::pair<std::string, Bytes>> patchRecords;
    for (const std::string& id : hostile) {
        // Each program carries "sound " plus its identifier and each patch "multi " plus it, with
        // both halves set to the same program, so what plays can be traced back; patch identifiers
        // get a leading "P", so the empty one becomes "P".
        programRecords.push_back({id, presetBytes("CorvanProgram", "x", {}, "sound " + id)});
        patchRecords.push_back(
            {"P" + id, presetBytes("CorvanMulti", "y", {{"Program1", id}, {"Program2", id}, {"Mode", "Split"}},
                                   "multi " + id)});
    }
    // The sections are built by hand, so the identifiers reach the import exactly as given.
    Bytes sections;
    appendSection(sections, MorvanePresetFilterManager::kPatches, patchRecords);
    appendSection(sections, MorvanePresetFilterManager::kUpperPrograms, programRecords);
    const juce::File file = elsewhere.root().getChildFile("Tour.cve");
    writeBytes(file, zlibDeflate(sections));
    // The snapshot covers the whole temporary root, wider than the settings, so a file written
    // outside the library would show too.
    const auto before = filesUnder(temp.root());

    ASSERT_EQ(importFrom(file), Outcome::kDone);
    ASSERT_EQ(calls.alerts.size(), 1u);
    EXPECT_EQ(calls.alerts[0].title, "Import Done");
    // Every new file lies in the project's folder of the User bank, and nothing else changed.
    auto after = filesUnder(temp.root());
    // The trailing "/" keeps a sibling folder such as User/Tour_2 from counting as part of the
    // project folder.
    const juce::String projectFolder = bank("User/Tour").getRelativePathFrom(temp.root()) + "/";
    for (auto it = after.begin(); it != after.end();)
        it = it->first.startsWith(projectFolder) && before.count(it->first) == 0 ? after.erase(it) : std::next(it);
    EXPECT_EQ(after, before);

    // Each patch plays the programs that travelled with it, under whatever identifier they got.
    std::set<juce::String> imported;
    patchManager().findPresetsWithAttribute("Project", "Tour", imported);
    ASSERT_EQ(imported.size(), std::size(hostile));
    for (const juce::String& id : imported) {
        log.clear();
        patches().setCurrentPreset(findPatch(id), true);
        ASSERT_EQ(log.size(), 3u) << id;
        // log[2] names the patch payload; with the prefix cut off, what remains is the identifier
        // the record travelled with. For the patch from "sub/dir", "Multi:multi sub/dir" gives
        // "sub/dir", and both halves must play "sound sub/dir".
        const std::string travelled = log[2].substr(std::string("Multi:multi ").size());
        EXPECT_EQ(log[0], "Lower:sound " + travelled) << id;
        EXPECT_EQ(log[1], "Upper:sound " + travelled) << id;
    }
}

TEST(ProjectRoundTrip, AProjectMovesToAnotherLibraryUnderAFreeNameWithItsPatchesLinkedToItsOwnPrograms) {
    Library from;
    from.program("Factory/Default.cvp", "Default", "Default");
    from.patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
    from.program("Factory/fp.cvp", "FP", "Fact Prog");
    for (const char* id : {"PA", "PB"})
        from.program(juce::String("User/Live/") + id + ".cvp", id, id);
    from.patch("User/Live/la.cvm", "LA", "Live A", "PA", "PB", "Split", {{"Project", "Live"}});
    from.patch("User/Live/lf.cvm", "LF", "Live F", "FP", "PB", "Dual", {{"Project", "Live"}});
    from.start();

    // The second library already has a project "Live" and a program of its own named PB.
    Library to;
    // The target library also has a project "Live" and a program PB, so the import must pick a new
    // project name and a new identifier for the PB it brings.
    to.program("Factory/Default.cvp", "Default", "Default");
    to.patch("Factory/Default.cvm", "Default", "Default", "Default", "Default", "Whole");
    to.program("Factory/fp.cvp", "FP", "Fact Prog");
    to.writePreset("User/mine/PB.cvp", "CorvanProgram", "PB", "My PB", {}, "my own PB");
    to.patch("User/mine/m.cvm", "M", "Mine", "PB", "PB", "Split", {{"Project", "Live"}});
    to.start();

    ScriptedModalCalls calls;
    FakeGui gui;
    testing::TempFolder carried;
    calls.answerDialog(exportDialogStep("Live", "OK"));
    // Saved as "Live" with no extension, so the file read at the import is Live.cve.
    calls.answerFileToSave(carried.root().getChildFile("Live"));
    ASSERT_EQ(projecttransfer::exportProject(calls, from.patches(), gui), Outcome::kDone);
    const auto untouched = filesUnder(to.settings());
    ASSERT_EQ(testing::importFrom(calls, to.patches(), gui, carried.root().getChildFile("Live.cve")), Outcome::kDone);
    // The first alert belongs to the export and the second to the import, since calls is shared by
    // both.
    ASSERT_EQ(calls.alerts.size(), 2u);
    EXPECT_EQ(calls.alerts[1].title, "Import Done");

    // The library's own files are as they were; the project came in beside them.
    auto now = filesUnder(to.settings());
    for (const auto& [path, bytes] : untouched)
        EXPECT_EQ(now[path], bytes) << path;
    for (const auto& [path, bytes] : now) {
        if (untouched.count(path) == 0) {
            // "Live" is taken, so the project comes in under "Live_2".
            EXPECT_TRUE(path.startsWith("User/Live_2/")) << path;
        }
    }

    std::set<juce::String> imported;
    to.patchManager().findPresetsWithAttribute("Project", "Live_2", imported);
    EXPECT_EQ(imported, (std::set<juce::String>{"LA", "LF"}));
    const juce::String newPB = to.findPatch("LA")->getAttribute("Program2");
    EXPECT_NE(newPB, "PB") << "PB was taken, so the imported one has another identifier";
    // Both patches must point to the same new identifier, as they did to the one PB in the source
    // library.
    EXPECT_EQ(to.findPatch("LF")->getAttribute("Program2"), newPB);
    EXPECT_EQ(to.findPatch("LA")->getAttribute("Program1"), "PA");
    EXPECT_EQ(to.findPatch("LF")->getAttribute("Program1"), "FP") << "a factory program is named, not carried";
    EXPECT_EQ(to.findProgram("PB")->getName(), "My PB");

    // What the patches play, and that the links hold after the library is read from disk again.
    to.services.reset();
    to.start();
    to.patches().setCurrentPreset(to.findPatch("LA"), true);
    // LA's lower half plays the PB it brought along ("prog PB"), while the library's own patch M
    // still plays its own PB ("my own PB").
    EXPECT_EQ(to.log, (std::vector<std::string>{"Lower:prog PB", "Upper:prog PA", "Multi:multi LA"}));
    to.log.clear();
    to.patches().setCurrentPreset(to.findPatch("M"), true);
    EXPECT_EQ(to.log, (std::vector<std::string>{"Lower:my own PB", "Upper:my own PB", "Multi:multi M"}));
}

TEST_F(ProjectTransferTest, TheExportDialogListsTheProjectsAtItsRealSize) {
    CorvanExportPanel panel(&patches());
    // The panel is given its declared size, so the bounds check below matches what the dialog
    // shows.
    panel.setSize(CorvanExportPanel::kWidth, CorvanExportPanel::kHeight);
    juce::ComboBox* box = findNamed<juce::ComboBox>(panel, "Project");
    ASSERT_NE(box, nullptr);
    juce::StringArray items;
    for (int i = 0; i < box->getNumItems(); ++i)
        items.add(box->getItemText(i));
    // Each project is listed once and in alphabetical order, although Live's patches were added
    // first; Gala appears even though its only patch is a factory one.
    EXPECT_EQ(items, (juce::StringArray{"Gala", "Live", "Other"}));
    for (juce::Component* child : panel.getChildren())
        EXPECT_TRUE(panel.getLocalBounds().contains(child->getBounds())) << child->getName();
    // A project is chosen before the snapshot, so the stored image shows the box with a selection.
    box->setText("Live", juce::dontSendNotification);
    keepSnapshot(snapshotOf(panel), "editor-export-panel.png");
}

} // namespace
} // namespace corvex
