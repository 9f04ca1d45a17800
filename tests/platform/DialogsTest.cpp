/*
 * Exercises the free dialog functions, which hand each request to the currently installed provider
 * and fall back to a fixed answer when there is none. Scripted installs itself for its lifetime
 * and answers from queues, while QtDialogs is installed by hand and opens real widgets. Those
 * widget calls block in their own event loop, so each such test queues a zero timer first and
 * inspects and closes the dialog from inside that loop. The provider is shared global state, so a
 * test has to put it back before its own provider goes out of scope.
 */
#include "platform/Dialogs.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QDir>
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, WithoutProviderBoxesTakeTheSafeAnswer)
{
    // The fallback answers only show while no provider is installed, so this also fails if an
    // earlier test left one behind.
    ASSERT_EQ(Dialogs::CurrentProvider(), nullptr);
    EXPECT_EQ(Dialogs::MsgBox("Saved", Dialogs::Information), Dialogs::Ok);
    EXPECT_EQ(Dialogs::MsgBox("Delete?", Dialogs::YesNo | Dialogs::Question), Dialogs::No);
    EXPECT_FALSE(Dialogs::FileDialog({}).has_value());
}

TEST(Dialogs, ScriptedAnswersInOrderRecordsAndRestores)
{
    // Stays installed underneath the inner one, to show that providers nest and that only the
    // innermost is asked.
    Dialogs::Scripted outer;
    {
        Dialogs::Scripted boxes;
        // One answer for three boxes: the first call takes Yes, and with the queue empty the
        // second falls back to No and the third to Ok, as without a provider.
        boxes.answers = {Dialogs::Yes};
        boxes.files.push_back(Dialogs::FileChoice{"/data/Show.prj", "Show.prj"});
        // A queued nullopt is a cancel by script. The third request below finds the queue empty
        // and is cancelled too, so both ways to a cancel are covered.
        boxes.files.push_back(std::nullopt);

        EXPECT_EQ(Dialogs::MsgBox("Overwrite?", Dialogs::YesNo, "Save"), Dialogs::Yes);
        EXPECT_EQ(Dialogs::MsgBox("Again?", Dialogs::YesNo), Dialogs::No);
        EXPECT_EQ(Dialogs::MsgBox("Done"), Dialogs::Ok);
        Dialogs::FileRequest request;
        request.filter = "file project (*.prj)|*.prj";
        const auto first = Dialogs::FileDialog(request);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->fileName, "Show.prj");
        EXPECT_FALSE(Dialogs::FileDialog(request).has_value());
        EXPECT_FALSE(Dialogs::FileDialog(request).has_value());

        // Boxes are recorded whether their answer came from the queue or from the fallback, in the
        // order shown.
        ASSERT_EQ(boxes.texts(), QStringList({"Overwrite?", "Again?", "Done"}));
        EXPECT_EQ(boxes.shown[0].title, "Save");
        EXPECT_EQ(boxes.shown[0].style, Dialogs::YesNo);
        EXPECT_EQ(boxes.fileRequests.size(), 3u);
        EXPECT_TRUE(outer.shown.empty());
    }
    // Leaving the block destroyed the inner provider, which must put back the one it replaced
    // rather than clear it.
    EXPECT_EQ(Dialogs::CurrentProvider(), &outer);
    Dialogs::MsgBox("After");
    EXPECT_EQ(outer.texts(), QStringList({"After"}));
}

// A short question leaves its box narrow: the box is still as wide as its title needs in a
// title bar, where a window system would cut it.
TEST(QtDialogs, ABoxLeavesItsTitleRoomBesideTheTitleBarButtons)
{
    const struct {
        const char* title;
        const char* text;
        bool custom;
    } cases[] = {{"Remove Device", "Are you sure?", false},
                 {"Store Program", "Are you sure ?", false},
                 {"Can't Connect", "Device mismatch", false},
                 {"Calibration", "Go?", true}};
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0, needed = 0;
        // Queued before the box opens, because the call below returns only once the box is closed.
        // The lambda runs in the box's event loop, where the box is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Both widths are taken while the box is on screen; after done() the call returns and
            // the box can no longer be measured.
            needed = WindowTitle::WidthFor(box->windowTitle());
            width = box->width();
            box->done(0);
        });
        if (c.custom)
            Dialogs::CustomMsgBox(c.text, c.title, "Yes", QString(), QString(), 0, 0);
        else
            Dialogs::MsgBox(c.text, Dialogs::YesNo | Dialogs::Question, c.title);
        EXPECT_GE(width, needed);
    }
    // The provider is a local object, so the global pointer to it is cleared before it is
    // destroyed.
    Dialogs::SetProvider(nullptr);
}

// A file dialog starts in its folder; one that is not there leaves the dialog where it opens and
// is never typed in as the file's name.
TEST(QtDialogs, AFileDialogStartsInItsFolderAndNeverTakesAMissingOneForTheFile)
{
    QTemporaryDir root;
    // Only "IR" is created. The second pass asks for "Missing" in the same root, which gives a
    // folder path that does not exist.
    ASSERT_TRUE(QDir(root.path()).mkdir("IR"));
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    for (const char* folder : {"IR", "Missing"}) {
        SCOPED_TRACE(folder);
        Dialogs::FileRequest request;
        request.save = true;
        request.initialFolder = root.filePath(QString::fromLatin1(folder));
        request.filter = "AEQ IR (*.Air)|*.air";
        QString directory;
        QStringList selected;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Read before reject(), since the dialog is out of reach once the call has returned.
            // Both sides of the later comparison go through absolutePath() so that they are
            // spelled alike.
            directory = QDir(dialog->directory()).absolutePath();
            selected = dialog->selectedFiles();
            dialog->reject();
        });
        EXPECT_FALSE(Dialogs::FileDialog(request).has_value());
        if (std::string(folder) == "IR")
            EXPECT_EQ(directory, QDir(request.initialFolder).absolutePath());
        else
            for (const QString& file : selected)
                EXPECT_FALSE(file.endsWith(QString::fromLatin1(folder))) << file.toStdString();
    }
    Dialogs::SetProvider(nullptr);
}

// A save dialog whose filter offers one kind of file adds its extension to a name typed without
// one, as both programs' save dialogs are asked (IR export, FIR, program, project, backup, log
// text); a name with its own extension, an open dialog and a filter of several kinds add nothing.
TEST(Dialogs, ASaveDialogOfOneKindAddsItsExtensionToANameWithoutOne)
{
    // Each row gives the name as typed and the name expected back. The added extension comes from
    // the pattern after the bar, so "(*.Air)|*.air" yields "roomA.air", and "room.v2" counts as
    // having an extension already.
    const struct {
        bool save;
        const char* filter;
        const char* typed;
        const char* answered;
    } cases[] = {
        {true, "AEQ IR (*.Air)|*.air", "roomA", "roomA.air"},
        {true, "AEQ IR (*.Air)|*.air", "room A.air", "room A.air"},
        {true, "AEQ IR (*.Air)|*.air", "room.AIR", "room.AIR"},
        {true, "AEQ IR (*.Air)|*.air", "room.v2", "room.v2"},
        {true, "FIR (*.Fcz)|*.fcz", "flat", "flat.fcz"},
        {true, "file program (*.hRN)|*.hrn", "Show 1", "Show 1.hrn"},
        {true, "file project (*.prj)|*.prj", "Rig", "Rig.prj"},
        {true, "file Bck (*.Bck)|*.bck", "amp", "amp.bck"},
        {true, "file log (*.Txt)|*.txt", "day", "day.txt"},
        {false, "AEQ IR (*.Air)|*.air", "roomA", "roomA"},
        {true, "Text|*.txt;*.csv", "notes", "notes"},
        {true, "Text|*.txt|All|*.*", "notes", "notes"},
        {true, "All (*.*)|*.*", "notes", "notes"},
    };
    Dialogs::Scripted boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.typed);
        // The scripted choice carries the typed name both as file name and at the end of the path,
        // and the two must come back extended alike.
        boxes.files.push_back(Dialogs::FileChoice{QStringLiteral("/data/") + c.typed, c.typed});
        Dialogs::FileRequest request;
        request.save = c.save;
        request.filter = c.filter;
        const auto choice = Dialogs::FileDialog(request);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->fileName.toStdString(), c.answered);
        EXPECT_EQ(choice->fullPath.toStdString(), std::string("/data/") + c.answered);
    }
}

// The widget dialog adds the extension itself, before it asks whether to replace the file: a
// typed "roomA" over an existing "roomA.air" is asked about, and answered with that name.
TEST(QtDialogs, ATypedNameGetsTheExtensionBeforeTheReplaceQuestion)
{
    QTemporaryDir root;
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    Dialogs::FileRequest request;
    request.save = true;
    request.initialFolder = root.path();
    request.filter = "AEQ IR (*.Air)|*.air";
    // The order matters because both passes share one folder: the first must find no roomA.air,
    // and the second creates it before the dialog opens.
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        if (existing) {
            QFile file(root.filePath("roomA.air"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QString asked;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("roomA");
            // accept() may itself block in the replace question, so the click on Yes has to be
            // queued before it is called. If no question comes up the cast gives null and nothing
            // is recorded or clicked.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = box->text();
                    box->button(QMessageBox::Yes)->click();
                }
            });
            // QFileDialog makes accept() protected, so it is reached through the base class; being
            // virtual, the call still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();   // the dialog's Save button
        });
        const auto choice = Dialogs::FileDialog(request);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->fullPath, root.filePath("roomA.air"));
        EXPECT_EQ(choice->fileName, "roomA.air");
        // With no file in the way, asked stays empty and contains nothing; with one, the question
        // must name roomA.air and not the typed roomA.
        EXPECT_EQ(asked.contains("roomA.air"), existing) << asked.toStdString();
    }
    Dialogs::SetProvider(nullptr);
}

// Each pattern is offered in lower and upper case, and the list in brackets is rebuilt from the
// patterns rather than kept from the description, so "(*.Bck)" turns into "(*.bck *.BCK)". The
// pattern *.* has no case to double, a bare pattern gets only the brackets, and an empty filter
// stays empty.
TEST(QtDialogs, FiltersBecomeCaseInsensitiveQtFilters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"file project (*.prj)|*.prj", "file project (*.prj *.PRJ)"},
        {"file Bck (*.Bck)|*.bck", "file Bck (*.bck *.BCK)"},
        {"Text|*.txt;*.csv|All|*.*", "Text (*.txt *.TXT *.csv *.CSV);;All (*.*)"},
        {"*.fcz", "(*.fcz *.FCZ)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::QtDialogs::ConvertFilter(c.in), QString(c.out)) << c.in;
}

} // namespace

TEST(Dialogs, ColourDialogIsAnsweredByTheProviderAndCancelledWithoutOne)
{
    // The current provider is set aside and put back, so the check without a provider leaves the
    // global state as it was found.
    Dialogs::Provider* before = Dialogs::CurrentProvider();
    Dialogs::SetProvider(nullptr);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt);
    Dialogs::SetProvider(before);
    Dialogs::Scripted boxes;
    // The first call takes the colour, the second the queued cancel, and the third finds the queue
    // empty.
    boxes.colours = {0x30C0FF, std::nullopt};
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), 0x30C0FFu);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt) << "an empty queue cancels";
}
