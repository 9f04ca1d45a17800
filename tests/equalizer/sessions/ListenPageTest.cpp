// The LISTEN page's rules without the window: listing a session and choosing its auto-saved
// entry, the information and status of an entry against the channel, a failed read showing
// nothing, deleting sessions and entries; the name dialog's modes; and loading a stored
// correction back into the design page.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/sessions/LoadEdit.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/sessions/SessionToolBar.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/BlockCodec.h"
#include "support/TestPaths.h"
#include "platform/aeq/AeqEngine.h"

#include <QFile>

namespace {

namespace LP = ListenPage;
namespace S = ModAEQSession;
namespace TG = ModAEQTabGrid;

QString Lang(const char* key)
{
    return ModLanguage::LangText(QString::fromLatin1(key));
}

class ListenPageTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", {100, 200, 300}, {-3, -4, -5}, {10, 20, 30}));
        ModMain::AeqChannel = 2;   // an input: FIR and IIR, 12 bands
    }
    // Writes entry name of session with the given block content; the rest is the current design.
    void WriteEntry(const QString& session, const QString& name, AeqFile::BlockContent block,
                    const std::function<void(AeqFile::Settings&)>& edit = {})
    {
        QDir().mkpath(S::SessionsFolder() + "/" + session);
        AeqFile::Image image;
        ASSERT_TRUE(S::CurrentImage(image));
        image.encodedBlock = BlockCodec::Encode(AeqFile::BuildBlock(block));
        image.settings.main.CorrectionType = block.correctionType;
        if (edit)
            edit(image.settings);
        QFile file(S::EntryPath(session, name) + ".aeq");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AeqFile::Encode(image));
    }
    static AeqFile::BlockContent Block(int type, int taps, int bands)
    {
        AeqFile::BlockContent b;
        b.channel = 2;
        b.stamp = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
        b.correctionType = type;
        b.taps.assign(size_t(taps), 0.01);
        b.frequencies.assign(size_t(bands), 1000);
        b.gains.assign(size_t(bands), 30);
        b.qs.assign(size_t(bands), 10);
        return b;
    }
};

TEST_F(ListenPageTest, EnteringThePageChoosesTheAutoSavedEntryAndShowsItsInformation)
{
    WriteEntry("S", "Other", Block(1, 0, 3));
    WriteEntry("S", S::AutoSavedName, Block(2, 480, 5));
    S::LoadSessionList();
    LP::LoadSessionFiles();
    ASSERT_EQ(LP::Rows.size(), 2u);
    EXPECT_EQ(LP::Rows[0].name, S::AutoSavedName);
    EXPECT_TRUE(LP::Rows[0].selected);
    EXPECT_FALSE(LP::Rows[1].selected || LP::Rows[1].checked);
    EXPECT_EQ(LP::ChosenRow, 0);
    EXPECT_TRUE(LP::ListenSelection.shown);
    EXPECT_EQ(LP::PageFace.infos,
              (std::array<QString, 5>{"FIR + IIR", LP::PageFace.infos[1], "480", "5", "05/03/2024 09:07"}));
    EXPECT_FALSE(LP::PageFace.errorShown);
    EXPECT_TRUE(LP::PageFace.sessionButtonEnabled[4]);
    EXPECT_TRUE(LP::PageFace.sessionButtonEnabled[5]);
    EXPECT_EQ(LP::ListenFilesPresent, -1);
    // the listen traces: Target + PostEQ is their sum, the time span covers every time trace
    const auto& m = ListenTraceData.Magn;
    for (size_t i = 0; i < m[6].size(); ++i)
        EXPECT_DOUBLE_EQ(m[6][i], m[2][i] + m[5][i]);
    EXPECT_LT(ListenTimeSpan::Start, ListenTimeSpan::End);
}

TEST_F(ListenPageTest, EntriesTheChannelCannotTakeShowWhyAndCannotBeSentOrEdited)
{
    ModMain::AeqChannel = 9;   // output 2, crossover mode 0: IIR only, 8 bands
    ModMain::AeqParamImage[size_t(ParamBlock::Field(ParamField::OutputXoverMode).offset + 1)] = 0;
    LP::MaxBands = 8;
    WriteEntry("S", "Both", Block(2, 100, 3));
    WriteEntry("S", "Bands", Block(1, 0, 9));
    WriteEntry("S", "Fits", Block(1, 0, 8));
    S::LoadSessionList();
    LP::ReInitfileListen();
    const struct {
        int row;
        bool error;
        int red;   // the label shown in the mismatch colour, -1 none
    } cases[] = {{1, true, 0}, {0, true, 3}, {2, false, -1}};
    for (const auto& c : cases) {
        LP::RowChosen(c.row);
        EXPECT_EQ(LP::PageFace.errorShown, c.error) << c.row;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(LP::PageFace.infoColors[size_t(i)], i == c.red ? LP::MismatchColor : LP::NormalColor) << c.row << i;
        EXPECT_EQ(LP::PageFace.sessionButtonEnabled[4], !c.error) << c.row;
        EXPECT_EQ(LP::PageFace.sessionButtonEnabled[5], !c.error) << c.row;
        EXPECT_TRUE(LP::PageFace.sessionButtonEnabled[2] && LP::PageFace.sessionButtonEnabled[3]) << c.row;
    }
}

TEST_F(ListenPageTest, FailedEntryReadShowsNothingOfTheEntryBeforeAndCannotBeSent)
{
    WriteEntry("S", "Good", Block(2, 480, 5));
    WriteEntry("S", "Torn", Block(2, 100, 2));
    QFile torn(S::EntryPath("S", "Torn") + ".aeq");
    ASSERT_TRUE(torn.open(QIODevice::ReadWrite));
    torn.resize(torn.size() / 2);
    torn.close();
    S::LoadSessionList();
    LP::ReInitfileListen();
    LP::RowChosen(0);
    ASSERT_EQ(LP::PageFace.infos[2], "480");
    boxes.shown.clear();
    LP::RowChosen(1);
    EXPECT_EQ(boxes.texts(), QStringList{Lang("StrWrongFileFormat")});
    EXPECT_EQ(LP::PageFace.infos, (std::array<QString, 5>{"--", "--", "--", "--", "--"}));
    EXPECT_FALSE(LP::ListenSelection.shown);
    EXPECT_TRUE(LP::ListenSelection.entry.isEmpty());
    EXPECT_FALSE(StoredAeq::Valid);
    EXPECT_FALSE(LP::PageFace.sessionButtonEnabled[4]);
    EXPECT_EQ(StoredAeq::Taps, std::vector<int32_t>{0x200000});
}

TEST_F(ListenPageTest, DeletingSessionsAndEntriesEmptiesTheListAndMovesToTheFirstSession)
{
    WriteEntry("A", "One", Block(1, 0, 2));
    WriteEntry("B", "Two", Block(1, 0, 2));
    WriteEntry("B", "Three", Block(1, 0, 2));
    S::LoadSessionList();
    S::CurrentSession = 1;
    LP::ReInitfileListen();
    LP::RowChosen(0);
    ASSERT_EQ(LP::ListenSelection.entry, "Three");

    boxes.answers = {Dialogs::Yes};
    LP::SessionButton(2);
    EXPECT_FALSE(QFile::exists(S::EntryPath("B", "Three") + ".aeq"));
    ASSERT_EQ(LP::Rows.size(), 1u);
    EXPECT_EQ(LP::Rows[0].name, "Two");

    boxes.answers = {Dialogs::Yes};
    LP::SessionButton(0);
    EXPECT_FALSE(QFileInfo::exists(S::SessionsFolder() + "/B"));
    EXPECT_EQ(S::SessionNames, QStringList{"A"});
    EXPECT_EQ(S::CurrentSession, 0);
    EXPECT_EQ(LP::ListedSession, "A");
    ASSERT_EQ(LP::Rows.size(), 1u);
    EXPECT_EQ(LP::Rows[0].name, "One");
    EXPECT_EQ(LP::ChosenRow, -1);

    boxes.answers = {Dialogs::Yes};
    LP::SessionButton(0);
    EXPECT_TRUE(S::SessionNames.isEmpty());
    EXPECT_EQ(LP::PageFace.comboCaption, Lang("StrAddSession"));
    EXPECT_TRUE(LP::Rows.empty());
    EXPECT_EQ(LP::ListenFilesPresent, 0);
}

TEST_F(ListenPageTest, NameDialogModes)
{
    namespace D = AeqSaveDialog;
    QDir().mkpath(S::SessionsFolder() + "/Old");
    S::LoadSessionList();
    auto perform = [](int mode, QString name) { return D::Perform(mode, name); };

    // new session: an existing one says so and stays open
    EXPECT_TRUE(perform(D::NewSession, "  New  "));
    EXPECT_EQ(S::CurrentSessionName(), "New");
    boxes.shown.clear();
    EXPECT_FALSE(perform(D::NewSession, "Old"));
    EXPECT_EQ(boxes.shown.size(), 1u);

    // bad names never reach the disk
    for (const char* bad : {"", "   ", "..", "a/b", "x:y"}) {
        boxes.shown.clear();
        EXPECT_FALSE(perform(D::StoreCorrection, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(boxes.shown.size(), 1u) << bad;
    }
    EXPECT_EQ(QDir(S::SessionsFolder() + "/New").entryList(QDir::Files), QStringList{});

    // store: an existing entry is replaced only on Yes
    EXPECT_TRUE(perform(D::StoreCorrection, "Entry"));
    EXPECT_TRUE(QFile::exists(S::EntryPath("New", "Entry") + ".aeq"));
    boxes.answers = {Dialogs::No};
    EXPECT_FALSE(perform(D::StoreCorrection, "Entry"));
    boxes.answers = {Dialogs::Yes};
    EXPECT_TRUE(perform(D::StoreCorrection, "Entry"));
    EXPECT_TRUE(perform(D::StoreCorrection, "entry"));   // another name by letter case: no question
    EXPECT_TRUE(boxes.answers.empty());

    // rename the session onto an existing name: refused with the "in use" title
    boxes.shown.clear();
    EXPECT_FALSE(perform(D::RenameSession, "Old"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, Lang("StrCaptionSave_11"));
    EXPECT_TRUE(perform(D::RenameSession, "Renamed"));
    EXPECT_EQ(S::CurrentSessionName(), "Renamed");

    // rename the shown entry
    LP::ReInitfileListen();
    LP::RowChosen(0);
    ASSERT_EQ(LP::ListenSelection.entry, "Entry");
    EXPECT_EQ(D::Prepare(D::RenameEntry).name, "Entry");
    boxes.shown.clear();
    EXPECT_FALSE(perform(D::RenameEntry, "entry"));   // taken
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(perform(D::RenameEntry, "Kept"));
    EXPECT_TRUE(QFile::exists(S::EntryPath("Renamed", "Kept") + ".aeq"));
    EXPECT_EQ(LP::ListenSelection.entry, "Kept");
    EXPECT_EQ(LP::Rows[0].name, "Kept");

    // a project: both files, asked before replacing
    EXPECT_TRUE(perform(D::SaveProject, "Hall"));
    EXPECT_TRUE(QFile::exists(S::ProjectFolder() + "/Hall/Hall.aeq"));
    EXPECT_TRUE(QFile::exists(S::ProjectFolder() + "/Hall/Hall.clr"));
    boxes.answers = {Dialogs::No};
    EXPECT_FALSE(perform(D::SaveProject, "Hall"));
    EXPECT_EQ(S::ListDirectories(S::ProjectFolder()), QStringList{"Hall"});
}

// A store, a project or a target curve the file cannot be put in place for (a folder in its
// place) is told as a file that could not be written, with the writer's reason, and what was
// there stays.
TEST_F(ListenPageTest, NameDialogSavesThatCannotBeWrittenAreToldWithTheReason)
{
    namespace D = AeqSaveDialog;
    QString session = "Kept";
    ASSERT_TRUE(D::Perform(D::NewSession, session));
    const QString project = S::ProjectFolder() + "/Hall";
    const QString curve = ModAEQImportTarget::TargetFolder() + "/Warm.txt";
    const struct {
        const char* what;
        int mode;
        QString blocked;   // the file's place, a folder
    } cases[] = {
        {"a stored correction", D::StoreCorrection, S::EntryPath("Kept", "Entry") + ".aeq"},
        {"a project's correction", D::SaveProject, project + "/Hall.aeq"},
        {"a project's trace colours", D::SaveProject, project + "/Hall.clr"},
        {"a target curve", D::TargetCurve, curve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(project).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.blocked));
        boxes.shown.clear();
        boxes.answers = {Dialogs::Yes, Dialogs::Yes};   // the project folder is there: replaced on Yes
        QString name = c.mode == D::StoreCorrection ? "Entry" : c.mode == D::SaveProject ? "Hall" : "Warm";
        EXPECT_FALSE(D::Perform(c.mode, name));
        ASSERT_FALSE(boxes.shown.empty());
        const QString text = boxes.shown.back().text;
        EXPECT_TRUE(text.startsWith(QDir::toNativeSeparators(c.blocked) + " could not be written.")) << text.toStdString();
        EXPECT_TRUE(text.contains("Cannot replace")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("The file on disk was not changed.")) << text.toStdString();
        EXPECT_TRUE(QFileInfo(c.blocked).isDir());
        QDir(c.blocked).removeRecursively();
    }
}

// The captions come from their own keys (a new session "StrCaptionSave_3", the store
// "StrCaptionSave_2"), and the shipped language file holds the right text under each, in both
// languages.
TEST_F(ListenPageTest, NameDialogCaptionsComeFromTheirKeys)
{
    namespace D = AeqSaveDialog;
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini")));
    const struct {
        int16_t flag;
        const char *newSession, *store;
    } languages[] = {{0, "NEW SESSION", "SAVE AEQ"}, {1, "新建会话", "保存 AEQ"}};
    for (const auto& l : languages) {
        ModLanguage::LanguageFlag = l.flag;
        EXPECT_EQ(D::Prepare(D::NewSession).caption, Lang("StrCaptionSave_3"));
        EXPECT_EQ(D::Prepare(D::StoreCorrection).caption, Lang("StrCaptionSave_2"));
        EXPECT_EQ(D::Prepare(D::NewSession).caption, QString::fromUtf8(l.newSession));
        EXPECT_EQ(D::Prepare(D::StoreCorrection).caption, QString::fromUtf8(l.store));
    }
}

using LoadEditTest = ListenPageTest;

TEST_F(LoadEditTest, StoredCorrectionReturnsToTheDesignPage)
{
    WriteEntry("S", "E", Block(1, 0, 3), [](AeqFile::Settings& s) {
        s.main.MaxBoost = 6.5;
        s.fir.Taps = 276;
        s.iir.BandCount = 12;
        s.smoothMagn.segments = {{0, 1000}, {1000, 24000}, {0, 0.5}};
        s.smoothMagn.table.LastUsedRow = 1;
        s.smoothMagn.table.rows[0] = {"0", "1000", "OFF", -1, -1, 0};
        s.smoothMagn.table.rows[1] = {"1000", "24000", "1/2", -1, -1, 0};
        s.magn.AutoBands = -1;
        s.target.fileName = "a/b";   // not a name: FLAT, nothing written
    });
    ASSERT_TRUE(S::ReadStoredAeq(S::EntryPath("S", "E") + ".aeq", "t"));
    TG::TargetSegTable.Dimension(TG::SegmentMaxRow);
    TG::TargetSegTable.rows[39] = {"10", "20", "1", -1, -1, 0};   // left from the last design
    // another response in use: after the Yes, the IR page shows the stored one's name
    struct IrPage : MeasurePageView {
        QString name;
        void ShowIrName(const QString& n) override { name = n; }
        ViewRegistration<MeasurePageView> registration{MeasurePageSlot, this};
    } irPage;
    ModMeasure::CurrentIrName = "Hall";
    boxes.answers = {Dialogs::Yes};
    ASSERT_TRUE(LoadEdit::Apply());
    EXPECT_EQ(irPage.name, "Room");
    // the boost shown and given to the engine is the stored one rounded, halves to even
    EXPECT_EQ(DesignPage::MainSettings.MaxBoost(), 6.5);
    EXPECT_EQ(DesignEngine::Engine().MaxBoost(), 6);
    EXPECT_EQ(DesignPage::CorrectionOptions::PanelFace.textBoost, "6");
    EXPECT_EQ(DesignPage::CorrectionOptions::Fir.Taps(), 276);
    EXPECT_EQ(DesignPage::CorrectionOptions::MaxLatency, 4.7);
    EXPECT_EQ(DesignPage::CorrectionOptions::Iir.FilterCount(), 12);
    EXPECT_EQ(DesignPage::SmoothingPanel::SmoothMagnStops, (std::vector<double>{1000, 24000}));
    EXPECT_EQ(TG::SmoothMagnTable.LastUsedRow, 1);
    EXPECT_FALSE(DesignPage::CorrectionBands::MagnCorrection.AutoBands());
    EXPECT_EQ(ModAEQImportTarget::TargetFileIndex, 0);
    EXPECT_EQ(TG::TargetSegTable.rows[39], TG::GridRow{});
    EXPECT_TRUE(QDir(ModAEQImportTarget::TargetFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(LoadEditTest, StoredTargetComesBackWithItsSegmentsAndOnlyItsPoints)
{
    // two segments; two target points and one post-target point, with gains left in the
    // unused points of both
    WriteEntry("S", "E", Block(1, 0, 3), [](AeqFile::Settings& s) {
        s.target.segments = {{100, 2000}, {1000, 8000}, {3, -2.5}};
        s.target.segTable.LastUsedRow = 1;
        s.target.eqTable.LastUsedRow = 1;
        for (auto& p : s.target.points)
            p = {0, 7, 5000, 6, 1};
        s.target.points[0] = {-1, 3, 200, 4, 1.2};
        s.target.points[1] = {0, 0, 2500, -3, 2};
        s.postTarget.table.LastUsedRow = 0;
        for (auto& p : s.postTarget.points)
            p = {0, 0, 8000, -5, 1};
        s.postTarget.points[0] = {-1, 0, 500, 2, 0.7};
        s.target.fileName = "a/b";
        s.postTarget.fileName = "a/b";
    });
    ASSERT_TRUE(S::ReadStoredAeq(S::EntryPath("S", "E") + ".aeq", "t"));
    ModMeasure::CurrentIrName = "Room";
    ASSERT_TRUE(LoadEdit::Apply());

    const std::vector<double> starts{100, 2000};
    EXPECT_EQ(DesignPage::TargetPanel::Target.SegmentStarts(), starts);
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, 1);
    EXPECT_EQ(TG::TargetSegTable.rows[1], (TG::GridRow{"2000", "8000", "-2.5", -1, -1, 0}));
    // the next edit hands the segments on, and the next store writes them
    DesignPage::TargetPanel::SendTargetPoint();
    EXPECT_EQ(DesignPage::TargetPanel::Target.SegmentStarts(), starts);
    AeqFile::Image image;
    ASSERT_TRUE(S::CurrentImage(image));
    EXPECT_EQ(image.settings.target.segTable.rows[0].Text1, "100");
    EXPECT_EQ(image.settings.target.segments.starts, starts);

    // points 0..1 as stored, the others switched on at 0 dB; the post target likewise
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(DesignPage::TargetPanel::TargetPeqPoints[i].Enabled());
        EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[i].Gain(), i == 0 ? 4 : i == 1 ? -3 : 0);
        EXPECT_TRUE(DesignPage::TargetPanel::PostTargetPeqPoints[i].Enabled());
        EXPECT_EQ(DesignPage::TargetPanel::PostTargetPeqPoints[i].Gain(), i == 0 ? 2 : 0);
    }
    EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[0].Kind(), 0);
    EXPECT_EQ(TG::EqTargetTable.LastUsedRow, 1);
    EXPECT_EQ(TG::EqTargetTable.rows[0], (TG::GridRow{"200", "4", "1.2", -1, -1, 0}));
    EXPECT_EQ(TG::EqTargetTable.rows[2], TG::GridRow{});
    EXPECT_EQ(TG::EqPostTargetTable.LastUsedRow, 0);

    // no segment and no point stored: the engine's "no segment", one empty row, every point at 0 dB
    WriteEntry("S", "F", Block(1, 0, 3), [](AeqFile::Settings& s) {
        s.target.segments = {{5}, {6}, {7}};
        s.target.segTable.LastUsedRow = -1;
        s.target.eqTable.LastUsedRow = -1;
        for (auto& p : s.target.points)
            p = {-1, 0, 5000, 6, 1};
        s.target.fileName = "a/b";
    });
    ASSERT_TRUE(S::ReadStoredAeq(S::EntryPath("S", "F") + ".aeq", "t"));
    ASSERT_TRUE(LoadEdit::Apply());
    EXPECT_EQ(DesignPage::TargetPanel::Target.SegmentStarts(), std::vector<double>{-1});
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, 0);
    EXPECT_EQ(TG::TargetSegTable.rows[0], (TG::GridRow{"", "", "", -1, 0, 0}));
    EXPECT_EQ(TG::EqTargetTable.LastUsedRow, -1);
    for (const PeqPointSettings& p : DesignPage::TargetPanel::TargetPeqPoints)
        EXPECT_EQ(p.Gain(), 0);
}

TEST_F(LoadEditTest, RecordsThatDoNotFitTheEditorAreRefusedWithNothingChanged)
{
    // more segment rows used than segments stored; a smoothing table that is not the editor's
    WriteEntry("S", "E", Block(0, 10, 0), [](AeqFile::Settings& s) {
        s.main.MaxBoost = 3;
        s.target.segTable.LastUsedRow = 5;
    });
    ASSERT_TRUE(S::ReadStoredAeq(S::EntryPath("S", "E") + ".aeq", "t"));
    const double boost = DesignPage::MainSettings.MaxBoost();
    boxes.shown.clear();
    EXPECT_FALSE(LoadEdit::Apply());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(DesignPage::MainSettings.MaxBoost(), boost);

    AeqFile::Settings wide = StoredAeq::LoadedAeqRecord;
    wide.target.segTable.LastUsedRow = -1;
    EXPECT_TRUE(LoadEdit::Validate(wide, StoredAeq::StoredIr).isEmpty());
    wide.smoothPhase.table.Dimension(40);
    EXPECT_FALSE(LoadEdit::Validate(wide, StoredAeq::StoredIr).isEmpty());
}

// A stored correction comes back as it was saved, also where its ranges hold no frequency: a manual
// range of one frequency stays manual with its ends, and an automatic range keeps its switch and
// its manual ends however they lie, so the design is the one saved; nothing is said.
TEST_F(LoadEditTest, AStoredRangeComesBackAsSavedWhereverItsEndsLie)
{
    namespace CB = DesignPage::CorrectionBands;
    CB::TextFreqMinMax_Enter(1, "2000");
    CB::TextFreqMinMax_Enter(0, "200");
    ASSERT_FALSE(CB::MagnCorrection.AutoRange());
    WriteEntry("S", "E", Block(1, 0, 3), [](AeqFile::Settings& s) {
        s.main.MaxBoost = 6;
        s.magn.AutoRange = 0;
        s.magn.RangeMin = s.magn.RangeMax = 20000;
        s.phase.AutoRange = -1;
        s.phase.RangeMin = 900;
        s.phase.RangeMax = 500;
    });
    ASSERT_TRUE(S::ReadStoredAeq(S::EntryPath("S", "E") + ".aeq", "t"));
    ModMeasure::CurrentIrName = "Room";
    boxes.shown.clear();
    ASSERT_TRUE(LoadEdit::Apply());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(CB::MagnCorrection.AutoRange());
    EXPECT_EQ(CB::MagnCorrection.MinFrequency(), 20000);
    EXPECT_EQ(CB::MagnCorrection.MaxFrequency(), 20000);
    EXPECT_EQ(CB::TextFreqMinMax[0], "20000");
    EXPECT_EQ(CB::TextFreqMinMax[1], "20000");
    EXPECT_FALSE(CB::PanelFace.autoRangePressed[0]);
    EXPECT_TRUE(CB::PhaseCorrection.AutoRange());
    EXPECT_TRUE(CB::PanelFace.autoRangePressed[1]);
    EXPECT_EQ(CB::PhaseCorrection.MinFrequency(), 900);
    EXPECT_EQ(CB::PhaseCorrection.MaxFrequency(), 500);
    EXPECT_EQ(DesignPage::MainSettings.MaxBoost(), 6);
}

} // namespace

namespace {

using ToolBarTest = ListenPageTest;

// A window stand-in for the tool bar's menus: answers with a fixed index and records the lists.
struct ToolBarView : SessionToolBar::View {
    int answer = -1;
    QStringList projects;
    QString title;
    int PopupSessionMenu() override { return answer; }
    int PopupProjectMenu(const QStringList& p) override
    {
        projects = p;
        return answer;
    }
    void SetTitle(const QString& t) override { title = t; }
    int settingsShown = 0;
    void ShowPlotSettings() override { ++settingsShown; }
    ViewRegistration<SessionToolBar::View> registration{SessionToolBar::Window, this};
};

TEST_F(ToolBarTest, SessionChoiceFillsTheListenTableAndProjectsOpenIntoTheEditor)
{
    ToolBarView bar;
    WriteEntry("A", "One", Block(1, 0, 2));
    WriteEntry("B", "Two", Block(1, 0, 2));
    S::LoadSessionList();
    LP::ReInitfileListen();
    ASSERT_EQ(LP::Rows[0].name, "One");
    bar.answer = 1;
    SessionToolBar::UCComboLabelSession_Click();
    EXPECT_EQ(S::CurrentSessionName(), "B");
    ASSERT_EQ(LP::Rows.size(), 1u);
    EXPECT_EQ(LP::Rows[0].name, "Two");     // the table a row click reads, not only the list

    SessionToolBar::ImageBtn_Click(4);   // plot settings
    EXPECT_EQ(bar.settingsShown, 1);

    // no project yet: told so, no menu
    SessionToolBar::ImageBtn_Click(7);
    EXPECT_EQ(boxes.texts(), QStringList{Lang("StrMsgBox_6")});
    EXPECT_TRUE(bar.projects.isEmpty());

    // a project opens into the editor and sets its colours
    DesignPage::MainSettings.SetMaxBoost(12);
    QString name = "Hall";
    ASSERT_TRUE(AeqSaveDialog::Perform(AeqSaveDialog::SaveProject, name));
    DesignPage::MainSettings.SetMaxBoost(3);
    ModMeasure::CurrentIrName = "Room";
    bar.answer = 0;
    SessionToolBar::ImageBtn_Click(7);
    EXPECT_EQ(bar.projects, QStringList{"Hall"});
    EXPECT_EQ(DesignPage::MainSettings.MaxBoost(), 12);
    EXPECT_TRUE(bar.title.endsWith(" - Hall"));
}

} // namespace
