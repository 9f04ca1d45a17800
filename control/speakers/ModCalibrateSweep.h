// The calibration sweep's exchange with an amplifier: the sweep uploaded (command 0x31), played
// on one output while the amplifier records the response there (0x30, sub-code 0), the status
// polled until the recording is done (0x30, sub-code 1), and the recording read back (0x32).
// The calibration and verification windows run these on the user-interface thread.
//
// An off-line amplifier or a failed transaction is a failure here (the transaction layer
// answers an off-line device without sending, and its reply buffer then holds another
// exchange's bytes): the upload returns false, the download one byte, the status 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace ModCalibrate {

// The measurement's progress bar: the transfers advance it and tell it to show the change.
struct SweepProgress {
    int value = 0;
    int maximum = 0;
    virtual ~SweepProgress() = default;
    virtual void Changed() {}
    void Advance(bool capped = false)
    {
        if (!capped || value < maximum)
            ++value;
        Changed();
    }
};

constexpr uint8_t PlaySweepSubCode = 0;
constexpr uint8_t SweepStatusSubCode = 1;
constexpr int RecordingPiece = 384;   // bytes per 0x32 reply, over either link
constexpr int StatusFailed = 1;

// Command 0x30 [0, samples as 24 bits big-endian, output, level, mode, 0]: 0 or -1. mode 0
// calibrates, 1 verifies.
int16_t PlaySweepCommand(int16_t device, int16_t output, int32_t samples, uint8_t level, uint8_t mode);
// Recorded samples (reply bytes 4..6), 0 while playing or recording, StatusFailed on failure.
int32_t PollSweepStatus(int16_t device, int16_t output);
// The sweep's sample bytes in pieces of 48 (USB) or 384 (LAN) bytes, the last one padded with
// zeros; progress advanced per piece. False at the first piece that did not go through.
bool UploadSweep(SweepProgress* progress, int16_t device, std::span<const uint8_t> samples);
// byteCount recording bytes in whole 384-byte pieces (the tail comes in one more full piece;
// the bytes past byteCount are 0); progress advanced per piece up to its maximum. One zero
// byte on failure.
QByteArray DownloadRecording(SweepProgress* progress, int16_t device, int32_t byteCount);
// The whole file; one zero byte when it cannot be read or is empty.
QByteArray ReadFileBytes(const QString& path);
// The device's meters drawn as without signal before a measurement blocks the program.
void ShowIdleMeters(int16_t device);

// The piece size of the device's link for uploads.
int UploadPiece(int16_t device);
// True for the one-byte answer of a failed read.
inline bool FailedBytes(const QByteArray& bytes) { return bytes.size() <= 1; }

} // namespace ModCalibrate
