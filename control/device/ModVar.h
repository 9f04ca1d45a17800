// Per-slot images of each amplifier's memory and the device tables every subsystem shares.
// Images hold two-dimensional fields index-major; device memory, transfer buffer and files
// hold them channel-major; only the block codecs convert.
//
// The codecs and the defaults live in ModVar.cpp, the memory transfers and the whole-device
// read in DeviceMemoryTransfers.cpp. The block layouts are InfoBlockLayout.h and
// ParamBlockLayout.h; the memory map is DeviceMemoryMap.h.
#pragma once

#include "amp/DeviceConnRecord.h"
#include "amp/DeviceLink.h"
#include "amp/DeviceStateRecord.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

struct GroupRecord;

namespace ModVar {

constexpr int DeviceSlots = DeviceLink::Slots;
// The one check of a device slot number against the tables below (slots 0..32).
constexpr bool ValidSlot(int slot) { return slot >= 0 && slot < DeviceSlots; }
constexpr int InfoBlockSize = InfoBlock::Size;
constexpr int ParamBlockSize = ParamBlock::Size;
constexpr int BlockBufferSize = 4097;
constexpr int ViewSelectionCount = 144;

using InfoImage = InfoBlock::Image;
using ParamImage = ParamBlock::Image;

inline std::array<DeviceConnRecord, DeviceSlots> DeviceConn{};
// A device list (project or session) restores a connection record into slot, which it now names.
void TakeConnRecord(int16_t slot, const DeviceConnRecord& record);
// The channel editor opened on the slot or left it (the record's EditorOpen -1 / 0).
void MarkEditorOpen(int16_t slot, bool open);
inline int16_t UsbComPort = 1;

inline std::array<InfoImage, DeviceSlots> InfoImages{};
inline std::array<ParamImage, DeviceSlots> ParamImages{};
// A device's images as bytes, for the byte offsets of the block layouts.
inline uint8_t* InfoBytes(int16_t device) { return InfoImages[size_t(device)].data(); }
inline uint8_t* ParamBytes(int16_t device) { return ParamImages[size_t(device)].data(); }

// Working images every codec call and the factory defaults pass through, and the compare
// images a re-read or loaded block is decoded into before it is compared or merged.
inline InfoImage InfoWork{};
inline ParamImage ParamWork{};
inline InfoImage InfoCompare{};
inline ParamImage ParamCompare{};

// The transfer buffer between the block reads and writes and the codecs, in block order.
inline std::array<uint8_t, BlockBufferSize> BlockBuffer{};

inline std::array<DeviceStateRecord, DeviceSlots> DeviceStates{};
// What other modules change in a slot's state record, named for what happened. The data tables
// (FIR taps and names, stored program names) are changed by their procedures through the record.
// A whole record (a project or session loaded, an equalizer hand-back undone) becomes the slot's.
void StoreDeviceState(int16_t slot, const DeviceStateRecord& state);
// The administrator logged in or out on the slot; every slot starts logged out.
void AdminLogin(int16_t slot);
void AdminLogout(int16_t slot);
// Output o (0..3, others nothing) no longer matches the channel preset it was loaded from, or
// matches it again; every mark of the slot cleared (a program loaded or read whole).
void MarkPresetChanged(int16_t slot, int output);
void ClearPresetMark(int16_t slot, int output);
void ClearPresetMarks(int16_t slot);
// The channel editor's choices kept with the slot: the delay unit (0 ms, 1 m) and whether the
// PEQ cursors are shown on a channel.
void ChooseDelayUnit(int16_t slot, int16_t unit);
void RememberPeqCursors(int16_t slot, int channel, int16_t shown);
inline std::array<QString, DeviceSlots> FirmwareVersionText{};
// Per slot, the eight SpeakerIndex bytes of each stored program (ReadProgramEntry fills them).
inline std::array<std::array<std::array<uint8_t, 8>, 50>, DeviceSlots> StoredProgramRecords{};
// Password and lock bytes of the stored program read last by ReadProgramLock.
inline std::array<uint8_t, 6> ProgramLockPassword{};
inline std::array<uint8_t, 2> ProgramLockBytes{};
// The program password the user last entered per slot, six character codes; the lock rules
// compare it with the current program's password.
inline std::array<std::array<int16_t, 6>, DeviceSlots> EnteredProgramPassword{};
// The all-channels view's choices per device: 16 single entries, then two 8 x 8 tables.
inline std::array<std::array<int16_t, ViewSelectionCount>, DeviceSlots> ViewSelections{};

// What a search found, from entry 0 up; an entry counts only while Listed is -1.
constexpr int SearchResultCount = DeviceLink::Slots;
inline std::array<DeviceConnRecord, SearchResultCount> SearchResults{};

// The parameter-map version (minor, major) this program supports, per model group: codes 32,
// 38 and 39; 33 and 37; 34; 36; 40; 41; and 35.
struct ParamMapPair {
    uint8_t minor = 4;
    uint8_t major = 1;
};
constexpr int ParamMapGroups = 7;
inline std::array<ParamMapPair, ParamMapGroups> ModelParamMaps{};
// The pair of the model connected last; other model codes keep it.
inline ParamMapPair SupportedParamMap{0, 0};

// The model group of a model code, or -1 for a code without a pair.
int ParamMapGroupOf(int model);

// ---- Block codecs (ModVar.cpp) -------------------------------------------------------------

// BlockBuffer 0..191 -> InfoWork (image order, boost frequency rule) -> the slot's image
// (toCompare 0) or InfoCompare.
void DecodeInfoBlock(int16_t slot, int16_t toCompare);
// The slot's image (fromCompare 0) or InfoCompare -> InfoWork -> BlockBuffer 0..191.
void EncodeInfoBlock(int16_t slot, int16_t fromCompare);
// BlockBuffer 0..2303 -> ParamWork with the decode rules -> the slot's image or ParamCompare.
// The slot's firmware (ModDevice::FwParamTail) decides whether the tail is taken.
void DecodeParamBlock(int16_t slot, int16_t toCompare);
void EncodeParamBlock(int16_t slot, int16_t fromCompare);
// A whole image (restored, loaded, built or handed back by the equalizer) becomes the slot's.
void StoreInfoImage(int16_t slot, const InfoImage& info);
void StoreParamImage(int16_t slot, const ParamImage& param);
// The two blocks just decoded into InfoCompare / ParamCompare become the slot's images.
void TakeCompareImages(int16_t slot);

// Factory blocks of the slot's model, built in InfoWork / ParamWork (not copied anywhere).
void DefaultInfoBlock(int16_t slot);
void DefaultParamBlock(int16_t slot);

// ---- Single fields --------------------------------------------------------------------------

// Element (entry, j) of a field in a slot's image (image order).
uint8_t& InfoByte(int16_t slot, InfoField field, int entry = 0, int j = 0);
uint8_t& ParamByte(int16_t slot, ParamField field, int entry = 0, int j = 0);
// Device address of element (entry, j) of a field (block order). program -1 is the live
// program, 0 to 49 a stored one.
int32_t InfoFieldAddress(InfoField field, int entry = 0, int j = 0);
int32_t ParamFieldAddress(ParamField field, int entry = 0, int j = 0, int program = -1);
// Sends one entry of a field (entry 0 .. count - 1) or the whole field (entry -1) from the
// slot's image with the block write command; the transaction's result (0 / -1).
int16_t WriteInfoField(int16_t slot, InfoField field, int entry = -1);
int16_t WriteParamField(int16_t slot, ParamField field, int entry = -1);

// ---- Names, labels, FIR taps, slot defaults (ModVar.cpp) -----------------------------------

QString ProgramName(int16_t slot);
// The stored program last recalled or stored (information byte 38, bit 7 masked off), from the
// slot's image or InfoCompare; -1 when the amplifier reports a number beyond the 50 programs.
int16_t CurrentProgramNumber(int16_t slot, int16_t fromCompare = 0);
QString FirNameOfChannel(int16_t slot, int16_t channel);
void RefreshFirName(int16_t slot, int16_t channel);
void ResetFirToUnity(int16_t slot, int16_t channel);
QString ChannelLabel(int16_t slot, int16_t channel);
void SetChannelLabel(int16_t slot, const QString& text, int16_t channel);
void UpdateFirResponse(int16_t slot, int16_t channel);
void InitDeviceDefaults(int16_t slot);

// Every table above back to its start-up value.
void Reset();

// ---- Memory transfers (DeviceMemoryTransfers.cpp) --------------------------------------------
// Block reads return the transaction's result (0 / -1; ReadBlockChunked through `result`),
// the other reads a -1 / 0 done flag; writes return the flag.

// The range in read pieces; bytes not read stay zero.
QByteArray ReadBlockChunked(int16_t slot, int32_t address, int32_t length, int16_t* result = nullptr);
// `taken`, when given, receives the bytes the amplifier took: all of them, or after a failure
// those of the pieces answered and of the piece whose exchange lost the link (it went out);
// nothing that was never sent.
int16_t WriteBlockChunked(int16_t slot, int32_t address, int32_t length, const uint8_t* data, int32_t* taken = nullptr);
int16_t WriteBlockChunked(int16_t slot, int32_t address, int32_t length, const QByteArray& data);
int16_t ReadInfoBlock(int16_t slot, int16_t toCompare);
int16_t WriteInfoBlock(int16_t slot, int16_t fromCompare);
int16_t ReadParamBlock(int16_t slot, int16_t toCompare);
int16_t WriteParamBlock(int16_t slot, int16_t fromCompare);
int16_t ReadProgramEntry(int16_t slot, int16_t program);
// Every stored program's entry, as ReadProgramEntry reads one, shown in step once: all kept, or
// none (-1 / 0).
int16_t ReadProgramEntries(int16_t slot);
int16_t ReadProgramLock(int16_t slot, int16_t program);
int16_t SendTimeCheck(int16_t slot);
int16_t ReadFir(int16_t slot, int16_t channel);
int16_t WriteFir(int16_t slot, int16_t channel);
int16_t ReadDeviceImage(int16_t slot);
void SyncDeviceGroups(int16_t slot);
// Brings one member input (channel slot s of the device) of an on-line device to its group: the
// grouped bit, band mask, delay, gain and PEQ bands written where they differ, the sync flag
// cleared. False, with only the member lock set, when the device already holds the channel in a
// group.
bool SyncGroupMember(int16_t slot, GroupRecord& group, int s);

} // namespace ModVar
