// The restore window's logic and the writing of a backup into an amplifier: the whole
// amplifier (CLONE DEVICE, administrator only), or any of its system data, its programs with
// the speaker library and its network settings.
//
// A backup is checked whole (model, lengths, decoded size) before anything is written. Every
// write is checked: the first that fails (or finds the amplifier off-line) stops the restore,
// which then says so; the program tables are updated only for memories really written. System
// data restored without the administrator login keep the amplifier's own lock bits.
#pragma once

#include "control/programs/DeviceBackup.h"

#include <QString>
#include <array>
#include <cstdint>

class DeviceRestore {
public:
    enum Option { Clone = 0, SystemData = 1, Programs = 2, NetworkData = 3 };
    enum class Outcome { Stay, Close };

    class View {
    public:
        virtual ~View() = default;
        virtual void ShowProgress(int value, int maximum) {}
        virtual void HideProgress() {}
        virtual void ShowRunning(bool running) {}
        virtual void ProcessEvents() {}
    };

    explicit DeviceRestore(int16_t device, View* view = nullptr);

    int16_t device() const { return device_; }
    bool option(Option o) const { return options_[size_t(o)]; }
    void SetOption(Option o, bool yes) { options_[size_t(o)] = yes; }
    bool optionEnabled(Option o) const { return o == Clone || !options_[Clone]; }
    QString fileName() const { return fileName_; }     // empty until a file was chosen
    bool running() const { return running_; }

    // Load Backup File: the file dialog and the header check.
    void LoadFile();
    // OK: checks, question, the steps in their order and the refresh.
    Outcome Ok();
    // Cancel: closes while idle (true), asks for the abort while running (false).
    bool CancelPressed();

    // The four transfers; true when done (false when failed or aborted).
    bool ReadBackupFile();
    bool RestoreSystemData();
    bool RestoreNetworkData();
    bool RestorePrograms();
    bool CloneDevice();

    const BackupFile::Contents& contents() const { return contents_; }
    void SetContents(const BackupFile::Contents& contents) { contents_ = contents; }

private:
    bool CheckRights() const;
    bool Online() const;
    bool Written(int16_t doneFlag) const;
    bool AbortPoint(const QString& title);
    void Begin(int maximum);
    void Step();
    void End();
    void CurrentProgramToLoadCopy();
    bool RestoreProgramsFrom();
    void RefreshAndCaption(bool showName);
    void ReportStopped();

    int16_t device_;
    View* view_;
    std::array<bool, 4> options_{true, false, false, false};
    QString fileName_;
    bool running_ = false;
    bool abortRequested_ = false;
    bool stoppedByFailure_ = false;
    int progress_ = 0;
    int maximum_ = 0;
    BackupFile::Contents contents_;
};
