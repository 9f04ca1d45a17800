/*
 * Carries the equalizer's live settings to and from disk through the module-level images. On a
 * save, a Capture function copies the live objects into an image, which is then encoded and handed
 * to WriteFile. A load stops at the image, so the matching PutBack has to follow before the page
 * sees the values. Saving between the two captures again and overwrites what was just loaded. The
 * sound-card choice, the trace colours and the plot lists skip this two-step path and go straight
 * into their own modules.
 */
#include "equalizer/support/ModAEQProject.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace ModAEQProject {

namespace WR = WorkspaceRecords;

namespace {

// Gives nullopt only when the file cannot be opened. An empty file gives an empty array, which
// goes on to the decoder to be judged there.
std::optional<QByteArray> Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Reads a file and decodes it into image; false (image untouched) when either fails.
template <class T, class Decode>
bool Load(const QString& name, T& image, Decode decode)
{
    // Only a bare file name is taken here and looked up in the Tmp folder; files elsewhere go
    // through Read with their full path.
    const auto bytes = Read(TmpPath(name));
    if (!bytes)
        return false;
    const auto decoded = decode(*bytes);
    if (!decoded)
        return false;
    image = *decoded;
    return true;
}

// Flags are stored as -1 for true and 0 for false. The functions that put them back test for != 0,
// so another non-zero value in a file also counts as true.
int16_t Flag(bool value)
{
    return value ? -1 : 0;
}

// The fields are filled by position, so this order must follow the declaration of PeqPointRecord.
// PutPoint is the reverse and has to cover the same five values.
WR::PeqPointRecord PointRecord(const PeqPointSettings& p)
{
    return WR::PeqPointRecord{Flag(p.Enabled()), p.Kind(), p.Frequency(), p.Gain(), p.Q()};
}

void PutPoint(const WR::PeqPointRecord& r, PeqPointSettings& p)
{
    p.SetEnabled(r.Enabled != 0);
    p.SetKind(r.Kind);
    p.SetFrequency(r.Frequency);
    p.SetGain(r.Gain);
    p.SetQ(r.Q);
}

// Builds a fresh image for either the magnitude or the phase correction. The live bands give the
// loop its length, so the image must have room for all ten.
WR::CorrectionImage CorrectionOf(const CorrectionSettings& s, const std::array<CorrectionBandSettings, 10>& bands,
                                 const ModAEQTabGrid::GridRowTable& table)
{
    WR::CorrectionImage image;
    image.Enabled = Flag(s.Enabled());
    image.AutoRange = Flag(s.AutoRange());
    image.AutoBands = Flag(s.AutoBands());
    image.RangeMin = s.MinFrequency();
    image.RangeMax = s.MaxFrequency();
    for (size_t i = 0; i < bands.size(); ++i)
        image.bands[i] = WR::BandTriple{bands[i].Frequency(), bands[i].Bandwidth(), bands[i].Amount()};
    image.table = table;
    return image;
}

// Mirror of CorrectionOf: a value added to one has to be added to the other, or it is lost between
// a save and the next load.
void PutCorrection(const WR::CorrectionImage& image, CorrectionSettings& s, std::array<CorrectionBandSettings, 10>& bands,
                   ModAEQTabGrid::GridRowTable& table)
{
    s.SetEnabled(image.Enabled != 0);
    s.SetAutoRange(image.AutoRange != 0);
    s.SetAutoBands(image.AutoBands != 0);
    s.SetMinFrequency(image.RangeMin);
    s.SetMaxFrequency(image.RangeMax);
    for (size_t i = 0; i < bands.size(); ++i) {
        bands[i].SetFrequency(image.bands[i].Frequency);
        bands[i].SetBandwidth(image.bands[i].Bandwidth);
        bands[i].SetAmount(image.bands[i].Amount);
    }
    // The whole table is replaced, including its MaxRow, LastUsedRow and SelectedRow, so the
    // stored dimensions take the place of the ones set at start.
    table = image.table;
}

WR::SmoothImage SmoothOf(const std::vector<double>& starts, const std::vector<double>& stops,
                         const std::vector<double>& widths, const ModAEQTabGrid::GridRowTable& table)
{
    return WR::SmoothImage{WR::SegmentArrays{starts, stops, widths}, table};
}

// The segments end up in two places: the page's three arrays and the settings object. Both are set
// here so that they agree, and the capture functions later read the arrays, not the settings
// object.
void PutSmooth(const WR::SmoothImage& image, SmoothSettings& s, std::vector<double>& starts, std::vector<double>& stops,
               std::vector<double>& widths, ModAEQTabGrid::GridRowTable& table)
{
    starts = image.segments.starts;
    stops = image.segments.stops;
    widths = image.segments.values;
    PutSmoothSegments(image.segments, s);
    table = image.table;
}

// An index outside the list, such as -1 for no choice or 2 in a list of two names, gives an empty
// string instead of reading past the end.
QString ListEntry(const QStringList& list, int index)
{
    return index >= 0 && index < list.size() ? list[index] : QString();
}

} // namespace

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // a base folder the control program has not laid out yet gets the folder on the first save
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The reason is collected in a local and copied to LastError only on failure. A successful
    // write therefore leaves an older reason standing, and LastError means something only after a
    // false result.
    QString why;
    if (AppPaths::WriteFileAtomically(path, bytes, false, &why))
        return true;
    LastError = why;
    return false;
}

// Takes the reason from LastError, so it has to be called before another failing write replaces
// that text.
void TellNotWritten(const QString& path)
{
    Dialogs::MsgBox(QDir::toNativeSeparators(path) + QStringLiteral(" could not be written.") + AppPaths::SaveFailureDetail(LastError),
                    Dialogs::Exclamation, ModLanguage::LangText(QStringLiteral("StrCaptionSave_12")));
}

// Names the folder rather than one file, by asking TmpPath for a path without a file name. Like
// TellNotWritten it shows the reason in LastError, which after several failures is the latest one.
void TellWorkspaceNotWritten()
{
    Dialogs::MsgBox(QStringLiteral("The workspace in %1 could not be written: what was changed since it was last written "
                                   "will not be there at the next start.")
                            .arg(QDir::toNativeSeparators(TmpPath(QString())))
                        + AppPaths::SaveFailureDetail(LastError),
                    Dialogs::Exclamation, ModLanguage::LangText(QStringLiteral("StrCaptionSave_12")));
}

QString TmpPath(const QString& name)
{
    return AppPaths::ResolveFrom(ModMain::AeqFolder, QStringLiteral("\\Tmp\\") + name);
}

// ---- writers --------------------------------------------------------------------------

void CaptureDevice()
{
    // These values come from three different modules. None of the PutBack functions hands them on
    // again, so after LoadDeviceTmp they are to be taken from DeviceView itself.
    DeviceView.PlotView = PlotView::PlotViewMode;
    DeviceView.Channel = ModMain::AeqChannel;
    DeviceView.ShowMagnBands = Flag(DesignPage::CorrectionBands::ShowMagnBands);
    DeviceView.ShowPhaseBands = Flag(DesignPage::CorrectionBands::ShowPhaseBands);
    DeviceView.ProjectTag = DesignPage::ProjectTag;
}

// Captures first, so the file gets the state on screen and not the image left by an earlier load.
// The other workspace writers follow the same pattern.
bool SaveDeviceTmp()
{
    CaptureDevice();
    return WriteFile(TmpPath(QStringLiteral("Device.tmp")), WR::Encode(DeviceView));
}

void CaptureParam()
{
    const AeqMainSettings& s = DesignPage::MainSettings;
    // Filled by position: mode, correction type, then maximum boost, in the order MainRecord
    // declares them.
    Main = WR::MainRecord{s.Mode(), s.CorrectionType(), s.MaxBoost()};
}

bool SaveParamTmp()
{
    CaptureParam();
    return WriteFile(TmpPath(QStringLiteral("Param.tmp")), WR::Encode(Main));
}

void CaptureIrCutParam()
{
    const IrWindowSettings& s = DesignPage::SmoothingPanel::IrWindow;
    // Extra1..4 and ExtraLong are members the program only carries: they keep what was read
    IrWindow.AutoWindow = Flag(s.AutoWindow());
    // The Mode0 pair goes to WindowStart and WindowEnd, the Mode1 pair to the Alt fields.
    // PutIrWindow relies on the same pairing.
    IrWindow.WindowStart = s.StartMode0();
    IrWindow.WindowEnd = s.EndMode0();
    IrWindow.WindowStartAlt = s.StartMode1();
    IrWindow.WindowEndAlt = s.EndMode1();
    IrWindow.TaperPercent = s.TaperPercent();
}

bool SaveIrCutParamTmp()
{
    CaptureIrCutParam();
    return WriteFile(TmpPath(QStringLiteral("IrCutParam.tmp")), WR::Encode(IrWindow));
}

void CaptureAeqFir()
{
    const FirSettings& s = DesignPage::CorrectionOptions::Fir;
    // The five flags all have the same type, so two of them swapped here would still compile and
    // would be stored under each other's name. Keep the order in step with FirRecord and check it
    // against PutBackAeqFir.
    Fir = WR::FirRecord{s.Taps(), s.Latency(), Flag(s.MinimumPhase()), Flag(s.LinearPhase()), Flag(s.AutoLatency()),
                        Flag(s.MinimizeLatency()), Flag(s.MinimizeError())};
}

bool SaveAeqFirTmp()
{
    CaptureAeqFir();
    return WriteFile(TmpPath(QStringLiteral("AeqFir.tmp")), WR::Encode(Fir));
}

void CaptureAeqIir()
{
    const IirSettings& s = DesignPage::CorrectionOptions::Iir;
    // ResetUnusedFilters lives beside the settings object, not in it, and is stored as it is held,
    // without going through Flag. PutBackAeqIir returns it the same way.
    Iir = WR::IirRecord{s.SampleRate(), s.FilterCount(), s.MaxGain(), s.MinGain(), DesignPage::CorrectionOptions::ResetUnusedFilters};
}

bool SaveAeqIirTmp()
{
    CaptureAeqIir();
    return WriteFile(TmpPath(QStringLiteral("AeqIir.tmp")), WR::Encode(Iir));
}

// Collects the target from three places: the settings and points of the target panel, the two grid
// tables, and the file choice and segments of the import module.
void CapturePeq()
{
    namespace IT = ModAEQImportTarget;
    const TargetSettings& t = DesignPage::TargetPanel::Target;
    Peq.target = WR::TargetRecord{Flag(t.Enabled()), t.Level(), t.Kind()};
    for (size_t i = 0; i < Peq.points.size(); ++i)
        Peq.points[i] = PointRecord(DesignPage::TargetPanel::TargetPeqPoints[i]);
    Peq.eqTable = ModAEQTabGrid::EqTargetTable;
    Peq.segTable = ModAEQTabGrid::TargetSegTable;
    Peq.modified = IT::TargetModified;
    Peq.fileIndex = IT::TargetFileIndex;
    // The index is stored as it stands and the name is looked up from it. With index 2 in a list
    // of two files, fileIndex stays 2 and fileName is empty. PutBackPeq restores the index alone;
    // the name stays in the image.
    Peq.fileName = ListEntry(IT::TargetFileList, IT::TargetFileIndex);
    Peq.segments = IT::TargetSegmentArrays;
}

bool SavePeqTmp()
{
    CapturePeq();
    // The saved copy is brought level with the live arrays here and in PutBackPeq, but not in
    // CapturePeq. CaptureSettings can thus take a snapshot without making the segments count as
    // saved.
    ModAEQImportTarget::SavedTargetSegmentArrays = ModAEQImportTarget::TargetSegmentArrays;
    return WriteFile(TmpPath(QStringLiteral("Peq.tmp")), WR::Encode(Peq));
}

void CapturePostPeq()
{
    namespace IT = ModAEQImportTarget;
    // The loop length comes from the image, so the page's point array must hold at least as many
    // entries.
    for (size_t i = 0; i < PostPeq.points.size(); ++i)
        PostPeq.points[i] = PointRecord(DesignPage::TargetPanel::PostTargetPeqPoints[i]);
    PostPeq.table = ModAEQTabGrid::EqPostTargetTable;
    PostPeq.modified = IT::PostTargetModified;
    PostPeq.fileIndex = IT::PostTargetFileIndex;
    PostPeq.fileName = ListEntry(IT::PostTargetFileList, IT::PostTargetFileIndex);
}

bool SavePostPeqTmp()
{
    CapturePostPeq();
    return WriteFile(TmpPath(QStringLiteral("PostPeq.tmp")), WR::Encode(PostPeq));
}

void CaptureMagnCorr()
{
    MagnCorr = CorrectionOf(DesignPage::CorrectionBands::MagnCorrection, DesignPage::CorrectionBands::MagnBands, ModAEQTabGrid::AeqMagnTable);
}

bool SaveMagnCorrTmp()
{
    CaptureMagnCorr();
    // The version written here has to be the one LoadMagnCorrTmp gives the decoder, since a file
    // with another version is refused. The phase file has a version constant of its own although
    // both use the same image type.
    return WriteFile(TmpPath(QStringLiteral("MagnCorr.tmp")), WR::Encode(MagnCorr, WR::MagnCorrVersion));
}

void CapturePhaseCorr()
{
    PhaseCorr = CorrectionOf(DesignPage::CorrectionBands::PhaseCorrection, DesignPage::CorrectionBands::PhaseBands, ModAEQTabGrid::AeqPhaseTable);
}

bool SavePhaseCorrTmp()
{
    CapturePhaseCorr();
    return WriteFile(TmpPath(QStringLiteral("PhaseCorr.tmp")), WR::Encode(PhaseCorr, WR::PhaseCorrVersion));
}

void CaptureSmoothMagn()
{
    // Reads the page's arrays, not the MagnSmoothing object. A change made only in that object
    // would not reach the file.
    SmoothMagn = SmoothOf(DesignPage::SmoothingPanel::SmoothMagnStarts, DesignPage::SmoothingPanel::SmoothMagnStops, DesignPage::SmoothingPanel::SmoothMagnWidths,
                          ModAEQTabGrid::SmoothMagnTable);
}

bool SaveSmoothMagnTmp()
{
    CaptureSmoothMagn();
    return WriteFile(TmpPath(QStringLiteral("SmoothMagn.tmp")), WR::Encode(SmoothMagn, WR::SmoothMagnVersion));
}

void CaptureSmoothPhase()
{
    SmoothPhase = SmoothOf(DesignPage::SmoothingPanel::SmoothPhaseStarts, DesignPage::SmoothingPanel::SmoothPhaseStops, DesignPage::SmoothingPanel::SmoothPhaseWidths,
                           ModAEQTabGrid::SmoothPhaseTable);
}

bool SaveSmoothPhaseTmp()
{
    CaptureSmoothPhase();
    return WriteFile(TmpPath(QStringLiteral("SmoothPhase.tmp")), WR::Encode(SmoothPhase, WR::SmoothPhaseVersion));
}

// Overwrites all eleven images with the live state, so anything loaded but not yet put back is
// gone afterwards. The session name, the sound-card choice and the trace lists have no part in it.
void CaptureSettings()
{
    CaptureDevice();
    CaptureParam();
    CaptureIrCutParam();
    CaptureAeqFir();
    CaptureAeqIir();
    CapturePeq();
    CapturePostPeq();
    CaptureMagnCorr();
    CapturePhaseCorr();
    CaptureSmoothMagn();
    CaptureSmoothPhase();
}

// ---- readers --------------------------------------------------------------------------

bool LoadDeviceTmp() { return Load(QStringLiteral("Device.tmp"), DeviceView, WR::DecodeDeviceView); }
// Like the other loaders of this group, this fills the image only; PutBackParam makes the values
// take effect.
bool LoadParamTmp() { return Load(QStringLiteral("Param.tmp"), Main, WR::DecodeMain); }
bool LoadIrCutParamTmp() { return Load(QStringLiteral("IrCutParam.tmp"), IrWindow, WR::DecodeIrWindow); }
bool LoadAeqFirTmp() { return Load(QStringLiteral("AeqFir.tmp"), Fir, WR::DecodeFir); }
bool LoadAeqIirTmp() { return Load(QStringLiteral("AeqIir.tmp"), Iir, WR::DecodeIir); }
bool LoadPeqTmp() { return Load(QStringLiteral("Peq.tmp"), Peq, WR::DecodePeq); }
bool LoadPostPeqTmp() { return Load(QStringLiteral("PostPeq.tmp"), PostPeq, WR::DecodePostPeq); }
bool LoadMagnCorrTmp()
{
    // Load calls its decoder with the bytes alone, so the lambda supplies the version that this
    // file must carry.
    return Load(QStringLiteral("MagnCorr.tmp"), MagnCorr,
                [](const QByteArray& b) { return WR::DecodeCorrection(b, WR::MagnCorrVersion); });
}
bool LoadPhaseCorrTmp()
{
    return Load(QStringLiteral("PhaseCorr.tmp"), PhaseCorr,
                [](const QByteArray& b) { return WR::DecodeCorrection(b, WR::PhaseCorrVersion); });
}
bool LoadSmoothMagnTmp()
{
    return Load(QStringLiteral("SmoothMagn.tmp"), SmoothMagn,
                [](const QByteArray& b) { return WR::DecodeSmooth(b, WR::SmoothMagnVersion); });
}
bool LoadSmoothPhaseTmp()
{
    return Load(QStringLiteral("SmoothPhase.tmp"), SmoothPhase,
                [](const QByteArray& b) { return WR::DecodeSmooth(b, WR::SmoothPhaseVersion); });
}

// ---- back into the live objects -------------------------------------------------------

void PutBackParam()
{
    DesignPage::MainSettings.SetMode(Main.Mode);
    DesignPage::MainSettings.SetCorrectionType(Main.CorrectionType);
    DesignPage::MainSettings.SetMaxBoost(Main.MaxBoost);
    // The correction type and the mode are also kept as separate page variables, narrowed to 16
    // bits. They are set together with MainSettings so that both hold the same choice;
    // CaptureParam reads MainSettings only.
    DesignPage::CorrectionOptions::CorrectionType = int16_t(Main.CorrectionType);
    DesignPage::SmoothingPanel::AeqMode = int16_t(Main.Mode);
}

// Takes the record and the settings object as arguments, so a window other than the module's own
// IrWindow image can be applied too. The Extra fields have no setter here and remain in the
// record.
void PutIrWindow(const WR::IrWindowRecord& r, IrWindowSettings& s)
{
    s.SetAutoWindow(r.AutoWindow != 0);
    s.SetStartMode0(r.WindowStart);
    s.SetEndMode0(r.WindowEnd);
    s.SetStartMode1(r.WindowStartAlt);
    s.SetEndMode1(r.WindowEndAlt);
    // The record can hold a fraction but the setting is a whole number. lround goes to the nearest
    // one, with halves away from zero: 12.4 becomes 12 and 12.5 becomes 13.
    s.SetTaperPercent(int(std::lround(r.TaperPercent)));
}

// SegmentArrays serves smoothing and target alike. Its values are widths here, while PutBackPeq
// passes the same member on as slopes.
void PutSmoothSegments(const WR::SegmentArrays& a, SmoothSettings& s)
{
    s.SetSegmentStarts(a.starts);
    s.SetSegmentStops(a.stops);
    s.SetSegmentWidths(a.values);
}

void PutBackIrCutParam()
{
    PutIrWindow(IrWindow, DesignPage::SmoothingPanel::IrWindow);
}

void PutBackAeqFir()
{
    FirSettings& s = DesignPage::CorrectionOptions::Fir;
    s.SetTaps(Fir.Taps);
    s.SetLatency(Fir.LatencyMs);
    s.SetMinimumPhase(Fir.MinimumPhase != 0);
    s.SetLinearPhase(Fir.LinearPhase != 0);
    s.SetAutoLatency(Fir.AutoLatency != 0);
    s.SetMinimizeLatency(Fir.MinLatency != 0);
    s.SetMinimizeError(Fir.MinError != 0);
    s.SetUpperFrequency(18000);   // the limit is not stored: it is the same at every load
}

void PutBackAeqIir()
{
    IirSettings& s = DesignPage::CorrectionOptions::Iir;
    s.SetSampleRate(Iir.SampleRate);
    s.SetFilterCount(Iir.BandCount);
    s.SetMaxGain(Iir.MaxGain);
    s.SetMinGain(Iir.MinGain);
    DesignPage::CorrectionOptions::ResetUnusedFilters = Iir.ResetUnusedFilters;
}

// Reverse of CapturePeq, spread over the same three modules. The image itself is left unchanged,
// so it can be put back more than once.
void PutBackPeq()
{
    namespace IT = ModAEQImportTarget;
    TargetSettings& t = DesignPage::TargetPanel::Target;
    t.SetEnabled(Peq.target.Enabled != 0);
    t.SetLevel(Peq.target.Level);
    t.SetKind(Peq.target.Kind);
    for (size_t i = 0; i < Peq.points.size(); ++i)
        PutPoint(Peq.points[i], DesignPage::TargetPanel::TargetPeqPoints[i]);
    ModAEQTabGrid::EqTargetTable = Peq.eqTable;
    ModAEQTabGrid::TargetSegTable = Peq.segTable;
    IT::TargetModified = Peq.modified;
    IT::TargetFileIndex = Peq.fileIndex;
    // The live and the saved arrays start out equal after a load. The three setters below give the
    // same segments to the target object, which keeps its own set; leaving one of the three places
    // out would let them drift apart.
    IT::TargetSegmentArrays = IT::SavedTargetSegmentArrays = Peq.segments;
    t.SetSegmentStarts(Peq.segments.starts);
    t.SetSegmentStops(Peq.segments.stops);
    t.SetSegmentSlopes(Peq.segments.values);
}

void PutBackPostPeq()
{
    namespace IT = ModAEQImportTarget;
    for (size_t i = 0; i < PostPeq.points.size(); ++i)
        PutPoint(PostPeq.points[i], DesignPage::TargetPanel::PostTargetPeqPoints[i]);
    ModAEQTabGrid::EqPostTargetTable = PostPeq.table;
    // As with the target, the modified mark and the file index return to the import module, while
    // the stored file name stays in PostPeq.
    IT::PostTargetModified = PostPeq.modified;
    IT::PostTargetFileIndex = PostPeq.fileIndex;
}

void PutBackMagnCorr()
{
    PutCorrection(MagnCorr, DesignPage::CorrectionBands::MagnCorrection, DesignPage::CorrectionBands::MagnBands, ModAEQTabGrid::AeqMagnTable);
}

void PutBackPhaseCorr()
{
    PutCorrection(PhaseCorr, DesignPage::CorrectionBands::PhaseCorrection, DesignPage::CorrectionBands::PhaseBands, ModAEQTabGrid::AeqPhaseTable);
}

void PutBackSmoothMagn()
{
    PutSmooth(SmoothMagn, DesignPage::SmoothingPanel::MagnSmoothing, DesignPage::SmoothingPanel::SmoothMagnStarts, DesignPage::SmoothingPanel::SmoothMagnStops,
              DesignPage::SmoothingPanel::SmoothMagnWidths, ModAEQTabGrid::SmoothMagnTable);
}

void PutBackSmoothPhase()
{
    PutSmooth(SmoothPhase, DesignPage::SmoothingPanel::PhaseSmoothing, DesignPage::SmoothingPanel::SmoothPhaseStarts, DesignPage::SmoothingPanel::SmoothPhaseStops,
              DesignPage::SmoothingPanel::SmoothPhaseWidths, ModAEQTabGrid::SmoothPhaseTable);
}

// ---- impulse responses, session, sound card, colours ----------------------------------

bool SaveIrTmp(const QString& name, const std::vector<double>& array1, const std::vector<double>& array2,
               const std::vector<double>& array3)
{
    // There is no image for impulse responses: the arrays are encoded straight from the arguments,
    // and nothing is kept in the module.
    return WriteFile(TmpPath(QStringLiteral("Ir.tmp")), WR::EncodeIr(array1, array2, array3, name));
}

bool SaveIrVerifyTmp(const QString& name, const std::vector<double>& array1, const std::vector<double>& array2,
                     const std::vector<double>& array3)
{
    return WriteFile(TmpPath(QStringLiteral("IrVerify.tmp")), WR::EncodeIr(array1, array2, array3, name));
}

// Expects a full path, not a name in Tmp, and hands the result to the caller without touching
// module state. A file that cannot be opened and one that cannot be decoded both give nullopt.
std::optional<WR::IrImage> LoadIrFile(const QString& path)
{
    const auto bytes = Read(path);
    return bytes ? WR::DecodeIr(*bytes) : std::nullopt;
}

// Stores the name of the current session, not its index, so the entry does not depend on the order
// of the list. With no valid session selected an empty name is written.
bool SaveSessionTmp()
{
    const int index = ModAEQSession::CurrentSession;
    const QString name = ListEntry(ModAEQSession::SessionNames, index);
    return WriteFile(TmpPath(QStringLiteral("extra.tmp")), WR::EncodeSessionName(name));
}

bool LoadSessionTmp()
{
    // Only StoredSessionName is set. CurrentSession stays as it is, and finding the session by
    // this name is left to the caller.
    return Load(QStringLiteral("extra.tmp"), StoredSessionName, WR::DecodeSessionName);
}

bool SaveAsioTmp()
{
    const WR::AsioChoice choice{ModAEQAsio::AsioDriverIndex, ModAEQAsio::AsioInputIndex, ModAEQAsio::AsioOutputIndex};
    return WriteFile(TmpPath(QStringLiteral("Asio.tmp")), WR::Encode(choice));
}

bool LoadAsioTmp()
{
    // Read into a local first, so a missing or unreadable file returns before TakeChoice and the
    // current driver, input and output stay.
    WR::AsioChoice choice;
    if (!Load(QStringLiteral("Asio.tmp"), choice, WR::DecodeAsio))
        return false;
    ModAEQAsio::TakeChoice(choice.driver, choice.input, choice.output);
    return true;
}

bool SaveTraceColors(const QString& path)
{
    return WriteFile(path, WR::Encode(ModAEQPlotCalcolate::TraceColors));
}

bool LoadTraceColors(const QString& path)
{
    const auto bytes = Read(path);
    // A failed read and a failed decode meet in one empty optional, and the live colours are
    // replaced only when there is a complete set.
    const auto colors = bytes ? WR::DecodeColors(*bytes) : std::nullopt;
    if (!colors)
        return false;
    ModAEQPlotCalcolate::TraceColors = *colors;
    return true;
}

// Each writer is called before its result is joined with the earlier ones. Written as all &&
// save(), the first failure would short-circuit the rest and leave their files old. If two files
// fail in WriteFile, LastError holds the reason of the later one.
bool SaveWorkspace()
{
    bool all = true;
    for (bool (*save)() : {SaveDeviceTmp, SaveParamTmp, SaveIrCutParamTmp, SaveAeqFirTmp, SaveAeqIirTmp, SavePostPeqTmp,
                           SaveMagnCorrTmp, SavePhaseCorrTmp, SaveSmoothMagnTmp, SaveSmoothPhaseTmp, SavePeqTmp,
                           SavePlotTraceLists, SaveSessionTmp, SaveAsioTmp})
        all = save() && all;
    return all;
}

bool SavePlotTraceLists()
{
    bool all = true;
    // Both views must hold at least three models, as model i is saved under number i. As in
    // SaveWorkspace, the call stands before && all so that one failure does not skip the remaining
    // lists.
    for (PlotTraceModel* plots : {PlotTraceLists::Design.data(), PlotTraceLists::Listen.data()}) {
        for (int i = 0; i < 3; ++i)
            all = plots[i].SavePlotTraces(i) && all;
        for (int i = 0; i < 3; ++i)
            all = plots[i].SavePlotPosTraces(i) && all;
    }
    // Worked out anew at each call, so one complete save after a failure clears the mark and lets
    // LoadPlotTraceLists read the files again.
    TraceListsUnwritten = !all;
    return all;
}

bool LoadPlotTraceLists()
{
    // The mark is part of the loop condition: while it is set no list is read, and the unsaved
    // lists on screen are not replaced by older files. The trace flags are shown again in both
    // cases, and the result is true either way.
    for (int i = 0; i < 3 && !TraceListsUnwritten; ++i) {
        PlotTraceLists::Design[size_t(i)].LoaPlotTraces(i);
        PlotTraceLists::Listen[size_t(i)].LoaPlotTraces(i);
    }
    ModAEQPlotCalcolate::ShowTraceFlagsRead();
    return true;
}

void Reset()
{
    // Resets the images and the module's own state only. The live settings objects, tables and
    // arrays are not touched.
    DeviceView = {};
    Main = {};
    IrWindow = {};
    Fir = {};
    Iir = {};
    Peq = {};
    PostPeq = {};
    MagnCorr = {};
    PhaseCorr = {};
    SmoothMagn = {};
    SmoothPhase = {};
    StoredSessionName.clear();
    LastError.clear();
    TraceListsUnwritten = false;
}

} // namespace ModAEQProject

QTA_MODULE_RESET(ModAEQProject);
