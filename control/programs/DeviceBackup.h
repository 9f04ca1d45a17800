// Backups (".bck") of a whole amplifier and the backup window's logic.
//
// File, little-endian: i16 model code + 33; one not-exported flag byte for the current
// program and one per program memory 1..50; i32 encoded length - 1; i32 1769471; the encoded
// image of addresses 0..0x1AFFFF: information and parameter blocks, the current FIRs of the
// model's channels, program memory n at 32768 x (n + 1) (4096 bytes as read, byte 0 forced
// to 0, and its FIR blocks unscrambled), the speaker calibrations from 0x198000.
//
// A program whose export is locked for this user is stored as zeros with its flag set, so the
// file never carries what the lock protects (a restore puts the factory program there). The
// file is written owner-only and only once the whole amplifier has been read: an aborted or
// failed backup leaves no file behind.
#pragma once

#include "amp/DeviceMemoryMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace BackupFile {

constexpr int ImageSize = 0x1B0000;
constexpr int HeaderSize = 61;
constexpr int Flags = 51;                  // current program, then memories 1..50
// Caption of the backup's messages (the restore's backup question too).
inline const QString Title = QStringLiteral("Backup");
// The speaker calibrations, the image's tail.
constexpr int LibraryBytes = ImageSize - DeviceMemoryMap::SpeakerCalibrations;
using ExportFlags = std::array<uint8_t, Flags>;

struct Contents {
    int16_t model = 0;
    ExportFlags flags{};
    QByteArray image;
};

enum class ReadStatus { Ok, NotFound, WrongModel, Damaged };

QByteArray Encode(int16_t model, const ExportFlags& flags, const QByteArray& image);
// Damaged unless the file holds a whole encoded image that decodes to exactly ImageSize bytes.
ReadStatus Read(const QString& path, int16_t expectedModel, Contents& contents);

} // namespace BackupFile

class DeviceBackup {
public:
    class View {
    public:
        virtual ~View() = default;
        virtual void ShowWait() {}
        virtual void ShowProgress(int value, int maximum) {}
        // Lets the window handle its pending events (the Abort button, the close box).
        virtual void ProcessEvents() {}
    };

    DeviceBackup(int16_t device, const QString& path, View* view = nullptr);

    // The backup; true when the file was written whole.
    bool Run();
    bool failed() const { return failed_; }
    bool running() const { return running_; }

    // The Abort button: asked at the next abort point ("Do you want to abort?").
    void RequestAbort() { abortRequested_ = true; }
    // The close box, already confirmed: stops at the next abort point without asking.
    void Cancel() { cancelled_ = true; }

    // The programs whose export is locked for this user ("Current Program", "Program01"...),
    // and whether the user goes on without them.
    QStringList UnexportablePrograms();
    bool ListUnexportablePrograms();
    // The program memory whose lock bytes were read last may be exported (1 / 0).
    int16_t StoredProgramExportable() const;
    // A FIR block of a program memory, unscrambled; empty when a read failed.
    QByteArray ReadProgramFirs(int n, int channel) const;

private:
    bool Online() const;
    bool AbortPoint();
    void Progress();

    int16_t device_;
    QString path_;
    View* view_;
    BackupFile::ExportFlags flags_{};
    bool failed_ = false;
    bool running_ = false;
    bool abortRequested_ = false;
    bool cancelled_ = false;
    int progress_ = 0;
};
