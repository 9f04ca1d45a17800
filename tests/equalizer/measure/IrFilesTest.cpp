// Impulse-response files: the workspace response at start-up (a damaged name keeps the stored
// response), the four import kinds with their damaged forms, the export, and the page's import
// and export buttons.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/measure/IrImport.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/WorkspaceRecords.h"
#include "platform/FilterMath.h"
#include "platform/aeq/AeqEngine.h"
#include "support/FullDisk.h"
#include "support/ResponseFiles.h"
#include "support/FileKinds.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace {

class IrFilesTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        QDir(root.path()).mkpath("AEQ/Tmp");
        ModMeasure::UseAeq(&engine);
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = root.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::optional<WorkspaceRecords::IrImage> Workspace() const
    {
        return ModAEQProject::LoadIrFile(ModAEQProject::TmpPath("Ir.tmp"));
    }
    bool Import(const QString& path, int& kind)
    {
        FilterMath math;
        math.SetSampleRate(48000);
        const bool ok = IrImport::ImportFile(path, "imported", math, kind) == IrImport::Outcome::Done;
        EXPECT_EQ(math.SampleRate(), 48000);
        return ok;
    }
    static QByteArray Irw(int32_t n, int stored)
    {
        QByteArray b(4 + 8 * stored, 0);
        qToLittleEndian<int32_t>(n, b.data());
        for (int i = 0; i < stored; ++i)
            qToLittleEndian<double>(i == 3 ? 1.0 : 0.0, b.data() + 4 + 8 * i);
        return b;
    }

    AeqEngine engine;
};

TEST_F(IrFilesTest, StartUpLoadsTheStoredResponseOrWritesTheFlatDefault)
{
    EXPECT_TRUE(MeasurePage::LoadLastIr());
    auto ir = Workspace();
    ASSERT_TRUE(ir);
    EXPECT_EQ(ir->name, "Default");
    ASSERT_EQ(ir->array1.size(), 6001u);
    EXPECT_EQ(ir->array1[1], 4.0);
    EXPECT_EQ(ir->array1.back(), 24000.0);
    EXPECT_EQ(ModMeasure::CurrentIrName, "");
    // the next start finds it
    EXPECT_TRUE(MeasurePage::LoadLastIr());
    EXPECT_EQ(ModMeasure::CurrentIrName, "Default");
    // another version, or a file cut short, is replaced by the default
    for (const QByteArray& bad : {QByteArray("\x03\x00\x00\x00\x00\x00", 6), WorkspaceRecords::Encode(*ir).left(100)}) {
        Write("AEQ/Tmp/Ir.tmp", bad);
        EXPECT_TRUE(MeasurePage::LoadLastIr());
        EXPECT_EQ(Workspace()->array1.size(), 6001u);
    }
    // so is a stored response the engine refuses (not finite, silent)
    for (const auto& bad : {std::vector<double>{0, std::nan(""), 0}, std::vector<double>{-200, -200, -200}}) {
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Broken", {10, 20, 30}, bad, {0, 0, 0}));
        EXPECT_TRUE(MeasurePage::LoadLastIr());
        EXPECT_EQ(Workspace()->array1.size(), 6001u);
    }
    // a name count of 0 or less, or a code outside the code page, keeps the stored response
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Hall", {10, 20, 30}, {-1, -2, -3}, {5, 6, 7}));
    const qsizetype nameAt = 6 + 24 * 3;
    for (const int16_t count : {int16_t(0), int16_t(-1), int16_t(-300)}) {
        SCOPED_TRACE(count);
        QByteArray damaged = WorkspaceRecords::Encode(WorkspaceRecords::IrImage{{10, 20, 30}, {-1, -2, -3}, {5, 6, 7}, QString()});
        qToLittleEndian<int16_t>(count, damaged.data() + nameAt);
        Write("AEQ/Tmp/Ir.tmp", damaged);
        ModMeasure::CurrentIrName = "before";
        EXPECT_TRUE(MeasurePage::LoadLastIr());
        EXPECT_EQ(ModMeasure::CurrentIrName, "");
        ASSERT_TRUE(Workspace());
        EXPECT_EQ(Workspace()->array2, (std::vector<double>{-1, -2, -3}));
    }
    QByteArray odd = WorkspaceRecords::Encode(WorkspaceRecords::IrImage{{10, 20, 30}, {-1, -2, -3}, {5, 6, 7}, "Hall"});
    qToLittleEndian<int16_t>(-20000, odd.data() + nameAt + 2 + 2);
    Write("AEQ/Tmp/Ir.tmp", odd);
    EXPECT_TRUE(MeasurePage::LoadLastIr());
    EXPECT_EQ(ModMeasure::CurrentIrName, "H?ll");
    EXPECT_EQ(Workspace()->array1.size(), 3u);

    // a shorter response written over a longer one leaves no tail behind
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("short", {1, 2}, {0, 0}, {0, 0}));
    EXPECT_EQ(QFileInfo(ModAEQProject::TmpPath("Ir.tmp")).size(), 8 + 24 * 2 + 2 * 5);
}

TEST_F(IrFilesTest, TabTextFillsMissingFieldsFromThePointBefore)
{
    const QByteArray text = "header\r\nheader 2\r\n"
                            "x\t-1,5\t10\t1\r\n"          // no frequency: 1 Hz; "," as decimal point
                            "100\t-2.5\t20\t1\r\n"
                            "200\t-3\t\t1\r\n"            // no phase: the one before
                            "\r\n"                        // an empty line repeats the point before
                            "300\t-4\t40\t1\r\n";
    const auto s = IrImport::ReadSpectrumText(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frequency, (std::vector<double>{1, 100, 200, 200, 300}));
    EXPECT_EQ(s->magnitude, (std::vector<double>{-1.5, -2.5, -3, -3, -4}));
    EXPECT_EQ(s->phase, (std::vector<double>{10, 20, 20, 20, 40}));
    EXPECT_FALSE(IrImport::ReadSpectrumText("x"));
    EXPECT_FALSE(IrImport::IsSampleText(text));
    EXPECT_TRUE(IrImport::IsSampleText("Time,Frequency,Values\r\n"));
    EXPECT_TRUE(IrImport::IsSampleText("x FREQUENCY,values\n0,1\n"));
}

TEST_F(IrFilesTest, SampleTextIsAnalysedAtItsOwnRateWithThePhaseReferredToThePeak)
{
    // 44.1 kHz text: Round(1000 / 0.0227) = 44053 Hz; a peak delayed by 3 samples
    QByteArray text = "FREQUENCY,VALUES\n";
    for (int i = 0; i < 2049; ++i)
        text += QByteArray::number(i * 0.0227, 'g', 10) + "," + (i == 3 ? "1" : "0") + "\n";
    const auto samples = IrImport::ReadSampleText(text);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->rate, 44053);
    ASSERT_EQ(samples->samples.size(), 2049u);
    FilterMath math;
    math.SetSampleRate(48000);
    const auto s = IrImport::SampleTextSpectrum(*samples, math);
    ASSERT_TRUE(s);
    EXPECT_EQ(math.SampleRate(), 48000);
    EXPECT_EQ(s->frequency.size(), 4096u / 2 + 1);      // 2049 samples: a 4096-point analysis
    EXPECT_NEAR(s->frequency.back(), 44053 / 2.0, 1);
    for (size_t i = 0; i < s->phase.size(); i += 97) {
        EXPECT_NEAR(s->magnitude[i], 0, 0.01);
        EXPECT_NEAR(std::remainder(s->phase[i], 360), 0, 1e-6) << s->frequency[i];   // the delay is gone
    }
    // damaged texts
    EXPECT_FALSE(IrImport::ReadSampleText("FREQUENCY,VALUES\n0,1\n"));            // one sample: no rate
    EXPECT_FALSE(IrImport::ReadSampleText("FREQUENCY,VALUES\n0,1\n0,2\n"));       // no time step
    EXPECT_FALSE(IrImport::ReadSampleText("FREQUENCY,VALUES\n0,1\n0.02,x\n"));    // not a number
}

TEST_F(IrFilesTest, PeakIndexTakesANegativePeakOnlyWhenClearlyLargerAndNotLater)
{
    const struct {
        std::vector<double> x;
        int peak;
    } cases[] = {{{0.2, 0.9, -1.0, 0.1}, 1}, {{0.2, 0.4, -1.0}, 1}, {{-1.0, 0.4}, 0}, {{0, 0}, 0}, {{0.1, -0.5, 0.2}, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(IrImport::FindIrPeakIndex(c.x), c.peak);
}

TEST_F(IrFilesTest, ImportsEachKindAndRefusesDamagedFilesWithoutChangingAnything)
{
    ASSERT_TRUE(MeasurePage::LoadDefaultIr());
    const auto before = Workspace();
    const WorkspaceRecords::IrImage air{{10, 20, 30}, {1, 2, 3}, {4, 5, 6}, "stored name"};
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        int kind;
    } files[] = {
        {"tab.txt", "h\r\nh\r\n100\t1\t2\t3\r\n200\t1\t2\t3\r\n", true, 1},
        {"comma.txt", "FREQUENCY,VALUES\r\n0,0\r\n0.0208333,1\r\n0.0416667,0\r\n", true, 2},
        {"wiz.irw", Irw(7, 8), true, 3},
        {"short.irw", Irw(7, 5), true, 3},                   // missing samples read as 0
        {"own.air", WorkspaceRecords::Encode(air), true, 4},
        {"tiny.txt", "h", false, 0},
        {"tiny.irw", Irw(0, 0), false, 0},                   // under 10 bytes
        {"huge.irw", Irw(32768, 2), false, 0},               // n above 32767, not allocated
        {"negative.irw", Irw(-5, 2), false, 0},
        {"v3.air", QByteArray("\x03\x00", 2) + WorkspaceRecords::Encode(air).mid(2), false, 0},
        {"cut.air", WorkspaceRecords::Encode(air).chopped(30), false, 0},
        {"lying.air", [&] { QByteArray b = WorkspaceRecords::Encode(air); qToLittleEndian<int32_t>(100000000, b.data() + 2); return b; }(), false, 0},
        {"other.wav", "RIFF....", false, 0},
        // silent or broken responses: refused, not designed for as if they were fine
        {"silent.irw", IrwBytes({0, 0, 0, 0}), false, 0},
        {"nan.irw", IrwBytes({0, 1, std::nan(""), 0.5}), false, 0},
        {"overflow.irw", IrwBytes({0, 1e308, 1e308, 0}), false, 0},
        {"silent.air", WorkspaceRecords::Encode({{10, 20, 30}, {-200, -200, -200}, {0, 0, 0}, ""}), false, 0},
        {"nan.air", WorkspaceRecords::Encode({{10, 20, 30}, {1, std::nan(""), 3}, {4, 5, 6}, ""}), false, 0},
        {"nan-hz.air", WorkspaceRecords::Encode({{10, std::nan(""), 30}, {1, 2, 3}, {4, 5, 6}, ""}), false, 0},
        {"silent.txt", "FREQUENCY,VALUES\r\n0,0\r\n0.0208333,0\r\n0.0416667,0\r\n", false, 0},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ModAEQProject::SaveIrTmp(before->name, before->array1, before->array2, before->array3));
        int kind = 0;
        EXPECT_EQ(Import(Write(f.name, f.bytes), kind), f.ok);
        EXPECT_EQ(kind, f.kind);
        const auto now = Workspace();
        ASSERT_TRUE(now);
        if (f.ok)
            EXPECT_EQ(now->name, "imported");
        else
            EXPECT_EQ(*now, *before);
    }
    // the own kind keeps its arrays and takes the new name
    int kind = 0;
    ASSERT_TRUE(Import(Write("own.air", WorkspaceRecords::Encode(air)), kind));
    EXPECT_EQ(Workspace()->array2, air.array2);
}

// The engine starts on an imported response before it is written to the workspace: where the
// write fails (a full disk), the engine designs again for the response the workspace keeps.
TEST_F(IrFilesTest, AnImportTheWorkspaceCannotKeepLeavesTheEngineOnTheKeptResponse)
{
    FullDisk disk;
    ModMain::SetAppRoot(disk.filePath("."));
    ASSERT_TRUE(QDir(disk.filePath(".")).mkpath("AEQ/Tmp"));
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Hall", {10, 20, 30}, {-6, -6, -6}, {0, 0, 0}));
    const auto kept = Workspace();
    ASSERT_TRUE(kept && MeasurePage::ReloadWorkspaceIr());
    const auto designedFor = [&] {
        for (int i = 0; i < 5000 && engine.Busy(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        return engine.IrMagn();
    };
    const std::vector<double> keptMagnitude = designedFor();
    ASSERT_FALSE(keptMagnitude.empty());
    const QString file = Write("own.air", WorkspaceRecords::Encode({{10, 20, 30}, {1, 2, 3}, {4, 5, 6}, "room"}));
    disk.Fill();
    int kind = 0;
    EXPECT_FALSE(Import(file, kind));
    EXPECT_EQ(*Workspace(), *kept);
    EXPECT_EQ(designedFor(), keptMagnitude);
    // with no response kept at all, the engine stays on the one it designs for
    ASSERT_TRUE(QFile::remove(ModAEQProject::TmpPath("Ir.tmp")));
    disk.Fill();
    EXPECT_FALSE(Import(file, kind));
    EXPECT_EQ(designedFor(), keptMagnitude);
}

TEST_F(IrFilesTest, PageButtonsNameTheResponseOnlyWhenTheFileWasTaken)
{
    // the messages' own texts, so that what a box starts with is known
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini")));
    ASSERT_EQ(ModLanguage::LangText("StrWrongFile"), "The file cannot be read.");
    ASSERT_FALSE(QFileInfo::exists(root.path() + "/IR"));
    ASSERT_TRUE(MeasurePage::LoadDefaultIr());
    ModMeasure::CurrentIrName = "before";
    // a damaged file, or a silent response: the message, and the old name stays
    boxes.files.push_back(Dialogs::FileChoice{Write("broken.irw", "xx"), "broken.irw"});
    EXPECT_FALSE(MeasurePage::ImageBtnIr_Click(0));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(ModMeasure::CurrentIrName, "before");
    boxes.files.push_back(Dialogs::FileChoice{Write("silent.irw", IrwBytes(std::vector<double>(100, 0.0))), "silent.irw"});
    EXPECT_FALSE(MeasurePage::ImageBtnIr_Click(0));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.texts().back().startsWith("The file cannot be read.\n")) << boxes.texts().back().toStdString();
    EXPECT_EQ(ModMeasure::CurrentIrName, "before");
    EXPECT_EQ(boxes.fileRequests[0].filterIndex, 1);
    // export under a new title: the workspace arrays under that name
    const QString out = root.path() + "/room A.air";
    boxes.files.push_back(Dialogs::FileChoice{out, "room A.air"});
    EXPECT_TRUE(MeasurePage::ImageBtnIr_Click(1));
    // both dialogs start in the IR folder, which the first made, with no file name proposed
    ASSERT_EQ(boxes.fileRequests.size(), 3u);
    for (const Dialogs::FileRequest& request : boxes.fileRequests) {
        EXPECT_EQ(request.initialFolder, root.path() + "/IR");
        EXPECT_TRUE(request.fileName.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(root.path() + "/IR").isDir());
    EXPECT_FALSE(boxes.fileRequests[0].save);
    EXPECT_TRUE(boxes.fileRequests[2].save);
    EXPECT_EQ(ModMeasure::CurrentIrName, "room A");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto exported = WorkspaceRecords::DecodeIr(written.readAll());
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->name, "room A");
    EXPECT_EQ(exported->array1, Workspace()->array1);
    // importing it back takes the chosen file's title, and the dialog remembers the kind
    const QString copy = root.path() + "/hall.air";
    ASSERT_TRUE(QFile::copy(out, copy));
    boxes.files.push_back(Dialogs::FileChoice{copy, "hall.air"});
    EXPECT_TRUE(MeasurePage::ImageBtnIr_Click(0));
    EXPECT_EQ(ModMeasure::CurrentIrName, "hall");
    EXPECT_EQ(Workspace()->name, "hall");
    EXPECT_EQ(ModMeasure::IrDialogFilterIndex, 4);
    // cancelled: nothing
    EXPECT_FALSE(MeasurePage::ImageBtnIr_Click(0));
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// An export the file cannot be put in place for (a folder in its place, a full disk) is told as a
// file that could not be written, with the reason, and leaves what was there and the name in use;
// so is an import whose workspace response cannot be written. Only a workspace response that
// cannot be read is told as a file that cannot be read.
TEST_F(IrFilesTest, AFileThatCannotBeWrittenIsToldWithItsReason)
{
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini")));
    ASSERT_TRUE(MeasurePage::LoadDefaultIr());
    ModMeasure::CurrentIrName = "before";
    const QString folder = root.path() + "/IR/taken.air";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString imported = Write("hall.irw", IrwBytes(SmallRoomSamples()));
    FullDisk disk;
    ASSERT_TRUE(disk.Put("kept.air", "earlier"));
    ASSERT_TRUE(QDir(disk.filePath(".")).mkpath("AEQ/Tmp"));
    auto click = [&](int button, const QString& path) {
        boxes.shown.clear();
        boxes.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()});
        EXPECT_FALSE(MeasurePage::ImageBtnIr_Click(button));
        EXPECT_EQ(ModMeasure::CurrentIrName, "before");
        EXPECT_EQ(boxes.shown.size(), 1u);
        return boxes.shown.empty() ? QString() : boxes.shown[0].text;
    };
    // no workspace response to export: the file that cannot be read, and which one
    QFile kept(ModAEQProject::TmpPath("Ir.tmp"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray workspace = kept.readAll();
    kept.close();
    ASSERT_TRUE(QFile::remove(ModAEQProject::TmpPath("Ir.tmp")));
    const QString unread = click(1, root.path() + "/IR/new.air");
    EXPECT_TRUE(unread.startsWith("The file cannot be read.\nThe workspace response ")) << unread.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/IR/new.air"));
    Write("AEQ/Tmp/Ir.tmp", workspace);

    const struct {
        const char* what;
        int button;
        QString path, toldPath;   // the file chosen, the file told not written
        const char* reason;
    } cases[] = {
        {"an export onto a folder", 1, folder, folder, "Cannot replace"},
        {"an export onto a full disk", 1, disk.filePath("kept.air"), disk.filePath("kept.air"), "Cannot write"},
        {"an import the full disk's workspace cannot keep", 0, imported, disk.filePath("AEQ/Tmp/Ir.tmp"), "Cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path != folder) {
            disk.Fill();
            if (c.button == 0)
                ModMain::SetAppRoot(disk.filePath("."));
        }
        const QString text = click(c.button, c.path);
        EXPECT_TRUE(text.startsWith(QDir::toNativeSeparators(c.toldPath) + " could not be written.")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_TRUE(text.endsWith("The file on disk was not changed.")) << text.toStdString();
        EXPECT_FALSE(text.contains("cannot be read")) << text.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(disk.Contents("kept.air"), "earlier");
    EXPECT_FALSE(QFileInfo::exists(disk.filePath("AEQ/Tmp/Ir.tmp")));
}

// An export named by a link lands in the file the link names and the link stays; that file keeps
// its bits. An export into a pipe a program reads is written into it and the pipe stays; one onto
// a read-only file is told with its reason (the system's administrator may write it).
TEST_F(IrFilesTest, AnExportFollowsALinkAndWritesIntoAPipe)
{
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini")));
    ASSERT_TRUE(MeasurePage::LoadDefaultIr());
    QFile workspace(ModAEQProject::TmpPath("Ir.tmp"));
    ASSERT_TRUE(workspace.open(QIODevice::ReadOnly));
    const auto expected = WorkspaceRecords::DecodeIr(workspace.readAll());
    ASSERT_TRUE(expected);
    auto exportTo = [&](const QString& path) {
        boxes.shown.clear();
        boxes.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()});
        return MeasurePage::ImageBtnIr_Click(1);
    };
    auto exported = [](const QByteArray& bytes) {
        const auto ir = WorkspaceRecords::DecodeIr(bytes);
        return ir ? ir->array1 : std::vector<double>();
    };
    ASSERT_TRUE(QDir(root.path()).mkpath("kept"));
    const QString file = Write("kept/hall.air", QByteArray());
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(file, root.path() + "/hall.air"));
    EXPECT_TRUE(exportTo(root.path() + "/hall.air")) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(root.path() + "/hall.air").isSymLink());
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported(kept.readAll()), expected->array1);
    EXPECT_EQ(NodeMode(file), mode_t(S_IFREG | 0640));
    {
        NamedPipe pipe(root.path() + "/pipe.air");
        ASSERT_TRUE(pipe.Ready());
        EXPECT_TRUE(exportTo(root.path() + "/pipe.air")) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(exported(pipe.Received()), expected->array1);
        EXPECT_TRUE(S_ISFIFO(NodeMode(root.path() + "/pipe.air")));
    }
    const QString readOnly = Write("read-only.air", "earlier");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const bool administrator = ::geteuid() == 0;
    EXPECT_EQ(exportTo(readOnly), administrator);
    if (!administrator) {
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains("Permission denied")) << boxes.shown[0].text.toStdString();
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "earlier");
    }
    EXPECT_EQ(NodeMode(readOnly), mode_t(S_IFREG | 0444));
}

} // namespace
