/*
 * Carries out the transfers of a speaker measurement with an amplifier and draws its meters idle
 * meanwhile. The transfers go through one exchange helper that turns a lost connection into a
 * failure. The order of use is upload, play, poll until a sample count arrives, then download.
 * Data passes through the transaction layer's shared transmit and reply buffers, so a reply has to
 * be read before the next exchange replaces it.
 */
#include "control/speakers/ModCalibrateSweep.h"

#include "control/app/ModLevelMeters.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/strip/ModMonitor.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace ModCalibrate {

namespace {

bool SweepOnline(int16_t device)
{
    return ModVar::ValidSlot(device) && ModVar::DeviceConn[size_t(device)].OnLine != 0;
}

// One transaction whose success means an answer came: an off-line device fails without sending.
int16_t SweepExchange(int16_t device, uint8_t code, const std::array<uint8_t, 8>& p = {})
{
    // Starts as a failure, so an off-line device needs no branch of its own. The connection is
    // tested again after the transaction because it can drop during it, and a result obtained that
    // way must not count as an answer.
    int16_t result = -1;
    if (SweepOnline(device)) {
        result = ModRxTx::RxTxCommand(device, code, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        if (!SweepOnline(device))
            result = -1;
    }
    return result;
}

} // namespace

int UploadPiece(int16_t device)
{
    // An invalid slot falls back to the USB piece size, without its connection record being read.
    const bool lan = ModVar::ValidSlot(device) && ModVar::DeviceConn[size_t(device)].LinkKind != 0;
    return lan ? DeviceMemoryMap::LanWritePiece : DeviceMemoryMap::UsbWritePiece;
}

// The sample count is cut to its low 24 bits: 96000 is 0x017700 and travels as 1, 0x77, 0.
int16_t PlaySweepCommand(int16_t device, int16_t output, int32_t samples, uint8_t level, uint8_t mode)
{
    return SweepExchange(device, CmdSweepPlayback,
                         {PlaySweepSubCode, uint8_t(samples >> 16), uint8_t(samples >> 8), uint8_t(samples),
                          uint8_t(output), level, mode, 0});
}

int32_t PollSweepStatus(int16_t device, int16_t)
{
    if (SweepExchange(device, CmdSweepPlayback, {SweepStatusSubCode}) != 0)
        return StatusFailed;
    // Reply bytes 1, 119, 0 give 65536 + 30464 + 0 = 96000 samples. The buffer holds this answer
    // only until the next exchange.
    const auto& r = ModRxTx::RxReplyBuffer;
    return int32_t(r[4]) * 65536 + int32_t(r[5]) * 256 + int32_t(r[6]);
}

bool UploadSweep(SweepProgress* progress, int16_t device, std::span<const uint8_t> samples)
{
    const size_t piece = size_t(UploadPiece(device));
    auto& tx = ModRxTx::TxDataBuffer;
    for (size_t at = 0; at < samples.size(); at += piece) {
        const size_t n = std::min(piece, samples.size() - at);
        // The whole piece is cleared first because the command announces the full piece size even
        // for the last one. Over LAN, 1000 bytes go as 384, 384 and 232 bytes, the last followed
        // by 152 zeros; without the clearing, old buffer contents would follow the sweep.
        std::fill_n(tx.begin(), piece, uint8_t(0));
        std::memcpy(tx.data(), samples.data() + at, n);
        if (SweepExchange(device, CmdUploadData, {uint8_t(piece / 256), uint8_t(piece % 256)}) != 0)
            return false;
        if (progress)
            progress->Advance();
    }
    return true;
}

QByteArray DownloadRecording(SweepProgress* progress, int16_t device, int32_t byteCount)
{
    // Rounds up to whole pieces: 1000 bytes need 3 pieces, 1152 bytes, of which 1000 to 1151 are
    // zeroed at the end. A zero or negative count gives no pieces and an empty array, which
    // FailedBytes also reports as failed.
    const int pieces = std::max(0, (byteCount + RecordingPiece - 1) / RecordingPiece);
    QByteArray out(pieces * RecordingPiece, '\0');
    for (int k = 0; k < pieces; ++k) {
        if (SweepExchange(device, CmdDownloadData) != 0)
            return QByteArray(1, '\0');
        std::memcpy(out.data() + k * RecordingPiece, ModRxTx::RxReplyBuffer.data() + 4, RecordingPiece);
        if (progress)
            progress->Advance(true);
    }
    // The pieces' replies carry no position: the recording is taken from a link in step only.
    if (pieces > 0 && !ModRxTx::InStep(device))
        return QByteArray(1, '\0');
    // what the last piece carries past the recording is not the recording's
    std::fill(out.begin() + std::max(0, byteCount), out.end(), '\0');
    return out;
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray(1, '\0');
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError)
        return QByteArray(1, '\0');
    return bytes;
}

// The idle values must be prepared and kept before any meter is drawn. The monitor window's meters
// and the editor page's are drawn only while those are open.
void ShowIdleMeters(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return;
    // The meters read the status store: the idle values go there, as the tick keeps a reply.
    ModLevelMeters::PrepareValueOffline(device);
    ModRxTx::KeepStatusReply(device);
    const int inputs = ModDevice::InputCount(device), outputs = ModDevice::OutputCount(device);
    for (int16_t k = 0; k < inputs; ++k)
        ModLevelMeters::PrintMeterInputGroup(device, k);
    if (ModMonitor::MeterWindowOpen != 0) {
        for (int16_t k = 0; k < inputs; ++k)
            ModLevelMeters::PrintMeterMonitorInp(device, k);
        for (int16_t c = 8; c < 8 + outputs; ++c)
            ModLevelMeters::PrintMeterMonitorOut(device, c);
    }
    if (ModVar::DeviceConn[size_t(device)].EditorOpen == -1)
        ModLevelMeters::PrintEditorPageMeters(device);
}

} // namespace ModCalibrate
