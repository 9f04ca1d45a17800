/*
 * Holds the one stored correction that was last read. Take works out the summary and the
 * verification's set-up from the file image and its decoded block, then replaces all the shared
 * variables together; Clear puts them back to their starting values.
 */
#include "equalizer/sessions/StoredAeq.h"

#include "platform/ModuleState.h"

namespace StoredAeq {

void Take(const AeqFile::Image& image, const AeqFile::StoredBlock& block)
{
    const AeqFile::Settings& s = image.settings;
    Info info;
    info.correctionType = int16_t(s.main.CorrectionType);
    // Any non-zero Enabled becomes 1, so comparing two Info values is not upset by how the flag
    // was stored.
    info.magnOn = s.magn.Enabled != 0 ? 1 : 0;
    info.phaseOn = s.phase.Enabled != 0 ? 1 : 0;
    info.tapCount = int16_t(block.tapCount);
    info.bandCount = int16_t(block.bandCount);
    info.year = int16_t(block.year);
    info.month = int16_t(block.month);
    info.day = int16_t(block.day);
    info.hour = int16_t(block.hour);
    info.minute = int16_t(block.minute);

    // Built aside from the shared variables. For the latency, 480 stored samples and a chosen 10
    // ms both give 0.01 s.
    ListenSetup listen;
    listen.irWindow = s.irWindow;
    listen.smoothMagn = s.smoothMagn.segments;
    listen.smoothPhase = s.smoothPhase.segments;
    listen.mode = s.main.Mode;
    listen.correctionType = s.main.CorrectionType;
    // the automatic latency is stored in samples at 48 kHz, a chosen one in milliseconds
    listen.latencySeconds = s.fir.AutoLatency != 0 ? s.view.ProjectTag / 48000.0 : s.fir.LatencyMs * 0.001;

    StoredAeqInfo = info;
    Taps = block.tapWords;
    Frequencies = block.frequencies;
    Gains = block.gains;
    Qs = block.qs;
    LoadedAeqRecord = s;
    StoredIr = image.ir;
    StoredResponses = image.responses;
    Listen = listen;
    Valid = true;
}

void Clear()
{
    Valid = false;
    StoredAeqInfo = Info{};
    // The vectors return to one element, as at start-up, and are not left empty.
    Taps = {0x200000};
    Frequencies = Gains = Qs = {0};
    LoadedAeqRecord = AeqFile::Settings{};
    StoredIr = WorkspaceRecords::IrImage{};
    StoredResponses = AeqFile::Responses{};
    Listen = ListenSetup{};
}

void Reset()
{
    Clear();
}

} // namespace StoredAeq

QTA_MODULE_RESET(StoredAeq);
