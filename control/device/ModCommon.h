// Small helpers every part of the control program uses on the bytes of the device images:
// bits and two-bit fields of bytes and of four-byte flag words, numbers as the big-endian
// bytes device commands carry, fixed-length texts, the value codes and typed-entry
// conversions of the DSP fields, and the lock and password rules. Also the shared flags that
// hold the main tick's device poll off.
//
// Helpers named Test... / ...Bit / FunctionLocked / AdminAccess / ProgramEditable answer 1 for
// true and 0 for false; their callers compare with 1.
#pragma once

#include "amp/ByteBits.h"
#include "amp/DeviceLink.h"
#include "platform/controls/NumberKeys.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

struct DeviceConnRecord;

namespace ModCommon {

constexpr int DeviceSlots = DeviceLink::Slots;
using SlotFlags = std::array<int16_t, DeviceSlots>;

constexpr SlotFlags AllSlots(int16_t value)
{
    SlotFlags flags{};
    flags.fill(value);
    return flags;
}
constexpr SlotFlags ListedSlots(int16_t value)
{
    SlotFlags flags = AllSlots(value);
    flags[0] = 0;
    return flags;
}

// ---- Shared flags ----------------------------------------------------------------------

// Hold the main tick's device poll off while a modal action or a connection runs (-1 / 0).
inline int16_t ModalBusy = 0;
inline int16_t ConnectBusy = 0;
// -1 while the firmware update window is shown: a failing device transaction then stays silent.
inline int16_t FirmwareUpdateShown = 0;
// The folder last used in a file dialog; the initial folder of every one of them.
inline QString LastFolder;
// A file was chosen in a file dialog: its folder becomes the next dialog's start.
void RememberFolder(const QString& fullPath, const QString& fileName);
// The answer of the program's own YES / NO warning dialogs: 6 YES, 7 NO. The caller presets 7;
// the dialog writes it only when one of its buttons is clicked.
inline int32_t WarningAnswer = 7;

// Firmware features of each slot, set at connect from the amplifier's firmware (-1 / 0).
inline SlotFlags FwAmpBoost = AllSlots(-1);
inline SlotFlags FwHfLimiter = ListedSlots(-1);
inline SlotFlags FwMonitoring = ListedSlots(-1);
// What the slot's firmware was found to have at connect.
void TakeFirmwareFeatures(int16_t slot, int16_t ampBoost, int16_t hfLimiter, int16_t monitoring);

// The six unique-ID bytes of each slot's last identify reply and the byte its connect check
// gave (set at connect); together they make the key FIR reads are unscrambled with.
inline std::array<std::array<uint8_t, 6>, DeviceSlots> UniqueIdBytes{};
inline std::array<uint8_t, DeviceSlots> TimeCheckByte{};

// -1 when the main window's load could not read the system data file.
inline int16_t StartupFailed = 0;
// -1 when the search window was left with Cancel.
inline int16_t SearchCancelled = 0;
// The search window was left with Cancel; the tool bar takes that answer once (true: cancelled).
void SearchWasCancelled();
bool TakeSearchCancelled();
// -1 while the settings window opened from the channel editor is open, and while the input
// auto-switch editor is open.
inline int16_t SettingsWindowOpen = 0;
inline int16_t AutoswitchEditorOpen = 0;
// The auto-switch editor window's load and unload (it is modal: closed once its showing returns).
void AutoswitchEditorOpened();
void AutoswitchEditorClosed();

// The change request the main tick hands to the resynchronisation (flags 1 / 0).
inline int16_t SyncBlocksFlag = 0;       // status data byte 97 bit 0x02: the two blocks
inline int16_t SyncProgramsFlag = 0;     // bit 0x04: stored programs, speaker library
inline int16_t SyncSpeakersFlag = 0;     // bit 0x10: the same and the channel calibrations
inline int16_t SyncInputFirMask = 0;     // status data byte 98: bit i, FIR of input i
inline int16_t SyncOutputFirMask = 0;    // status data byte 99: bit o, FIR of output o
// Takes a status reply's change request (flags 1 / 0, the two FIR masks) for the pass to work on.
void RequestSync(int16_t blocks, int16_t programs, int16_t speakers, uint8_t inputFirMask, uint8_t outputFirMask);
// The pass is done with the request: every flag and mask back to 0.
void ClearSyncRequest();

// The parts of the channel editor's caption after the device name (" - P3: NAME").
inline std::array<QString, DeviceSlots> CaptionLinkText{};
inline std::array<QString, DeviceSlots> CaptionProgramText{};
// "IP:" and the address, "USB", or empty, by link kind.
QString LinkCaption(const DeviceConnRecord& rec);
// The caption parts worked out afresh for the slot: the link from its connection record; the
// program as " - P<n>: <name>" from its current program number (n from 1) and its name.
void RefreshCaptionLink(int16_t slot);
void RefreshCaptionProgram(int16_t slot);

// Caption of each output unit choice, by unit code - 2 (ModOutputUnit::InitCaptions).
inline std::array<QString, 4> OutputUnitCaptions{};

// Every value above back to its start-up value.
void Reset();

// ---- Bits, bytes and flag words (the stateless ones in ByteBits.h) -----------------------

// The two setters copy b0..b3 into ModRxTx::ValueBytes 0..3 and change the copy there.
void SetFlagBit(int n, int value, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
void Set2BitField(int n, int value, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

// ---- Values and texts ------------------------------------------------------------------

// Round(x) modulo 2^32, big-endian, into ModRxTx::ValueBytes start..start + 3 (start 0..27).
void ValueToBytes(double x, int start);
// n bytes: one Windows-1252 code per character, spaces after the text, the text cut at n.
QByteArray StringToBytes(const QString& text, int n);
QString TwoDigits(int n);
QString HexByte(uint8_t b);
double Log10(double x);                                      // 1e-9 for x <= 0
int32_t PeakIndex(std::span<const double> values);           // first largest magnitude
int16_t FirTapsIndex(uint8_t high, uint8_t low);             // 256, 288, .., 512 -> 0..8

// ---- Typed entry -----------------------------------------------------------------------

constexpr int16_t KeyBackspace = NumberKeys::KeyBackspace;
constexpr int16_t KeyEnter = NumberKeys::KeyEnter;

// The number boxes' key filter (NumberKeys::Filter) with a leading minus allowed wherever
// numbers only are: keyAscii becomes 0 for a refused key, "." and "," become the locale's
// separator, judged against the text the key leaves of the selection [selectionStart,
// selectionStart + selectionLength) it replaces; Enter turns a ratio "1:4" or "4:1" into "4" in
// text and returns 1, every other key 0.
int16_t FilterKeyAscii(QString& text, int selectionStart, int selectionLength, int16_t& keyAscii, bool decimalAllowed,
                       bool numbersOnly);

// Each snapping procedure moves a typed number to the nearest step of its field's list (a tie
// goes to the lower step) and gives back the step's position, or the step's value where noted.
int AutoswitchLevelIndex(double x);                          // -24..0 dB in 0.1 dB, 0..240
int NoiseGateThresholdIndex(double x, int k);                // NoiseGateLevels + 5k, 0..6
int NoiseGateTableIndex(double x);                           // NoiseGateValueTexts, 0..28
double GainIndex(double x);                                  // value, -12..+12 dB in 0.1 dB
int CmpThresholdIndexCore(double x);                         // -16..+20 dB in 0.2 dB, 0..180
int CmpThresholdIndex(double x);
int OutputLevelIndex(double x, int unit);                    // by the editor device's model
int CmpStepIndex(double x);                                  // 2..33, 0..31
int CmpTable29Index(double x);                               // CmpTimesB, 0..29
int CmpTable50Index(int16_t slot, double x);                 // CmpTimesA, 0..66 or 0..50
int CmpTenthIndex(double x);                                 // 0..12 in 0.1, 0..120
int LimTable21Index(double x);                               // LimTimesA 0..21
int LimTable50Index(double x);                               // LimTimesB 0..28
double EqGainIndex(double x);                                // value, -15..+15 dB in 0.5 dB
int EqQIndex(double x, int qMode);                           // Q code 0..100
double MixIndex(double x);                                   // value, -30..0
int NoiseLevelIndex(double x);                               // -40..0 dB, 0..40
double LevelDbToCode(double x, int highestCode);             // group gain level code

// Q mode of a PEQ band type: how its Q code reads (0 table A, 3 table B, 2 code + 4, 1 formula).
int QModeOfPeqType(int type);
double QOfCode(int code, int qMode);

// ---- Codes and levels ------------------------------------------------------------------

QString GainCodeText(int16_t code);                          // channel gain code -> dB text
int16_t GainDbToCode(double db);                             // 0..100
double LevelCodeToDb(int16_t code);                          // group gain level code -> dB
QString LevelCodeText(uint8_t code);                         // "-00" for 0

// The one threshold scale of a model's outputs (compressor, limiter): step k is base + k / 5 dBu,
// k = 0..lastStep. Typing, showing and sending all read it; false for no amplifier model.
struct OutputLevelScale {
    int baseDbu;
    int lastStep;
};
bool OutputLevelScaleOf(int model, OutputLevelScale& scale);

// Output units of the level displays (ModDevice::OutputUnit).
enum OutputUnitCode : int16_t { UnitVolt = 2, UnitWatt4 = 3, UnitWatt8 = 4, UnitDbu = 5, UnitWatt2 = 6 };

double DbuToVolt(double dbu);                                // Vrms, 2 decimals
double DbuToWatt2Ohm(double dbu);
double DbuToWatt4Ohm(double dbu);
double DbuToWatt8Ohm(double dbu);
double DbuToUnit(double dbu, int unit);                      // 0 for an unknown unit

// The 13 marks (dBu, top first) of a slot's output level meter, by model and amp gain.
using MeterMarks = std::array<int16_t, 13>;
MeterMarks BuildMeterScale(int16_t slot);
MeterMarks MeterScale(int16_t slot);

// ---- Locks and passwords ---------------------------------------------------------------
// Function f (0..15) is bit f of the device lock word (information bytes 46, 47) and of the
// program lock word (parameter bytes 1725, 1726). Passwords are six character codes.

int16_t DeviceLockBit(int16_t slot, int function);
int16_t ProgramLockBit(int16_t slot, int function);
int16_t FunctionLocked(int16_t slot, int function);
int16_t ProgramPasswordIsAdmin(int16_t slot);                // -1 / 0
int16_t ProgramPasswordMatches(int16_t slot);                // -1 / 0
int16_t AdminAccess(int16_t slot);
int16_t ProgramEditable(int16_t slot);

// Every password prompt's rule: the typed text is compared with all six stored character codes
// exactly (letter case and trailing spaces count, nothing is trimmed).
constexpr int PasswordLength = 6;
QString PasswordText(const uint8_t* stored);                 // six codes -> six characters
bool PasswordMatches(const QString& typed, const uint8_t* stored);

} // namespace ModCommon
