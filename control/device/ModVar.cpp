/*
 * Keeps each slot's information and parameter images in step with the transfer buffer and serves
 * fields, names, labels and factory defaults from them. A decode takes BlockBuffer through the one
 * shared work image into the slot's image or the compare image; an encode runs the same path
 * backwards and leaves its result in BlockBuffer. The factory builders use the same work images,
 * so a result left there must be copied out before the next codec or default call. Changes made
 * here to an image or a state record stay in memory; sending them to the amplifier is a separate
 * step. Slot numbers index the tables directly, so callers pass 0 to 32.
 */
#include "control/device/ModVar.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/ModImportFdt.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Cp1252.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <cstring>

namespace ModVar {

namespace {

// Trailing, then leading spaces removed: the padding of a fixed-length text field.
QString TrimBlanks(const QString& text)
{
    qsizetype end = text.size();
    // Only the space character counts as padding. A field of nothing but spaces brings end down to
    // 0, the second loop does not run, and the result is empty.
    while (end > 0 && text[end - 1] == u' ')
        --end;
    qsizetype begin = 0;
    while (begin < end && text[begin] == u' ')
        ++begin;
    return text.mid(begin, end - begin);
}

// Returns a reference, so one helper serves both as the source of an encode and as the target of a
// decode. With a non-zero flag the slot's own image is left alone.
template <typename Image>
Image& ImageOrCompare(std::array<Image, DeviceSlots>& images, Image& compare, int16_t slot, int16_t compareFlag)
{
    return compareFlag != 0 ? compare : images[size_t(slot)];
}

// The text of a per-entry text field of the parameter image (image order), blanks trimmed.
QString EntryText(int16_t slot, ParamField field, int entry)
{
    const BlockField& f = ParamBlock::Field(field);
    QByteArray bytes(f.width, ' ');
    // The bytes are fetched one at a time through imagePos because the image stores
    // two-dimensional fields index-major, so the characters of one entry need not lie side by
    // side.
    for (int j = 0; j < f.width; ++j)
        bytes[j] = char(ParamImages[size_t(slot)][size_t(f.imagePos(entry, j))]);
    return TrimBlanks(Cp1252::Decode(bytes));
}

// Channels 0 to 7 are inputs and 8 to 15 outputs; an output's entry in its field is channel - 8,
// so channel 10 is output entry 2.
bool IsInput(int16_t channel) { return channel >= 0 && channel < 8; }
bool IsOutput(int16_t channel) { return channel >= 8 && channel < 16; }

// A channel's entry of a per-input or per-output text field; empty for a channel outside 0..15.
QString ChannelText(int16_t slot, int16_t channel, ParamField inputField, ParamField outputField)
{
    if (IsInput(channel))
        return EntryText(slot, inputField, channel);
    if (IsOutput(channel))
        return EntryText(slot, outputField, channel - 8);
    return {};
}

} // namespace

// ---- Codecs ---------------------------------------------------------------------------------

void DecodeInfoBlock(int16_t slot, int16_t toCompare)
{
    InfoBlock::Decode(BlockBuffer.data(), InfoWork.data());
    ImageOrCompare(InfoImages, InfoCompare, slot, toCompare) = InfoWork;
}

void EncodeInfoBlock(int16_t slot, int16_t fromCompare)
{
    InfoWork = ImageOrCompare(InfoImages, InfoCompare, slot, fromCompare);
    InfoBlock::Encode(InfoWork.data(), BlockBuffer.data());
}

void DecodeParamBlock(int16_t slot, int16_t toCompare)
{
    // The slot matters even when decoding into ParamCompare: its FwParamTail entry, -1 or not, is
    // what the decoder goes by for the tail.
    ParamBlock::Decode(BlockBuffer.data(), ParamWork.data(), ModDevice::FwParamTail[size_t(slot)] == -1);
    ImageOrCompare(ParamImages, ParamCompare, slot, toCompare) = ParamWork;
}

void EncodeParamBlock(int16_t slot, int16_t fromCompare)
{
    ParamWork = ImageOrCompare(ParamImages, ParamCompare, slot, fromCompare);
    ParamBlock::Encode(ParamWork.data(), BlockBuffer.data());
}

void TakeConnRecord(int16_t slot, const DeviceConnRecord& record)
{
    DeviceConn[size_t(slot)] = record;
    // The record may have been saved under another slot number; this keeps SlotIndex equal to the
    // record's place in the table, as Reset sets it up.
    DeviceConn[size_t(slot)].SlotIndex = slot;
}

void MarkEditorOpen(int16_t slot, bool open) { DeviceConn[size_t(slot)].EditorOpen = open ? -1 : 0; }

// Replaces everything the slot's record holds, including the login flag, the preset marks and the
// FIR taps.
void StoreDeviceState(int16_t slot, const DeviceStateRecord& state) { DeviceStates[size_t(slot)] = state; }
void AdminLogin(int16_t slot) { DeviceStates[size_t(slot)].AdminLoggedIn = 1; }
void AdminLogout(int16_t slot) { DeviceStates[size_t(slot)].AdminLoggedIn = 0; }

void MarkPresetChanged(int16_t slot, int output)
{
    auto& marks = DeviceStates[size_t(slot)].OutputPresetChanged;
    if (output >= 0 && output < int(marks.size()))
        marks[size_t(output)] = 1;
}

void ClearPresetMark(int16_t slot, int output)
{
    auto& marks = DeviceStates[size_t(slot)].OutputPresetChanged;
    if (output >= 0 && output < int(marks.size()))
        marks[size_t(output)] = 0;
}

void ClearPresetMarks(int16_t slot) { DeviceStates[size_t(slot)].OutputPresetChanged.fill(0); }
void ChooseDelayUnit(int16_t slot, int16_t unit) { DeviceStates[size_t(slot)].DelayUnit = unit; }

void RememberPeqCursors(int16_t slot, int channel, int16_t shown)
{
    // Unlike the preset marks, which ignore an output out of range, at() throws for a channel the
    // array does not have.
    DeviceStates[size_t(slot)].PeqCursorShown.at(size_t(channel)) = shown;
}

void StoreInfoImage(int16_t slot, const InfoImage& info) { InfoImages[size_t(slot)] = info; }
void StoreParamImage(int16_t slot, const ParamImage& param) { ParamImages[size_t(slot)] = param; }

void TakeCompareImages(int16_t slot)
{
    // Both compare images must already hold blocks of this device; if only one was decoded, the
    // other slot image is replaced by whatever an earlier comparison left.
    StoreInfoImage(slot, InfoCompare);
    StoreParamImage(slot, ParamCompare);
}

void DefaultInfoBlock(int16_t slot)
{
    // The factory name follows from the model code, so DeviceConn must hold the slot's model
    // before this is called.
    const QByteArray name = Cp1252::Encode(OptionLists::ModelName(DeviceConn[size_t(slot)].Model));
    InfoBlock::BuildFactory(name, FactorySecrets::Current(), InfoWork.data());
}

void DefaultParamBlock(int16_t slot)
{
    ParamBlock::BuildFactory(DeviceConn[size_t(slot)].Model, ParamWork.data());
}

// ---- Single fields ----------------------------------------------------------------------------

uint8_t& InfoByte(int16_t slot, InfoField field, int entry, int j)
{
    return InfoImages[size_t(slot)][size_t(InfoBlock::Field(field).imagePos(entry, j))];
}

uint8_t& ParamByte(int16_t slot, ParamField field, int entry, int j)
{
    return ParamImages[size_t(slot)][size_t(ParamBlock::Field(field).imagePos(entry, j))];
}

int32_t InfoFieldAddress(InfoField field, int entry, int j)
{
    // Information fields need no base: their position in the block is already the device address.
    return InfoBlock::Field(field).blockPos(entry, j);
}

int32_t ParamFieldAddress(ParamField field, int entry, int j, int program)
{
    const BlockField& f = ParamBlock::Field(field);
    // A stored program has the same parameter layout as the live one, moved by its program base,
    // so only the base differs between the two cases.
    const int32_t base = program < 0 ? DeviceMemoryMap::ParamAddress
                                     : DeviceMemoryMap::ProgramBase(program) + DeviceMemoryMap::ParamAddress;
    return base + f.blockPos(entry, j);
}

// ---- Names, labels, FIR taps ------------------------------------------------------------------

QString ProgramName(int16_t slot)
{
    return EntryText(slot, ParamField::ProgramName, 0);
}

int16_t CurrentProgramNumber(int16_t slot, int16_t fromCompare)
{
    const InfoImage& image = fromCompare != 0 ? InfoCompare : InfoImages[size_t(slot)];
    // Masking leaves 0 to 127, of which only 0 to 49 name a stored program. A byte of 131 gives 3,
    // while 178 gives 50 and therefore -1.
    const int n = image[size_t(InfoBlock::Field(InfoField::CurrentProgram).offset)] & 127;
    return n < DeviceMemoryMap::StoredPrograms ? int16_t(n) : int16_t(-1);
}

QString FirNameOfChannel(int16_t slot, int16_t channel)
{
    return ChannelText(slot, channel, ParamField::InputFirName, ParamField::OutputFirName);
}

void RefreshFirName(int16_t slot, int16_t channel)
{
    // The channel indexes FirNames below, so anything outside 0 to 15 has to leave here.
    if (!IsInput(channel) && !IsOutput(channel))
        return;
    const QString name = FirNameOfChannel(slot, channel);
    DeviceStates[size_t(slot)].FirNames[size_t(channel)] = name;
    // Label 9 (inputs) and 30 (outputs) of the channel editor's tool bar: the channel page's own.
    if (ModDevice::ChannelPageShows(slot, channel))
        ChannelWindow::SetCaption(ChannelWindow::Ctl::LblBtn, IsOutput(channel) ? 30 : 9, QStringLiteral("FIR Name = ") + name);
}

void ResetFirToUnity(int16_t slot, int16_t channel)
{
    if (!IsInput(channel) && !IsOutput(channel))
        return;
    DeviceStateRecord& state = DeviceStates[size_t(slot)];
    // A first tap of one followed by zeros passes the signal unchanged. The response is computed
    // again afterwards because it depends on these taps; the FIR name is not touched.
    for (int t = 0; t < DeviceStateRecord::TapsPerChannel; ++t)
        state.Tap(channel, t) = t == 0 ? FirTapWord::One : 0;
    UpdateFirResponse(slot, channel);
}

QString ChannelLabel(int16_t slot, int16_t channel)
{
    return ChannelText(slot, channel, ParamField::InputLabel, ParamField::OutputLabel);
}

void SetChannelLabel(int16_t slot, const QString& text, int16_t channel)
{
    if (!IsInput(channel) && !IsOutput(channel))
        return;
    const ParamField field = IsInput(channel) ? ParamField::InputLabel : ParamField::OutputLabel;
    const int entry = IsInput(channel) ? channel : channel - 8;
    const QByteArray bytes = Cp1252::Encode(text);
    // Fills the whole field so that no end of a longer old label survives: a short text is padded
    // with spaces, which reading trims off again, and a long one is cut at the field width.
    for (int j = 0; j < ParamBlock::Field(field).width; ++j)
        ParamByte(slot, field, entry, j) = j < bytes.size() ? uint8_t(bytes[j]) : uint8_t(' ');
}

void UpdateFirResponse(int16_t slot, int16_t channel)
{
    ModImportFdt::ComputeChannelFirResponse(slot, channel);
}

// ---- Slot defaults ------------------------------------------------------------------------------

void InitDeviceDefaults(int16_t slot)
{
    // Needs the model in DeviceConn first, since both factory blocks and the two model flags are
    // derived from it. The rest of the connection record is not written here.
    const size_t s = size_t(slot);
    DeviceStateRecord& state = DeviceStates[s];
    state.StoredProgramNames.fill(QStringLiteral("FACTORY PRESET"));
    DefaultInfoBlock(slot);
    // Copied out at once, because DefaultInfoBlock leaves its result only in the shared work
    // image.
    InfoImages[s] = InfoWork;
    ModCommon::FwAmpBoost[s] = -1;
    DefaultParamBlock(slot);
    ParamImages[s] = ParamWork;
    for (int16_t c = 0; c < DeviceStateRecord::Channels; ++c)
        ResetFirToUnity(slot, c);
    ModCalibrate::ResetSpeakerData(slot);
    for (auto& record : StoredProgramRecords[s])
        record.fill(0);
    ModImportFdt::ClearDevice(slot);
    DeviceConn[s].ModelFlagA = uint8_t(OptionLists::ModelFlagA(DeviceConn[s].Model));
    DeviceConn[s].ModelFlagB = uint8_t(OptionLists::ModelFlagB(DeviceConn[s].Model));
    ModDevice::RefreshCounts(slot);
    ViewSelections[s].fill(0);
}

int ParamMapGroupOf(int model)
{
    // The result indexes ModelParamMaps, so a caller must rule out -1 first, and a further group
    // needs ParamMapGroups raised as well.
    switch (model) {
    case 32: case 38: case 39: return 0;
    case 33: case 37: return 1;
    case 34: return 2;
    case 36: return 3;
    case 40: return 4;
    case 41: return 5;
    case 35: return 6;
    default: return -1;
    }
}

void Reset()
{
    for (int slot = 0; slot < DeviceSlots; ++slot) {
        DeviceConn[size_t(slot)] = DeviceConnRecord{};
        // A fresh record does not know its place in the table, so the slot number is put back
        // after each one is cleared.
        DeviceConn[size_t(slot)].SlotIndex = int16_t(slot);
    }
    UsbComPort = 1;
    for (auto& image : InfoImages)
        image.fill(0);
    for (auto& image : ParamImages)
        image.fill(0);
    InfoWork.fill(0);
    ParamWork.fill(0);
    InfoCompare.fill(0);
    ParamCompare.fill(0);
    BlockBuffer.fill(0);
    for (auto& state : DeviceStates)
        state.Reset();
    FirmwareVersionText = {};
    for (auto& records : StoredProgramRecords)
        for (auto& record : records)
            record.fill(0);
    ProgramLockPassword.fill(0);
    ProgramLockBytes.fill(0);
    EnteredProgramPassword = {};
    for (auto& selection : ViewSelections)
        selection.fill(0);
    for (auto& entry : SearchResults)
        entry = DeviceConnRecord{};
    // An empty pair means its defaults, minor 4 and major 1, whereas the pair of the last
    // connected model starts at 0, 0 and so has to be spelled out.
    ModelParamMaps.fill(ParamMapPair{});
    SupportedParamMap = {0, 0};
}

} // namespace ModVar

QTA_MODULE_RESET(ModVar);
