/*
 * Turns the text of a measured transfer function into a channel's stored curves, and computes the
 * response of a channel's FIR filter. An import runs from LoadExternalIr through ReadTransferText
 * and RunChain into Columns and Smoothed; ShowExternalIrOnChannel then copies the result into the
 * channel, and a new smoothing starts again from Columns. The window is told of changes through
 * ImportWindow, after the shared state it draws from is set. The FIR part is separate: it writes
 * the curves in ResponseCurves and remembers the last eight results so that equal filters can
 * share them.
 */
#include "control/plots/ModImportFdt.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "amp/ParamFields.h"
#include "control/programs/ProgramFile.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/Calcirra.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

namespace ModImportFdt {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kDegPerRad = 57.2957795130823;
constexpr int kImportFft = 65536, kImportRate = 48000;
constexpr int kFirFft = 32768;
// A line a little over 100 bytes a row at most: anything far larger is not a transfer function.
constexpr qint64 kMaxFileBytes = qint64(MaxRows) * 128;

void WrongFile()
{
    Dialogs::MsgBox(QStringLiteral("Wrong File"), Dialogs::Exclamation, QStringLiteral(" Error"));
}

// A cell reads as a number when all of it (blanks around allowed) is one, sign and exponent
// included; both separators were made "." before.
std::optional<double> CellValue(const QString& cell)
{
    bool ok = false;
    const double v = cell.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool ValidCurve(int16_t device, int16_t channel)
{
    // Checked before the numbers become size_t, where a negative one would turn into a huge index.
    return ModVar::ValidSlot(device) && channel >= 0 && channel < Channels;
}

bool FiniteInSingle(const std::vector<double>& curve)
{
    // A finite double can still overflow a float: 1e39 passes as a double but lies beyond the
    // largest float, about 3.4e38.
    return std::all_of(curve.begin(), curve.end(), [](double v) { return std::isfinite(float(v)); });
}

double GridFrequency(int i)
{
    if (ResponseGrid::Ready())
        return ResponseGrid::GridFrequency[size_t(i)];
    // Until the grid is ready the same spacing is computed here: index 8192 gives 24000 Hz.
    return i * (48000.0 / 16384.0);
}

} // namespace

void ClearDevice(int16_t slot)
{
    if (!ModVar::ValidSlot(slot))
        return;
    const auto s = size_t(slot);
    ImportedResponses[s] = ImportedResponseRecord{};
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    for (auto* table : {&ImportedMagnitude, &ImportedPhase})
        for (ImportedCurve& curve : (*table)[s])
            ImportedCurve().swap(curve);
}

ExternalIrView ExternalIr(int16_t device, int16_t channel)
{
    if (!ValidCurve(device, channel))
        return {};
    const auto d = size_t(device);
    const auto c = size_t(channel);
    // The caller gets either exactly CurvePoints values or nullptr, never a shorter curve. The
    // pointers lead into the stored vectors and hold only until that curve is assigned, cleared or
    // replaced.
    auto points = [](const ImportedCurve& curve) { return curve.size() == size_t(CurvePoints) ? curve.data() : nullptr; };
    return {ImportedResponses[d].Shown[c], points(ImportedMagnitude[d][c]), points(ImportedPhase[d][c])};
}

// ----- import -----

std::optional<ImportColumns> ReadTransferText(const QByteArray& bytes)
{
    // Two heading lines, then a row per line; a longer file is refused before it is split whole.
    const QList<QByteArray> lines = TextLines::Split(bytes, MaxRows + 2);
    if (lines.size() < 3 || lines.size() > MaxRows + 2)
        return std::nullopt;

    const size_t rows = size_t(lines.size()) - 2;
    ImportColumns columns;
    std::array<std::vector<double>*, 4> out = {&columns.Frequency, &columns.Magnitude, &columns.Phase, &columns.Fourth};
    for (auto* column : out)
        column->resize(rows);
    std::array<double, 4> previous = {1, 0, 0, 1};   // what a non-numeric cell of the first row reads as
    for (size_t r = 0; r < rows; ++r) {
        // Either separator reads as the decimal point.
        QString line = QString::fromLatin1(lines[qsizetype(r) + 2]);
        // A number with both a thousands mark and a decimal mark stops being one: "1,234.5"
        // becomes "1.234.5" and is treated as non-numeric.
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        std::array<QString, 4> cells;
        // Each TAB starts a new cell, so two in a row leave an empty one between them. Text after
        // the fourth cell is dropped.
        int column = 0;
        for (QChar c : line) {
            if (c == QLatin1Char('\t'))
                ++column;
            else if (column < 4)
                cells[size_t(column)] += c;
        }
        for (size_t k = 0; k < 4; ++k) {
            // A cell that is no number repeats the value above it in its column: "-3,5" followed
            // by an empty cell gives -3.5 twice. A blank line therefore repeats the whole row
            // before it.
            if (const auto v = CellValue(cells[k]))
                previous[k] = *v;
            (*out[k])[r] = previous[k];
        }
    }
    return columns;
}

std::optional<SmoothedImport> RunChain(const ImportColumns& columns, double fraction)
{
    using namespace Calcirra;
    const int rows = int(columns.Frequency.size());
    std::vector<double> interpMag(ImportBins), interpPhase(ImportBins);
    // The measured rows may have any spacing; this brings them onto the even import grid that
    // smoothing and decimation work on.
    if (fdInterpolateMeasure(columns.Frequency, columns.Magnitude, columns.Phase, rows, interpMag, interpPhase, kImportFft,
                             kImportRate) != Ok)
        return std::nullopt;
    std::vector<double> smoothMag(ImportBins), smoothPhase(ImportBins);
    SmoothedImport result;
    result.MagnitudeDb.resize(ImportBins);
    result.PhaseDeg.resize(ImportBins);
    // The order matters: the dB and the wrapping steps read what the smoothing wrote, and || stops
    // at the first step that fails.
    if (fdSmoothing(interpMag, interpPhase, smoothMag, smoothPhase, fraction, SmoothPower, 20.0, 20000.0, kImportRate,
                    kImportFft) != Ok
        || fdMagnToMagndB(smoothMag, result.MagnitudeDb, ImportBins) != Ok
        || fdWrapPhase(smoothPhase, result.PhaseDeg, ImportBins) != Ok)
        return std::nullopt;
    for (double& v : result.PhaseDeg)
        v *= kDegPerRad;
    // Every fourth point lies on the response grid (2.9296875 Hz apart).
    result.ResultMagnitudeDb.resize(CurvePoints);
    result.ResultPhase.resize(CurvePoints);
    for (int i = 0; i < CurvePoints; ++i) {
        result.ResultMagnitudeDb[size_t(i)] = result.MagnitudeDb[size_t(4 * i)];
        // Taken from smoothPhase, before wrapping and in radians, unlike PhaseDeg, which is for
        // display. Point 1000 reads bin 4000, at 2929.6875 Hz; the last point, 8192, reads bin
        // 32768, still inside the 32770 bins.
        result.ResultPhase[size_t(i)] = smoothPhase[size_t(4 * i)];
    }
    // Rows of numbers can still be a level or a phase no curve holds (1e300 dB, 1e45 degrees):
    // such a file is refused, never drawn or stored as infinities. The channel keeps its curves
    // in single precision, so they must be finite there.
    for (const auto* curve : {&result.MagnitudeDb, &result.PhaseDeg, &result.ResultMagnitudeDb, &result.ResultPhase})
        if (!FiniteInSingle(*curve))
            return std::nullopt;
    return result;
}

bool LoadExternalIr()
{
    Dialogs::FileRequest request;
    request.title = QString();
    request.initialFolder = ModCommon::LastFolder;
    request.filter = QStringLiteral("IR (*.Txt)|*.txt");
    const auto choice = Dialogs::FileDialog(request);
    if (!choice)
        return false;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    // The last four characters, ".txt" in the usual case, are cut before the name is checked. A
    // shorter name becomes empty instead of giving a negative length.
    if (ModFunc::CheckFileName(choice->fileName.left(std::max<qsizetype>(0, choice->fileName.size() - 4)), 0) != -1)
        return false;
    QFile file(choice->fullPath);
    // The ending is compared in upper case, so "txt" and "TXT" both pass. A file that does not
    // exist has size 0 and is refused here too.
    if (!choice->fullPath.right(3).toUpper().endsWith(QStringLiteral("TXT")) || QFileInfo(file).size() < 2) {
        WrongFile();
        return false;
    }
    // Everything is built aside and committed only when the whole import succeeded.
    std::optional<ImportColumns> columns;
    // The size is tested before the read, so a file above 262144 * 128 = 33554432 bytes is never
    // brought into memory. It leaves columns empty and ends in the same message as a bad file.
    if (QFileInfo(file).size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly))
        columns = ReadTransferText(file.readAll());
    std::optional<SmoothedImport> smoothed;
    if (columns)
        smoothed = RunChain(*columns, OptionLists::SmoothingFractions[size_t(std::clamp<int>(SmoothingCode, 0, 5))]);
    if (!smoothed) {
        WrongFile();
        return false;
    }
    // From here nothing can refuse the import. Columns is kept beside the result so that another
    // smoothing can be tried without reading the file again.
    Columns = std::move(*columns);
    Smoothed = std::move(*smoothed);
    ColumnsLoaded = true;
    // Set before the views are called, so that the redraw takes the new smoothed curve and not the
    // stored one.
    Graph = GraphContent::Smoothed;
    ImportWindow.Call(&ImportView::ShowSmoothingSelector);
    ImportWindow.Call(&ImportView::ShowGraphs);
    // Kept beyond the caption: ShowExternalIrOnChannel stores it as the channel's file name.
    ImportFileTitle = choice->fileName;
    ImportWindow.Call(&ImportView::SetCaption, QStringLiteral("External IR: ") + ImportFileTitle);
    ImportDone = true;
    return true;
}

void ImportWindowOpened()
{
    ImportDone = false;
    // The old columns stay in memory; clearing the flag is enough to make SmoothExternalIr refuse
    // them. SmoothingCode is left alone, so the last choice carries over to the next import.
    ColumnsLoaded = false;
}

bool ChooseSmoothing(int16_t code)
{
    // Stored even when no columns are loaded, because the next LoadExternalIr smooths with it. The
    // stored code is not limited; both places that use it as an index clamp it, so 7 would select
    // entry 5.
    SmoothingCode = code;
    return SmoothExternalIr(OptionLists::SmoothingFractions[size_t(std::clamp<int>(code, 0, 5))]);
}

bool SmoothExternalIr(double fraction)
{
    if (!ColumnsLoaded)
        return false;
    // Always computed from the columns as read, not from the previous result, so repeated choices
    // do not smooth the curve twice.
    auto smoothed = RunChain(Columns, fraction);
    if (!smoothed) {
        WrongFile();
        return false;
    }
    Smoothed = std::move(*smoothed);
    Graph = GraphContent::Smoothed;
    ImportWindow.Call(&ImportView::ShowGraphs);
    return true;
}

void ShowExternalIr(int16_t device, int16_t channel)
{
    // Zeros go in first, so a channel with no stored curve shows as flat. An invalid channel
    // returns with these zeros, without switching Graph or redrawing.
    ViewMagnitude.assign(CurvePoints, 0.0f);
    ViewPhase.assign(CurvePoints, 0.0f);
    if (!ValidCurve(device, channel))
        return;
    const auto d = size_t(device), c = size_t(channel);
    const ImportedCurve& magnitude = ImportedMagnitude[d][c];
    // A copy, because WrapPhaseArray works in place and the stored phase must keep its unwrapped
    // radians.
    ImportedCurve phase = ImportedPhase[d][c];
    if (phase.size() == size_t(CurvePoints)) {
        WrapPhaseArray(phase);
        // A stored 3.5 rad wraps to about -2.783 and shows as about -159.5 degrees. The limit
        // keeps values at the very edge, such as -180, just inside the graph.
        for (int i = 0; i < CurvePoints; ++i)
            ViewPhase[size_t(i)] = float(std::clamp(phase[size_t(i)] * kDegPerRad, -179.0, 179.0));
    }
    if (magnitude.size() == size_t(CurvePoints))
        std::copy(magnitude.begin(), magnitude.end(), ViewMagnitude.begin());
    Graph = GraphContent::Stored;
    ImportWindow.Call(&ImportView::ShowGraphs);
    ImportFileTitle = ImportedResponses[d].FileName[c];
}

void ShowExternalIrOnChannel(int16_t device, int16_t channel)
{
    // The size test stands for "a result exists": until a chain has succeeded, or after Reset,
    // ResultPhase is empty and the channel keeps what it has.
    if (!ValidCurve(device, channel) || Smoothed.ResultPhase.size() != size_t(CurvePoints))
        return;
    const auto d = size_t(device), c = size_t(channel);
    ImportedMagnitude[d][c].assign(Smoothed.ResultMagnitudeDb.begin(), Smoothed.ResultMagnitudeDb.end());
    ImportedPhase[d][c].assign(Smoothed.ResultPhase.begin(), Smoothed.ResultPhase.end());
    // Only Loaded is set; Shown stays as it was, so storing a curve does not by itself switch the
    // overlay on.
    ImportedResponses[d].Loaded[c] = 1;
    ImportedResponses[d].FileName[c] = ImportFileTitle;
    ModGraph::RefreshChannelPlot(device, channel);
}

const ImportGraphAxis& ImportAxis(int kind)
{
    static const ImportGraphAxis magnitude{40, -80, {40, 30, 20, 10, 0, -10, -20, -30, -40, -50, -60, -70, -79.6},
                                           {"+40", "+20", "0", "-20", "-40", "-60", "-80"}};
    static const ImportGraphAxis phase{180, -180, {180, 150, 120, 90, 60, 30, 0, -30, -60, -90, -120, -150, -179},
                                       {"+180", "+120", "+60", "0", "-60", "-120", "-180"}};
    return kind % 2 == 0 ? magnitude : phase;
}

// ----- FIR response and phase helpers -----

double TapValue(int32_t word)
{
    // 0x200000 gives 1.0, 0x800000 gives -4.0 and 0xFFFFFF gives -1/2097152, the smallest negative
    // step. The word must come without sign extension, as the upper half is recognised by its
    // size.
    return word <= 0x7FFFFF ? word / 2097152.0 : -((16777216.0 - word) / 2097152.0);
}

namespace {

// The FIR responses computed last, by what they were computed from. A connect computes the
// response of every channel of every amplifier, and most channels hold the same filter (the
// unused one above all): a channel whose taps and flag match one of these, while its curves are
// still as computed, shares them instead of computing and storing the same points again.
struct KeptFirResponse {
    std::array<int32_t, 512> taps{};
    int flag = 0;
    int16_t device = 0;
    int16_t channel = 0;
    // No points are kept here, only where they lie. A generation that differs from the one noted
    // means that curve was written since, and the entry no longer describes it.
    uint32_t magnitudeGeneration = 0;
    uint32_t phaseGeneration = 0;
};
// Used as a ring: nextKeptFir is the place written next, keptFirCount how many entries are filled.
std::array<KeptFirResponse, 8> keptFirResponses;
size_t keptFirCount = 0;
size_t nextKeptFir = 0;
// The decimation path they were computed with (set at start-up): another one forgets them all.
std::vector<double> keptDecIntTaps, keptDecIntResponse;
int keptDecIntPeak = 0;

const KeptFirResponse* FindFirResponse(const std::array<int32_t, 512>& taps, int flag)
{
    // The taps and the response of the path are compared by value, so a change is noticed whoever
    // made it. The new path is noted at once, and the search ends because no entry belongs to it
    // yet.
    if (ModGraph::DecIntPeak != keptDecIntPeak || ModGraph::DecIntTaps != keptDecIntTaps
        || ModGraph::DecIntResponse != keptDecIntResponse) {
        keptFirCount = 0;
        nextKeptFir = 0;
        keptDecIntPeak = ModGraph::DecIntPeak;
        keptDecIntTaps = ModGraph::DecIntTaps;
        keptDecIntResponse = ModGraph::DecIntResponse;
        return nullptr;
    }
    for (size_t i = 0; i < keptFirCount; ++i) {
        const KeptFirResponse& k = keptFirResponses[i];
        const Curve& magnitude = ResponseCurves::FirMagnitude[size_t(k.device)][size_t(k.channel)];
        const Curve& phase = ResponseCurves::FirPhase[size_t(k.device)][size_t(k.channel)];
        // The short comparisons come first and the 512 taps last, so most entries that do not
        // match are dropped cheaply. The pointer returned leads into the ring and must be used
        // before the next KeepFirResponse.
        if (k.flag == flag && magnitude.Generation() == k.magnitudeGeneration && phase.Generation() == k.phaseGeneration
            && magnitude.Allocated() && phase.Allocated() && k.taps == taps)
            return &k;
    }
    return nullptr;
}

void KeepFirResponse(const std::array<int32_t, 512>& taps, int flag, int16_t device, int16_t channel)
{
    // Reads the generations as they are now, so it must run after both curves are written; noted
    // earlier, they would not match at the next search.
    keptFirResponses[nextKeptFir] = {taps, flag, device, channel,
                                     ResponseCurves::FirMagnitude[size_t(device)][size_t(channel)].Generation(),
                                     ResponseCurves::FirPhase[size_t(device)][size_t(channel)].Generation()};
    // After eight entries the index is back at 0, and the ninth replaces the oldest while the
    // count stays at 8.
    nextKeptFir = (nextKeptFir + 1) % keptFirResponses.size();
    keptFirCount = std::min(keptFirCount + 1, keptFirResponses.size());
}

} // namespace

void ComputeChannelFirResponse(int16_t device, int16_t channel)
{
    if (!ValidCurve(device, channel))
        return;
    const auto d = size_t(device);
    const uint8_t flags = ModVar::ParamImages[d][size_t(channel < 8 ? PF::InputFirFlagBits : PF::FirFlag)];
    // Inputs and outputs have separate flag bytes, each with one bit per channel: channel 10 is
    // bit 2 of PF::FirFlag.
    const int flag = ModCommon::TestByteBit(channel < 8 ? channel : channel - 8, flags);
    std::array<int32_t, 512> words;
    for (int k = 0; k < 512; ++k)
        words[size_t(k)] = ModVar::DeviceStates[d].Tap(channel, k);
    // A match needs no work arrays and no transform. The channel is not added to the ring, since
    // an entry with the same taps and flag is already there.
    if (const KeptFirResponse* same = FindFirResponse(words, flag)) {
        const auto [sd, sc] = std::pair(size_t(same->device), size_t(same->channel));
        ResponseCurves::FirMagnitude[d][size_t(channel)].ShareFrom(ResponseCurves::FirMagnitude[sd][sc]);
        ResponseCurves::FirPhase[d][size_t(channel)].ShareFrom(ResponseCurves::FirPhase[sd][sc]);
        return;
    }
    // Work arrays kept from call to call: a connect computes this for every channel of every
    // amplifier, and fresh arrays of this size cost more in page faults than the response.
    thread_local std::vector<double> taps, magA, phaseA, magB, phaseB, phase, unwrapped;
    taps.assign(512, 0.0);
    for (int k = 0; k < 512; ++k)
        taps[size_t(k)] = TapValue(words[size_t(k)]);
    // The peak tap is used three times: in both transforms, for the extra impulse, and in the
    // delay taken off at the end.
    const int p = ModCommon::PeakIndex(taps);
    const int decIntCount = int(ModGraph::DecIntTaps.size());
    const int decIntDelay = 2 * ModGraph::DecIntPeak;

    for (auto* v : {&magA, &phaseA, &magB, &phaseB})
        v->resize(kFirFft);
    if (Calcirra::fdComputeFir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps,
                                            511, p, flag, magA, phaseA, kFirFft) != Calcirra::Ok)
        return;
    // A small extra impulse at the peak gives the phase where the FIR itself is too quiet.
    taps[size_t(p)] += 0.1;
    if (Calcirra::fdComputeFir48kFreqRes96k(ModGraph::DecIntTaps, ModGraph::DecIntResponse, decIntCount, decIntDelay, taps,
                                            511, p, 1, magB, phaseB, kFirFft) != Calcirra::Ok)
        return;
    phase.resize(CurvePoints);
    unwrapped.resize(CurvePoints);
    // Below -30 dB the point takes the phase of the second transform. The choice is made before
    // unwrapping, so the joined curve is unwrapped as a whole.
    for (int i = 0; i < CurvePoints; ++i)
        phase[size_t(i)] = float(magA[size_t(i)]) < -30.0f ? phaseB[size_t(i)] : phaseA[size_t(i)];
    if (Calcirra::fdUnwrapPhase(phase, unwrapped, 0, CurvePoints) != Calcirra::Ok)
        return;
    // Both curves are written only now, so a failure above never leaves half a curve.
    const double delay = 2.0 * ModGraph::DecIntPeak + 2.0 * p;
    float* magnitude = ResponseCurves::FirMagnitude[d][size_t(channel)].Write();
    float* firPhase = ResponseCurves::FirPhase[d][size_t(channel)].Write();
    for (int i = 0; i < CurvePoints; ++i) {
        magnitude[i] = float(magA[size_t(i)]);
        firPhase[i] = float(unwrapped[size_t(i)] + kPi * GridFrequency(i) * delay / 48000.0);
    }
    // The tap words are the key, not taps, whose peak value was raised above.
    KeepFirResponse(words, flag, device, channel);
}

double FloorValue(double x)
{
    if (x >= 0)
        return std::trunc(x);
    const double t = std::trunc(x);
    // trunc rounds towards zero, so a negative fraction needs one less: -2.3 truncates to -2 and
    // gives -3, while -2.0 stays.
    return t != x ? t - 1 : t;
}

void UnwrapPhaseArray(std::span<float> p)
{
    const size_t count = p.size();
    // Shorter curves are left unchanged; the sizes below also rely on this, as n - 1 would wrap
    // round for a single point.
    if (count < 3)
        return;
    const size_t n = count - 1;   // upper index
    std::vector<double> cs(n - 1);
    double sum = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const double dp = double(p[i + 1]) - double(p[i]);
        // Brings the step into the range from -pi up to pi. From 3.0 to -3.0 the step is -6; the
        // floor is -1, so dps is about 0.283 and the correction about 6.283, which moves the
        // second point to about 3.283.
        double dps = dp - kTwoPi * FloorValue((dp + kPi) / kTwoPi);
        // A step of exactly +pi comes out of the formula as -pi; it is turned back so that a rise
        // stays a rise.
        if (dps == -kPi && dp > 0)
            dps = kPi;
        double corr = dps - dp;
        // A step smaller than pi is no jump. Setting zero keeps rounding leftovers out of the
        // running sum.
        if (std::fabs(dp) < kPi)
            corr = 0;
        // A jump shifts every point after it, so the corrections add up along the curve.
        sum += corr;
        cs[i] = sum;
    }
    // Applied in a second pass, because the differences above must be taken from the original
    // values.
    for (size_t i = 1; i < n; ++i)
        p[i] = float(double(p[i]) + cs[i - 1]);
    // The loops stop one short of the end, and the last point takes the value of its neighbour.
    p[n] = p[n - 1];
}

void WrapPhaseArray(std::span<float> p)
{
    for (float& v : p) {
        // Counts the whole turns to take off, which leaves the value from -pi to just below pi:
        // 7.0 gives one turn and becomes about 0.717, and pi itself becomes -pi.
        const double k = FloorValue((double(v) + kPi) * (1.0 / kTwoPi));
        v = float(double(v) - k * kTwoPi);
    }
}

void TakeImported(int16_t slot, ImportedResponseRecord&& record, DeviceCurves&& magnitude, DeviceCurves&& phase)
{
    // The slot is used as an index without a test, so the caller must pass one from 0 to
    // DeviceSlots - 1. The old record and curves are replaced whole, and pointers handed out
    // earlier by ExternalIr for this slot no longer hold.
    const auto s = size_t(slot);
    ImportedResponses[s] = std::move(record);
    ImportedMagnitude[s] = std::move(magnitude);
    ImportedPhase[s] = std::move(phase);
}

void Reset()
{
    for (int16_t slot = 0; slot < DeviceSlots; ++slot)
        ClearDevice(slot);
    FftFrequencies.clear();
    ImportDone = false;
    SmoothingCode = 0;
    ImportFileTitle.clear();
    ColumnsLoaded = false;
    Columns = ImportColumns{};
    Smoothed = SmoothedImport{};
    ViewMagnitude.clear();
    ViewPhase.clear();
    Graph = GraphContent::Stored;
    // The entries need no clearing, since the search looks only at the first keptFirCount of them.
    keptFirCount = 0;
    nextKeptFir = 0;
    keptDecIntTaps.clear();
    keptDecIntResponse.clear();
    keptDecIntPeak = 0;
}

} // namespace ModImportFdt

QTA_MODULE_RESET(ModImportFdt);
