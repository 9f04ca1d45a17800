// The workspace files: each written and read back byte for byte, their fixed sizes and
// offsets, and files cut short or carrying impossible counts read as missing.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "equalizer/support/WorkspaceRecords.h"
#include "platform/ModuleState.h"

#include <bit>
#include <functional>

namespace {

namespace WR = WorkspaceRecords;
using ModAEQTabGrid::GridRowTable;

// Builds a grid table with rows 0 to maxRow, of which the first used ones are filled. With used =
// 0 both LastUsedRow and SelectedRow become -1; otherwise row 0 is the selected one, in its own
// flag as well as in SelectedRow.
GridRowTable Table(int16_t maxRow, int used)
{
    GridRowTable t;
    t.Dimension(maxRow);
    for (int i = 0; i < used; ++i)
        t.rows[size_t(i)] = {QString::number(100 * (i + 1)), QStringLiteral("1/3"), QStringLiteral("-2,5"), -1, -1,
                             int16_t(i == 0 ? -1 : 0)};
    t.LastUsedRow = int16_t(used - 1);
    t.SelectedRow = used > 0 ? 0 : -1;
    return t;
}

WR::PeqImage SamplePeq()
{
    WR::PeqImage p;
    p.target = {-1, 3.5, 2};
    p.points[0] = {-1, 0, 1000, -3, 0.7};
    // The decoder accepts these tables only with their fixed row counts, ten for the points and
    // forty for the segments, so 9 and 39 cannot be chosen freely.
    p.eqTable = Table(9, 1);
    p.segTable = Table(39, 2);
    p.modified = -1;
    p.fileIndex = 2;
    // A letter outside ASCII shows that names survive as 16-bit characters.
    p.fileName = QStringLiteral("Room \u00e9");
    p.segments = {{20, 500}, {500, 20000}, {0, -1.5}};
    return p;
}

// Every file as (name, bytes, decoder that re-encodes what it read): a read must give back the
// same bytes.
struct FileCase {
    const char* name;
    QByteArray bytes;
    // Gives no value when the decoder refuses the bytes, which is how the tests tell a missing
    // file from one that was read.
    std::function<std::optional<QByteArray>(const QByteArray&)> reread;
};

template <class Decode>
std::function<std::optional<QByteArray>(const QByteArray&)> Reencode(Decode decode)
{
    // The decoder is captured by value because the returned function outlives this call. The type
    // it decodes to selects the matching Encode overload.
    return [decode](const QByteArray& b) -> std::optional<QByteArray> {
        const auto r = decode(b);
        return r ? std::optional<QByteArray>(WR::Encode(*r)) : std::nullopt;
    };
}

std::vector<FileCase> Cases()
{
    WR::CorrectionImage corr;
    corr.RangeMin = 250;
    corr.bands[3] = {2000, 0.5, 60};
    corr.table = Table(9, 3);
    WR::SmoothImage smooth{{{0}, {24000}, {0.333}}, Table(30, 1)};
    WR::IrImage ir{{0, 4, 8}, {1, 2, 3}, {-1, -2, -3}, QStringLiteral("Default")};
    // Magnitude and phase corrections share one image type and differ in the version number, which
    // both the decoder and the encoder need; Reencode passes none, hence these separate wrappers.
    const auto corrReread = [](int16_t v) {
        return [v](const QByteArray& b) -> std::optional<QByteArray> {
            const auto r = WR::DecodeCorrection(b, v);
            return r ? std::optional<QByteArray>(WR::Encode(*r, v)) : std::nullopt;
        };
    };
    const auto smoothReread = [](int16_t v) {
        return [v](const QByteArray& b) -> std::optional<QByteArray> {
            const auto r = WR::DecodeSmooth(b, v);
            return r ? std::optional<QByteArray>(WR::Encode(*r, v)) : std::nullopt;
        };
    };
    return {
        {"Device", WR::Encode(WR::DeviceViewRecord{1, 0, 0, 7, -1, 0, 9}), Reencode(WR::DecodeDeviceView)},
        {"Param", WR::Encode(WR::MainRecord{1, 2, 12.5}), Reencode(WR::DecodeMain)},
        {"IrCutParam", WR::Encode(WR::IrWindowRecord{0, -0.01, 0.2, 1, 2, -0.004, 0.006, 3, 4, 30, 5}),
         Reencode(WR::DecodeIrWindow)},
        {"AeqFir", WR::Encode(WR::FirRecord{256, 4.5, -1, 0, 0, -1, 0}), Reencode(WR::DecodeFir)},
        {"AeqIir", WR::Encode(WR::IirRecord{96000, 8, 12, -12, 1}), Reencode(WR::DecodeIir)},
        {"Peq", WR::Encode(SamplePeq()), Reencode(WR::DecodePeq)},
        {"PostPeq", WR::Encode(WR::PostPeqImage{{}, Table(9, 2), 0, 1, QString()}), Reencode(WR::DecodePostPeq)},
        {"MagnCorr", WR::Encode(corr, WR::MagnCorrVersion), corrReread(WR::MagnCorrVersion)},
        {"PhaseCorr", WR::Encode(corr, WR::PhaseCorrVersion), corrReread(WR::PhaseCorrVersion)},
        {"SmoothMagn", WR::Encode(smooth, WR::SmoothMagnVersion), smoothReread(WR::SmoothMagnVersion)},
        {"SmoothPhase", WR::Encode(smooth, WR::SmoothPhaseVersion), smoothReread(WR::SmoothPhaseVersion)},
        {"Ir", WR::Encode(ir), Reencode(WR::DecodeIr)},
        {"Asio", WR::Encode(WR::AsioChoice{2, 0, -1}), Reencode(WR::DecodeAsio)},
        {"TraceColor", WR::Encode(WR::TraceColorSet{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x4080FF}), Reencode(WR::DecodeColors)},
    };
}

TEST(WorkspaceRecords, EveryFileReadsBackByteForByteAndACutFileReadsAsMissing)
{
    for (const FileCase& c : Cases()) {
        const auto again = c.reread(c.bytes);
        // A fatal check, since the next line dereferences the result.
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(*again, c.bytes) << c.name;
        // another version is ignored as a whole
        QByteArray other = c.bytes;
        // The file starts with its version as a 16-bit number, low byte first, so adding one to
        // byte 0 turns version 12, for example, into 13 and leaves the rest intact.
        other[0] = char(other[0] + 1);
        EXPECT_FALSE(c.reread(other)) << c.name;
        // every cut short of the whole file is a missing file
        for (qsizetype n = 0; n < c.bytes.size(); ++n)
            ASSERT_FALSE(c.reread(c.bytes.left(n))) << c.name << " cut at " << n;
    }
}

TEST(WorkspaceRecords, FixedLayoutsHaveTheirSizesAndOffsets)
{
    const QByteArray device = WR::Encode(WR::DeviceViewRecord{1, 0, 0, 7, -1, 0, 9});
    // Eight 16-bit numbers, low byte first: version 12, then the seven members in order, with -1
    // as ffff.
    EXPECT_EQ(device.toHex(), QByteArray("0c00" "0100" "0000" "0000" "0700" "ffff" "0000" "0900"));
    EXPECT_EQ(WR::Encode(WR::MainRecord{}).size(), 18);
    const QByteArray cut = WR::Encode(WR::IrWindowRecord{});
    // The copy below reads bytes 68 to 75, so the size has to be certain before it.
    ASSERT_EQ(cut.size(), 84);
    double taper = 0;
    memcpy(&taper, cut.constData() + 68, 8);
    EXPECT_EQ(taper, 25.0);                              // a Long member stored as a Double
    EXPECT_EQ(WR::DecodeIrWindow(cut)->TaperPercent, 25.0);
    EXPECT_EQ(WR::Encode(WR::FirRecord{}).size(), 24);
    EXPECT_EQ(WR::Encode(WR::IirRecord{}).size(), 28);
    // Version 14, then three choices of -1, each stored as ffff.
    EXPECT_EQ(WR::Encode(WR::AsioChoice{-1, -1, -1}).toHex(), "0e00ffffffffffff");
    // Two bytes of version and eleven colours of four bytes: 2 + 44 = 46.
    EXPECT_EQ(WR::Encode(WR::TraceColorSet{}).size(), 46);

    // the correction table starts at 264; a table of empty rows stores each text as a 16-bit 0
    WR::CorrectionImage corr;
    corr.table = Table(9, 0);
    const QByteArray c = WR::Encode(corr, WR::MagnCorrVersion);
    // The table opens with a 16-bit 1, followed by its row count, 10 for a highest index of 9.
    EXPECT_EQ(c.mid(264, 10).toHex(), "01000a00000000000000");
    // Each empty row takes 12 bytes, three 2-byte texts and three 2-byte flags. With the 10 bytes
    // before the rows and 6 after them the file has 264 + 10 + 120 + 6 = 400 bytes.
    EXPECT_EQ(c.size(), 264 + 10 + 10 * 12 + 6);
    // a smoothing file with m = 0 holds exactly three doubles before its table
    const QByteArray s = WR::Encode(WR::SmoothImage{{{0}, {24000}, {0}}, Table(30, 0)}, WR::SmoothMagnVersion);
    // Bytes 2 and 3 hold m, the highest segment index, so 0 means one segment. Its three doubles
    // fill bytes 4 to 27, and the table therefore opens at 28 with the same 16-bit 1 as above.
    EXPECT_EQ(s.mid(2, 2).toHex(), "0000");
    EXPECT_EQ(s.mid(28, 2).toHex(), "0100");
}

TEST(WorkspaceRecords, ImpulseResponseArraysAreLittleEndianDoublesAShortOnePaddedWithZeros)
{
    // the first array sets the count; the others are written to it, zeros past their end
    const QByteArray ir = WR::EncodeIr(std::vector<double>{0, 4, 8}, std::vector<double>{1.5},
                                       std::vector<double>{-1, -2, -3, -4}, QString());
    // Builds the expected bytes by shifting the bit pattern, lowest byte first, so the expectation
    // does not depend on the byte order of the machine running the test.
    const auto doubles = [](std::initializer_list<double> values) {
        QByteArray b;
        for (double v : values) {
            const auto bits = std::bit_cast<uint64_t>(v);
            for (int k = 0; k < 8; ++k)
                b.append(char((bits >> (8 * k)) & 0xff));
        }
        return b;
    };
    // The count is stored as the highest index in 32 bits: three values give 2.
    EXPECT_EQ(ir.mid(2, 4).toHex(), QByteArray("02000000"));
    // Three arrays of three doubles take 72 bytes from offset 6. The second array has one value
    // and gets two zeros; the third has four and loses its -4.
    EXPECT_EQ(ir.mid(6, 72), doubles({0, 4, 8}) + doubles({1.5, 0, 0}) + doubles({-1, -2, -3}));
    EXPECT_EQ(ir.mid(78).toHex(), QByteArray("0000"));
    // The image form must apply the same padding and cutting as the separate arrays.
    EXPECT_EQ(WR::Encode(WR::IrImage{{0, 4, 8}, {1.5}, {-1, -2, -3, -4}, QString()}), ir);
}

TEST(WorkspaceRecords, NamesAndImpulseResponsesKeepTheirLayout)
{
    // "Default" as a counted name; an empty name as a single 0
    const QByteArray ir = WR::Encode(WR::IrImage{{0, 4}, {0, 0}, {0, 0}, QStringLiteral("Default")});
    // 6 bytes of version and count, 48 for three arrays of two doubles, 2 for the name's length
    // and 14 for its seven characters: 70 in all.
    EXPECT_EQ(ir.size(), 6 + 3 * 8 * 2 + 2 + 2 * 7);
    EXPECT_EQ(ir.mid(6 + 48).toHex(), QByteArray("0700" "4400" "6500" "6600" "6100" "7500" "6c00" "7400"));
    WR::PeqImage peq = SamplePeq();
    peq.fileName.clear();
    const QByteArray p = WR::Encode(peq);
    const auto back = WR::DecodePeq(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileName, QString());
    // Compares the whole image, since a wrongly sized empty name would shift whatever follows it.
    EXPECT_EQ(*back, peq);
    EXPECT_EQ(WR::DecodePeq(WR::Encode(SamplePeq()))->fileName, QStringLiteral("Room \u00e9"));
    // Two bytes are just the length of the name: unlike the records above, this one has no version
    // in front.
    EXPECT_EQ(WR::EncodeSessionName(QString()).size(), 2);
    EXPECT_EQ(*WR::DecodeSessionName(WR::EncodeSessionName(QStringLiteral("Session1"))), "Session1");
}

TEST(WorkspaceRecords, CountsOutsideTheirTablesReadAsMissing)
{
    // a grid table with another row count, a last row past the table, a segment count past it
    WR::PeqImage wrongRows = SamplePeq();
    // The encoder writes a table as it is given, so bad files can be made with it; the refusal has
    // to come from the decoder. Here the table has eleven rows instead of ten.
    wrongRows.eqTable = Table(10, 1);
    EXPECT_FALSE(WR::DecodePeq(WR::Encode(wrongRows)));
    WR::PeqImage pastLast = SamplePeq();
    // The rows end at index 9, so 10 is the first value out of range.
    pastLast.eqTable.LastUsedRow = 10;
    EXPECT_FALSE(WR::DecodePeq(WR::Encode(pastLast)));
    WR::PeqImage tooMany = SamplePeq();
    // 41 segments against the 40 rows of the segment table, one too many. The smoothing case below
    // does the same with 32 against 31.
    tooMany.segments = {std::vector<double>(41, 1.0), std::vector<double>(41, 2.0), std::vector<double>(41, 0.0)};
    EXPECT_FALSE(WR::DecodePeq(WR::Encode(tooMany)));
    WR::SmoothImage smooth{{std::vector<double>(32, 1.0), std::vector<double>(32, 2.0), std::vector<double>(32, 0.0)},
                           Table(30, 1)};
    EXPECT_FALSE(WR::DecodeSmooth(WR::Encode(smooth, WR::SmoothMagnVersion), WR::SmoothMagnVersion));
    // an IR whose count promises more than the file holds is refused before anything is sized
    QByteArray ir = WR::Encode(WR::IrImage{{0}, {0}, {0}, QString()});
    // Bytes 2 to 5 become FF FF FF 7F, the highest index 2147483647. Adding one to get the element
    // count would no longer fit a signed 32-bit number, so the limit has to be checked with care
    // for that.
    ir[2] = char(0xFF);
    ir[3] = char(0xFF);
    ir[4] = char(0xFF);
    ir[5] = char(0x7F);
    EXPECT_FALSE(WR::DecodeIr(ir));
}

class WorkspaceSaveTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the folder below is made under its root.
        EqorraFixture::SetUp();
        QDir(root.path()).mkpath(QStringLiteral("AEQ/Tmp"));
        ModAEQTabGrid::DimensionTables();
    }
};

TEST_F(WorkspaceSaveTest, SavedWorkspaceComesBackIntoTheSettingsObjectsAndTables)
{
    namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;
    ModMain::AeqChannel = 9;
    DP::MainSettings.SetCorrectionType(1);
    // The values set from here on have to differ from the defaults, or a load that did nothing
    // would pass; the taps, for instance, start at 512 and are set to 384.
    DP::MainSettings.SetMaxBoost(9);
    SP::IrWindow.SetAutoWindow(false);
    SP::IrWindow.SetStartMode0(-0.015);
    SP::IrWindow.SetTaperPercent(40);
    CO::Fir.SetTaps(384);
    CO::Iir.SetFilterCount(6);
    CO::ResetUnusedFilters = 1;
    TP::Target.SetLevel(-4.5);
    TP::TargetPeqPoints[1].SetFrequency(2500);
    TP::TargetPeqPoints[1].SetGain(3);
    TP::PostTargetPeqPoints[0].SetQ(2);
    CB::MagnCorrection.SetMaxFrequency(6000);
    CB::PhaseBands[2].SetAmount(55);
    SP::SmoothMagnStarts = {20, 1000};
    SP::SmoothMagnStops = {1000, 20000};
    SP::SmoothMagnWidths = {0.333, 0.166};
    ModAEQTabGrid::EqTargetTable = Table(9, 2);
    ModAEQTabGrid::SmoothPhaseTable = Table(30, 1);
    // Index 2 points at Warm, the third entry. The saved index only means something together with
    // a list that has such an entry.
    ModAEQImportTarget::TargetFileList = {"FLAT", "AUTO", "Warm"};
    ModAEQImportTarget::TargetFileIndex = 2;
    ModAEQImportTarget::TargetSegmentArrays = {{20}, {200}, {-3}};
    ModAEQProject::SaveWorkspace();
    for (const char* name : {"Device", "Param", "IrCutParam", "AeqFir", "AeqIir", "Peq", "PostPeq", "MagnCorr",
                             "PhaseCorr", "SmoothMagn", "SmoothPhase", "extra", "Asio"})
        EXPECT_TRUE(QFile::exists(root.path() + "/AEQ/Tmp/" + name + ".tmp")) << name;
    EXPECT_EQ(QFileInfo(root.path() + "/AEQ/Tmp/Device.tmp").size(), 16);

    // the page restores rows in use without their selection marks, and only for a listed base
    auto savedTable = ModAEQTabGrid::EqTargetTable;
    auto savedSmooth = Table(30, 1);
    // Table marks row 0 as selected, so both expected copies lose their marks before the
    // comparison.
    for (auto* t : {&savedTable, &savedSmooth}) {
        for (auto& row : t->rows)
            row.Selected = 0;
        t->SelectedRow = -1;
    }
    // Wipes the settings in memory, so what is found after the load was read from the files. The
    // application root has to be set again before any path is used.
    ResetAllModules();
    ModMain::SetAppRoot(root.path());
    ASSERT_TRUE(ModAEQImportTarget::EnsureFolder(ModAEQImportTarget::TargetFolder()));
    // The target has to exist on disk to be listed again at index 2. An empty file is enough: the
    // slope -3 checked below comes from the saved workspace, not from this file.
    QFile warm(ModAEQImportTarget::TargetFolder() + "/Warm.txt");
    ASSERT_TRUE(warm.open(QIODevice::WriteOnly));
    warm.close();
    DP::LoadWorkspace();
    EXPECT_EQ(DP::MainSettings.CorrectionType(), 1);
    // The type is held in two places, and the load has to bring both into line.
    EXPECT_EQ(CO::CorrectionType, 1);
    EXPECT_EQ(DP::MainSettings.MaxBoost(), 9);
    EXPECT_FALSE(SP::IrWindow.AutoWindow());
    EXPECT_EQ(SP::IrWindow.StartMode0(), -0.015);
    EXPECT_EQ(SP::IrWindow.TaperPercent(), 40);
    EXPECT_EQ(CO::Fir.Taps(), 384);
    EXPECT_EQ(CO::Fir.UpperFrequency(), 18000);
    EXPECT_EQ(CO::Iir.FilterCount(), 6);
    EXPECT_EQ(CO::ResetUnusedFilters, 1);
    EXPECT_EQ(TP::Target.Level(), -4.5);
    EXPECT_EQ(TP::TargetPeqPoints[1].Frequency(), 2500);
    EXPECT_EQ(TP::TargetPeqPoints[1].Gain(), 3);
    EXPECT_EQ(TP::PostTargetPeqPoints[0].Q(), 2);
    EXPECT_EQ(CB::MagnCorrection.MaxFrequency(), 6000);
    EXPECT_EQ(CB::PhaseBands[2].Amount(), 55);
    // The widths were saved from the plain arrays and are read here from the settings object, so
    // the load must pass them on to it.
    EXPECT_EQ(SP::MagnSmoothing.SegmentWidths(), (std::vector<double>{0.333, 0.166}));
    EXPECT_EQ(ModAEQTabGrid::EqTargetTable, savedTable);
    EXPECT_EQ(ModAEQTabGrid::SmoothPhaseTable, savedSmooth);
    EXPECT_EQ(ModAEQImportTarget::TargetFileIndex, 2);
    EXPECT_EQ(TP::Target.SegmentSlopes(), std::vector<double>{-3});
    // The channel was set as AeqChannel and comes back through the device record.
    EXPECT_EQ(ModAEQProject::DeviceView.Channel, 9);
    EXPECT_FALSE(CB::ShowMagnBands);
}

TEST_F(WorkspaceSaveTest, MissingOrForeignFilesLeaveTheDefaults)
{
    // one foreign file among good ones: only its group keeps the defaults
    DesignPage::CorrectionOptions::Fir.SetTaps(128);
    DesignPage::CorrectionOptions::Iir.SetFilterCount(4);
    ModAEQProject::SaveAeqFirTmp();
    ModAEQProject::SaveAeqIirTmp();
    QFile fir(root.path() + "/AEQ/Tmp/AeqFir.tmp");
    // ReadWrite keeps the contents, where WriteOnly alone would truncate the file. Only the two
    // version bytes are replaced, so the refusal is due to the version and not to the length.
    ASSERT_TRUE(fir.open(QIODevice::ReadWrite));
    fir.write(QByteArray("\x05\x00", 2));
    fir.close();
    // Without the reset, the 128 taps set above would still be in memory and the check for the
    // default 512 would say nothing about the load.
    ResetAllModules();
    ModMain::SetAppRoot(root.path());
    DesignPage::LoadWorkspace();
    EXPECT_EQ(DesignPage::CorrectionOptions::Fir.Taps(), 512);
    EXPECT_EQ(DesignPage::CorrectionOptions::Iir.FilterCount(), 4);

    // colours: version 12 changes nothing
    ModAEQPlotCalcolate::TraceColors[3] = 0x123456;
    const QString colors = ModAEQProject::TmpPath("TraceColor.tmp");
    ASSERT_TRUE(ModAEQProject::SaveTraceColors(colors));
    // Back to the defaults first, so that finding 0x123456 afterwards proves the file was read.
    ModAEQPlotCalcolate::TraceColors = ModAEQPlotCalcolate::DefaultTraceColors;
    ASSERT_TRUE(ModAEQProject::LoadTraceColors(colors));
    EXPECT_EQ(ModAEQPlotCalcolate::TraceColors[3], 0x123456u);
    QFile file(colors);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray("\x0c\x00", 2));
    file.close();
    // With the defaults in place, the comparison of all colours at the end shows that a refused
    // file does not change even some of them.
    ModAEQPlotCalcolate::TraceColors = ModAEQPlotCalcolate::DefaultTraceColors;
    EXPECT_FALSE(ModAEQProject::LoadTraceColors(colors));
    EXPECT_EQ(ModAEQPlotCalcolate::TraceColors, ModAEQPlotCalcolate::DefaultTraceColors);
}

} // namespace
