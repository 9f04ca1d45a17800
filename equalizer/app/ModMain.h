// The auto-equalizer's start-up data: what the control program handed over for the one
// amplifier channel it is launched for. The command line only has to have the right shape
// (device index, bridge port); the snapshot file ("\Bin\bin.ini" below the base folder) then
// decides every value. Each successful read of the snapshot (at start-up and after every
// change notice) replaces all of them and deletes the file.
#pragma once

#include "amp/DeviceConnRecord.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ModMain {

constexpr int16_t FirstDevice = 1;
constexpr int16_t LastDevice = 32;
constexpr int16_t LastChannel = 15;

inline int16_t AeqDeviceIndex = 0;      // bridge client id, byte 0 of every bridge frame
inline int16_t AeqChannel = 0;          // 0..7 inputs, 8..15 outputs
inline uint8_t DeviceIdByte = 0x60;     // byte 1 of every bridge frame and relayed packet
inline int32_t BridgePort = 0;
inline QString AppRoot;                 // the folder holding "Bin", no trailing separator
inline QString AeqFolder;               // AppRoot + "/AEQ"
inline DeviceConnRecord AeqConnRecord;
inline InfoBlock::Image AeqInfoImage{};
inline ParamBlock::Image AeqParamImage{};   // image order; its tail is zeros unless the firmware exchanges it
inline int16_t BridgeConnected = 0;     // 1 while the bridge client is connected

struct CommandLine {
    int16_t device = 0;
    int32_t port = 0;
};
// Exactly two words, each a whole number; anything else is not a launch by the control program.
std::optional<CommandLine> ParseCommandLine(const QStringList& words);
// The launch's device index and bridge port, standing until the snapshot replaces them.
void TakeCommandLine(const CommandLine& line);
// The control program runs the equalizer's windows itself (a verification): its files lie in
// root's "Cal" folder and it works on the given device and channel.
void HostedByControl(const QString& root, int16_t device, int16_t channel);
// The bridge client's connection came up / went (BridgeConnected 1 / 0).
void BridgeUp();
void BridgeDown();

// The base folder for a program that lies in programFolder, or nothing when that folder does
// not end in "/Bin" (case-sensitive; the first "/Bin" in the path must be the last part).
std::optional<QString> RootFromProgramFolder(const QString& programFolder);
// Makes root the base folder of every program path (and the current folder).
void SetAppRoot(const QString& root);

QString SnapshotPath();

// Reads, checks and deletes the snapshot file; on success every value above is replaced and
// the file (with any stale copy of it) is gone. On failure nothing changes, the file stays,
// and why (when given) says what was wrong, for the user.
bool ReadAeqSnapshot(QString* why = nullptr);
// Deletes the snapshot and every stale copy of it (other spellings of its name, remnants of
// an interrupted write): they carry the amplifier's blocks and must not outlive their use.
void RemoveSnapshotFiles();

// Back to the values before any start-up (tests).
void Reset();

} // namespace ModMain
