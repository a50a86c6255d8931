// The editor's dialogs through the real modal loop: each kind is opened by its real caller through
// JuceModalCalls, must be usable by a person (on the desktop, mapped by the X server, in front of the main
// window, holding the keyboard focus, wholly on the screen), is answered by real X input, and leaves on disk
// what its answer means.
#include <gtest/gtest.h>

#include "editor/presets/CorvanMultiPanel.h"
#include "editor/presets/CorvanProgramPanel.h"
#include "editor/frontpanel/ProjectTransfer.h"
#include "tests/editor/RealDialogDriver.h"
#include "tests/editor/SaveDialogTestSupport.h"
#include "tests/support/FakeGui.h"

namespace corvex::testing {
namespace {

// The real dialogs; the file chooser and the alerts that may follow one are answered by the test, since only
// the dialogs are under test here.
class RealDialogCalls : public JuceModalCalls {
public:
    juce::File exportTo;
    juce::StringArray alerts;

    void showInfo(const juce::String& title, const juce::String&) override { alerts.add(title); }
    void showWarning(const juce::String& title, const juce::String&) override { alerts.add(title); }
    bool askOkCancel(const juce::String& title, const juce::String&) override {
        alerts.add(title);
        return false;
    }
    std::optional<juce::File> chooseFileToSave(const juce::String&, const juce::File&, const juce::String&) override {
        return exportTo;
    }
    std::optional<juce::File> chooseFileToOpen(const juce::String&, const juce::File&, const juce::String&) override {
        return std::nullopt;
    }
};

enum class Kind { patchSaveAs, programQuestion, patchDelete, programSaveAs, exportProject };

struct KindCase {
    const char* name;
    Kind kind;
    const char* title;
    // The text field that takes the keyboard focus; null: the dialog has none.
    const char* focusedField;
    // What OK writes in the settings folder (every other answer writes nothing).
    std::vector<std::string> writtenByOk;
};

class RealModalDialogTest : public SaveDialogTest {
protected:
    void SetUp() override {
        if (!xwindow::available()) GTEST_SKIP() << "no X server";
        // The program's window, where the dialogs open.
        mainWindow.setBounds(0, 0, 1014, 790);
        mainWindow.setVisible(true);
        waitForTheLogoToGo(mainWindow);
        calls.exportTo = exportFile.getFile();
    }

    void open(Kind kind) {
        switch (kind) {
        case Kind::patchSaveAs:
            patches().setCurrentPreset(findPatch("MINE"), false);
            deliverPostedMessages();
            patches().savePatchAs();
            break;
        case Kind::programQuestion:
            edit("MINE", false, "FLEAD");
            patches().savePatch();
            break;
        case Kind::patchDelete: {
            CorvanMultiPanel page(&gui, calls);
            page.setSize(516, 136);
            page.initialise(&patches());
            patches().setCurrentPreset(findPatch("MINE"), false);
            deliverPostedMessages();
            page.deleteSelected();
            break;
        }
        case Kind::programSaveAs: {
            CorvanProgramPanel page(&gui, calls);
            page.setSize(516, 136);
            page.initialise(&upperPrograms(), &patches());
            upperPrograms().setCurrentPreset(findProgram("FLEAD"), false);
            deliverPostedMessages();
            page.saveAs();
            break;
        }
        case Kind::exportProject: projecttransfer::exportProject(calls, patches(), gui); break;
        }
        deliverPostedMessages();
    }

    juce::DocumentWindow mainWindow{"Corvex2", juce::Colours::black, 0, true};
    RealDialogCalls calls;
    DialogPatchSavePrompt realPrompt{calls};
    FakeGui gui;
    juce::TemporaryFile exportFile{".cve"};
};

TEST_F(RealModalDialogTest, EveryDialogIsUsableAndEndsAsItsAnswerSays) {
    const KindCase kinds[] = {
        {"patch save as", Kind::patchSaveAs, "Save Patch As...", "Patch Name", {"+User"}},
        {"program question", Kind::programQuestion, "Upper \"Fat Lead\" cannot be saved.", "Name",
         {"+User", "User/mine.cvm"}},
        {"patch delete", Kind::patchDelete, "Delete Patch or Project", nullptr, {"-User/mine.cvm"}},
        {"program save as", Kind::programSaveAs, "Program Save As...", "Name", {"+User"}},
        {"export", Kind::exportProject, "Export Project", nullptr, {}},
    };
    // The export names its project in the dialog before it is answered.
    const auto chooseProject = [](juce::Component& panel) {
        if (auto* box = findNamed<juce::ComboBox>(panel, "Project")) box->setText("Live", juce::sendNotificationSync);
    };
    for (const KindCase& k : kinds)
        for (Answer answer : {Answer::ok, Answer::cancel, Answer::closeButton, Answer::escape}) {
            SCOPED_TRACE(juce::String(k.name) + ", " + nameOf(answer));
            temp.root().deleteRecursively();
            exportFile.getFile().deleteFile();
            makeLibrary();
            patches().setPrompt(&realPrompt);
            const auto before = files();

            DialogSeen seen;
            {
                RealDialogDriver driver(answer, &mainWindow,
                                        k.kind == Kind::exportProject ? chooseProject
                                                                      : std::function<void(juce::Component&)>());
                open(k.kind);
                seen = driver.seen();
            }

            ASSERT_TRUE(seen.appeared) << "no dialog ran a modal loop";
            EXPECT_EQ(seen.title, k.title);
            EXPECT_TRUE(seen.onDesktop) << "not on the desktop";
            EXPECT_TRUE(seen.viewable) << "not mapped by the X server";
            EXPECT_TRUE(seen.inFront) << "behind the main window";
            EXPECT_TRUE(seen.focused) << "without the keyboard focus (focus on " << seen.focusedName << ")";
            EXPECT_TRUE(seen.onScreen) << "partly off the screen";
            if (k.focusedField != nullptr) {
                EXPECT_EQ(seen.focusedName, k.focusedField);
            }
            EXPECT_TRUE(seen.endedByAnswer) << "the answer did not end the dialog (input sent: " << seen.answered << ")";
            EXPECT_EQ(seen.unexpected, 0);

            const bool ok = answer == Answer::ok;
            EXPECT_EQ(changedFiles(before, files()), ok ? k.writtenByOk : std::vector<std::string>{});
            if (k.kind == Kind::exportProject) {
                EXPECT_EQ(exportFile.getFile().existsAsFile(), ok);
            }
            services.reset();
        }
}

} // namespace
} // namespace corvex::testing
