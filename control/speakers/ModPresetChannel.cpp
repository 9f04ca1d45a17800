/*
 * Saves an output's settings as a channel preset file and loads such a file into any output of an
 * amplifier. Saving puts the name into the parameter image, builds a program image from it and
 * writes that, encoded, behind a short header. Loading decodes the file into the shared loading
 * copies, checks the values, settles the speaker, copies the preset output's fields into the
 * target output's place in the image, and then writes the block and has it applied. Until that
 * copying starts, a refused file leaves the device's image as it was. Channel codes from 8 up are
 * outputs, while helpers use indexes from 0.
 */
#include "control/speakers/ModPresetChannel.h"

#include "control/app/FlagScope.h"
#include "amp/DeviceCommand.h"
#include "amp/ModelTable.h"
#include "amp/ParamBlockLayout.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramFile.h"
#include "control/response/ModGraph.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/PresetLoadDialog.h"
#include "control/speakers/SpeakerWindows.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BlockCodec.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <span>

namespace ModPresetChannel {

namespace {

namespace CW = ChannelWindow;
using ModPrograms::ParamLoadCopy;

constexpr int PasswordLength = 6;
constexpr int RecordBytes = 1 + NameLength;
// The file header stores the index of the last byte, not the length, so an image of ImageSize
// bytes is announced as ImageSize - 1.
constexpr int PlainLast = ImageSize - 1;
const QString LoadTitle = QStringLiteral("Can't load File");


// Byte k of output o's name record (k 0 is the flag byte) in an image-order parameter block.
int RecordAt(int o, int k) { return ParamBlock::Field(ParamField::OutputPresetInfo).imagePos(o, k); }
// The device's current parameters, which loading changes and the block is written from. Load below
// is the decoded file, and it uses the same offsets.
uint8_t& Image(int16_t device, int offset) { return ModVar::ParamImages[size_t(device)][size_t(offset)]; }
uint8_t& Load(int offset) { return ParamLoadCopy[size_t(offset)]; }


// The name's 16 bytes: codes 0..127 as they are, any other character a space, spaces after.
std::array<uint8_t, NameLength> NameBytes(const QString& name)
{
    std::array<uint8_t, NameLength> out;
    out.fill(' ');
    for (int i = 0; i < NameLength && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // "Tür 1" becomes T, space, r, space, 1 and eleven more spaces.
        out[size_t(i)] = c <= 127 ? uint8_t(c) : uint8_t(' ');
    }
    return out;
}

// The bit b of the image byte takes the loading copy's bit a.
void CopyBit(int16_t device, int offset, int a, int b)
{
    // One byte holds a bit for each of several outputs, so just the target's bit may change. With
    // a = 1 and b = 3, bit 1 of the loading copy goes to bit 3 of the image.
    ModCommon::SetByteBit(b, ModCommon::TestByteBit(a, Load(offset)), Image(device, offset));
}

// The image offset of element j (a band, a character, a byte of a pair) of a field's first
// channel: the field's channels follow from there.
int Element(ParamField field, int j) { return ParamBlock::Field(field).imagePos(0, j); }

// Each offset is that of the field's first output; adding a or b reaches the source or the target.
// This holds only for fields whose channels lie side by side, which is why multi-byte fields are
// passed one element at a time.
void CopyFields(int16_t device, int a, int b, std::initializer_list<int> offsets)
{
    for (const int f : offsets)
        Image(device, f + b) = Load(f + a);
}

void Command(int16_t device, uint8_t code, uint8_t p1 = 0, uint8_t p2 = 0)
{
    ModRxTx::RxTxCommand(device, code, p1, p2);
}

// The speaker index is copied from the loading copy, so the stores must have replaced the file's
// index with this library's before this runs.
void ApplyDriveAndSpeaker(int16_t device, int a, int b)
{
    const int16_t d = ModFunc::GetLoadSpeakerDrive(device, int16_t(a));
    ModFunc::SetSpeakerDrive(device, int16_t(b), d);
    const int model = ModVar::DeviceConn[size_t(device)].Model;
    if (ModDevice::FwSpeakerDrive4[size_t(device)] != 0 && (model == 34 || model == 40)) {
        // Flipping the lowest bit gives the other output of the pair: 2 and 3 belong together.
        // When exactly one of the two has drive 4, the partner takes the new drive as well. If
        // output 2 gets 4 while 3 has 1, 3 becomes 4; if 2 gets 1 while 3 has 4, 3 becomes 1.
        const int16_t q = int16_t(b ^ 1);
        if ((d == 4) != (ModFunc::GetSpeakerDrive(device, q) == 4))
            ModFunc::SetSpeakerDrive(device, q, d);
    }
    Image(device, PF::Speaker + b) = Load(PF::Speaker + a);
}

// The fields with a value range that ApplyPresetChannel copies from preset output a: those of
// every mode, then those of the mode it copies.
constexpr ParamField CopiedRanged[] = {
    ParamField::OutputGain,     ParamField::OutputDelaySamples, ParamField::OutputPeqType,  ParamField::OutputPeqFreqHigh,
    ParamField::OutputPeqQ,     ParamField::OutputPeqGain,      ParamField::OutputCompA,    ParamField::OutputCompB,
    ParamField::OutputCompC,    ParamField::OutputCompD,        ParamField::OutputCompE,    ParamField::OutputCompF,
    ParamField::OutputLimiterA, ParamField::OutputLimiterB,     ParamField::OutputLimiterC, ParamField::LimiterHighThreshold,
};
constexpr ParamField CopiedIir[] = {ParamField::XoverHpSlope, ParamField::XoverLpSlope};
constexpr ParamField CopiedFir[] = {ParamField::OutputFirType, ParamField::OutputFirWindow};
constexpr ParamField CopiedMir[] = {ParamField::XoverMirHpSlope, ParamField::XoverMirLpSlope};

// Whether every value of preset output a that the load copies fits its range; the tail's fields
// only when the amplifier has them.
bool PresetOutputFits(int a, int model, bool tailLive)
{
    auto fit = [&](std::span<const ParamField> fields) {
        for (const ParamField f : fields) {
            const BlockField& field = ParamBlock::Field(f);
            if (field.offset >= ParamBlock::TailStart && !tailLive)
                continue;
            // Checks each element of the field, such as every band of an equalizer field, and the
            // first value out of range rejects the preset.
            for (int j = 0; j < field.width; ++j)
                if (!ParamBlock::FitsRange(ParamLoadCopy.data(), {f, a, j}, model))
                    return false;
        }
        return true;
    };
    if (!fit(CopiedRanged))
        return false;
    // The mode is read from the file, since ApplyPresetChannel copies the fields of that mode
    // alone. A preset in mode 1 is therefore not refused for an odd crossover slope that would
    // never be loaded. An unknown mode has no extra fields to check.
    switch (Load(PF::XoverMode + a)) {
    case 0: return fit(CopiedIir);
    case 1: return fit(CopiedFir);
    case 2: return fit(CopiedMir);
    default: return true;
    }
}

} // namespace

bool HasPreset(int channel) { return channel >= 8 && channel < 8 + PresetOutputs; }

void RefuseChannel()
{
    Dialogs::MsgBox(QStringLiteral("Channel presets are saved from the outputs 1 to 4 only."), Dialogs::Exclamation,
                    QStringLiteral("Channel Preset"));
}

// A quick test of length and marker, used when the file is chosen. The lengths, the model and the
// encoded contents are tested by ReadPresetFile at loading.
ReadStatus ReadPresetHeader(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return ReadStatus::NotFound;
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::WrongFormat;
    const QByteArray header = file.read(HeaderReadSize);
    return header.size() == HeaderReadSize && uint8_t(header[0]) == Marker ? ReadStatus::Ok : ReadStatus::WrongFormat;
}

ReadStatus ReadPresetFile(const QString& path, PresetContents& contents)
{
    QFile file(path);
    if (!file.exists())
        return ReadStatus::NotFound;
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::WrongFormat;
    const QByteArray bytes = file.readAll();
    // This size test comes before the header fields are read, because the fixed offsets below rely
    // on it.
    if (bytes.size() < HeaderSize || uint8_t(bytes[0]) != Marker)
        return ReadStatus::WrongFormat;
    const auto* h = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int32_t encodedLast = qFromLittleEndian<int32_t>(h + 12);
    const int32_t plainLast = qFromLittleEndian<int32_t>(h + 16);
    // Both lengths must match what the file holds: a short or padded file is damaged.
    if (plainLast != PlainLast || encodedLast < 0 || qint64(encodedLast) + 1 != bytes.size() - HeaderSize)
        return ReadStatus::WrongFormat;
    QByteArray plain;
    // The decoded size is tested as well as the announced one, since later code reads the image at
    // fixed offsets.
    if (BlockCodec::Decode(bytes.mid(HeaderSize), plain) != 0 || plain.size() != ImageSize)
        return ReadStatus::WrongFormat;
    // The model the preset was saved from: a code no amplifier has is a damaged file, not a
    // preset of another model to convert from.
    const int16_t model = qFromLittleEndian<int16_t>(h + 9);
    if (!ModelTable::IsAmplifierModel(model))
        return ReadStatus::WrongFormat;
    // The header holds the marker at 0, the channel at 1, the device's id at 3, the model at 9, a
    // reserved byte at 11 and the two last indexes at 12 and 16. EncodePresetFile must keep to the
    // same places. The channel range allows inputs too; LoadChannelPreset narrows it to outputs
    // that can have a preset.
    contents.channel = qFromLittleEndian<int16_t>(h + 1);
    if (contents.channel < 0 || contents.channel > 15)
        return ReadStatus::WrongFormat;
    contents.uniqueId = bytes.mid(3, 6);
    contents.model = model;
    contents.reserved = h[11];
    contents.image = plain;
    return ReadStatus::Ok;
}

QByteArray EncodePresetFile(const PresetContents& contents)
{
    const QByteArray encoded = BlockCodec::Encode(contents.image);
    QByteArray out(HeaderSize, '\0');
    auto* h = reinterpret_cast<uint8_t*>(out.data());
    h[0] = Marker;
    qToLittleEndian<int16_t>(contents.channel, h + 1);
    // An id shorter than six bytes leaves zeros in the rest of its place, and a longer one is cut,
    // so the model at 9 is not overwritten.
    std::copy_n(contents.uniqueId.constData(), std::min<qsizetype>(6, contents.uniqueId.size()), out.data() + 3);
    qToLittleEndian<int16_t>(contents.model, h + 9);
    h[11] = contents.reserved;
    // The last index again: 500 encoded bytes are stored as 499, and ReadPresetFile adds the 1
    // back when it compares with the file's size.
    qToLittleEndian<int32_t>(int32_t(encoded.size() - 1), h + 12);
    qToLittleEndian<int32_t>(PlainLast, h + 16);
    return out + encoded;
}

// The image is changed before the file is written, because the file is built from it. The
// amplifier gets the new name only after the write succeeded, and a failed write puts the old name
// record and its changed mark back.
void SaveChannelPreset(int16_t device, int16_t channel)
{
    if (!ModVar::ValidSlot(device))
        return;
    if (!HasPreset(channel))
        return RefuseChannel();
    const auto choice = Dialogs::FileDialog({true, QString(), ModCommon::LastFolder, Filter, QString()});
    if (!choice)
        return;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    QString path = choice->fullPath;
    QString title = choice->fileName;
    if (!title.endsWith(QLatin1String(".och"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".och");
        title += QStringLiteral(".och");
    }
    // The title now ends in the four characters of the extension, so cutting them leaves the
    // preset's name.
    const QString name = title.left(title.size() - 4);
    if (ModFunc::CheckFileName(name, 1) != -1)
        return;

    // The name goes into the images first: the file's parameter block carries it.
    const int o = channel - 8;
    // Read before ClearPresetMark below, which would lose the state needed to undo a failed save.
    const bool keptChanged = ModVar::DeviceStates[size_t(device)].OutputPresetChanged[size_t(o)] != 0;
    std::array<uint8_t, RecordBytes> kept{};
    for (int k = 0; k < RecordBytes; ++k)
        kept[size_t(k)] = Image(device, RecordAt(o, k));
    const auto bytes = NameBytes(name);
    for (int k = 0; k < NameLength; ++k)
        Load(RecordAt(o, k + 1)) = Image(device, RecordAt(o, k + 1)) = bytes[size_t(k)];
    // The flag byte is replaced as a whole, so a changed mark from earlier edits does not go into
    // the file. It must be set before BuildImage reads the block.
    Image(device, RecordAt(o, 0)) = NameFlag;
    ModVar::ClearPresetMark(device, o);

    PresetContents contents;
    contents.channel = channel;
    const auto& id = ModCommon::UniqueIdBytes[size_t(device)];
    contents.uniqueId = QByteArray(reinterpret_cast<const char*>(id.data()), int(id.size()));
    contents.model = ModVar::DeviceConn[size_t(device)].Model;
    contents.reserved = ModVar::ParamByte(device, ParamField::ReservedByte);
    const QByteArray programName(reinterpret_cast<const char*>(&Image(device, PF::ProgramName)), NameLength);
    contents.image = ProgramFile::BuildImage(device, programName, nullptr);
    // The information copy is never read back; the passwords do not travel in it.
    std::fill_n(contents.image.data() + PF::AdminPassword, PasswordLength, ' ');
    std::fill_n(contents.image.data() + PF::UserPassword, PasswordLength, ' ');

    QString error;
    if (!AppPaths::WriteFileAtomically(path, EncodePresetFile(contents), true, &error)) {
        // Restores the flag byte together with the name, so the output shows its earlier preset
        // again.
        for (int k = 0; k < RecordBytes; ++k)
            Image(device, RecordAt(o, k)) = kept[size_t(k)];
        if (keptChanged)
            ModVar::MarkPresetChanged(device, o);
        Dialogs::MsgBox(QStringLiteral("Can't save file") + AppPaths::SaveFailureDetail(error), Dialogs::Exclamation,
                        QStringLiteral("Save Preset"));
        return;
    }
    ModVar::WriteParamField(device, ParamField::OutputPresetInfo, int16_t(o));
    ShowChannelPresetName(device, channel);
}

// Returns the chosen path, or an empty string when the choice is cancelled or refused. Only the
// extension and the header are tested here, so a returned path can still be refused by
// LoadChannelPreset.
QString CheckChannelPresetFile(int16_t device, int16_t channel)
{
    if (!ModVar::ValidSlot(device) || channel < 0 || channel > 15)
        return {};
    const auto choice = Dialogs::FileDialog({false, QString(), ModCommon::LastFolder, Filter, QString()});
    if (!choice)
        return {};
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    const QString extension = choice->fileName.right(3).toUpper();
    // The extension has to suit the kind of channel: ICH for codes below 8, OCH from 8 up, in
    // upper or lower case.
    if (!(extension == QLatin1String("ICH") && channel < 8) && !(extension == QLatin1String("OCH") && channel >= 8)) {
        Dialogs::MsgBox(QStringLiteral("Wrong file extension"), Dialogs::Exclamation, LoadTitle);
        return {};
    }
    const ReadStatus status = ReadPresetHeader(choice->fullPath);
    if (status == ReadStatus::NotFound) {
        Dialogs::MsgBox(QStringLiteral(" File not found. Try again."), Dialogs::Exclamation, QStringLiteral(" Error"));
        return {};
    }
    if (status != ReadStatus::Ok) {
        Dialogs::MsgBox(QStringLiteral("Wrong file Format"), Dialogs::Exclamation, LoadTitle);
        return {};
    }
    return choice->fullPath;
}

void LoadChannelPreset(int16_t device, int16_t channel, const QString& path)
{
    // Any output takes a preset; an input's file is read by the check and applies nothing.
    if (!ModVar::ValidSlot(device) || channel < 8 || channel > 15)
        return;
    PresetContents contents;
    // The file is read and tested again in full, because the earlier check saw only its header and
    // the file may have changed since. The preset must also come from an output that can have one,
    // although the target may be any output.
    if (ReadPresetFile(path, contents) != ReadStatus::Ok || !HasPreset(contents.channel)) {
        Dialogs::MsgBox(QStringLiteral("Wrong file Format"), Dialogs::Exclamation, LoadTitle);
        return;
    }
    const int16_t p = contents.channel;
    const int a = p - 8, b = channel - 8;
    // Everything up to the copying works on the loading copies. They are shared, so no other load
    // may run between here and ApplyPresetChannel.
    ProgramFile::DecodeToLoadingCopies(device, contents.image);
    // A value the windows would show (and keep) as another never reaches the amplifier. Only the
    // preset output's fields are loaded, so only theirs are checked: a value the amplifier
    // reported on another output is no damage of this preset. The values are those of the model
    // the preset was saved from.
    if (!PresetOutputFits(a, contents.model, ModDevice::FwParamTail[size_t(device)] == -1)) {
        Dialogs::MsgBox(QStringLiteral("Wrong file Format"), Dialogs::Exclamation, LoadTitle);
        return;
    }
    // The preset output's speaker goes straight to the target's staging record, where
    // StorePresetSpeaker expects it.
    ModCalibrate::UnpackPresetSpeaker(device, int16_t(a), int16_t(b),
                                      contents.image.mid(ProgramFile::SpeakerSectionOffset, ModCalibrate::ChannelSpeakerSectionSize));

    // Cleared here so that a nonzero mark further down means this load wrote a calibration, not an
    // earlier one.
    ModCalibrate::OutputCalibrationWritten[size_t(b)] = 0;
    if (contents.model == ModVar::DeviceConn[size_t(device)].Model) {
        // Has to run before ApplyDriveAndSpeaker, which takes over the library index this call
        // leaves in the loading copy. When there is no room, the load ends with the output's
        // settings in the image unchanged.
        if (const int16_t r = ModCalibrate::StorePresetSpeaker(device, int16_t(a), int16_t(b)); r >= 1) {
            Dialogs::MsgBox(QStringLiteral("The new speaker model can't be stored in the speaker library.\r\nPlease remove ") +
                                QString::number(r) + QStringLiteral(" speaker from the speaker library and try again"),
                            Dialogs::Exclamation, QStringLiteral("Can't Load"));
            return;
        }
    } else {
        PresetLoadDialog::Current = {p, channel, device, contents.model, 0, 0, 0};
        // The result is read right after this call, so the host must not return before the user
        // has decided. Any result other than -1 ends the load.
        SpeakerWindows::Windows.Call(&SpeakerWindows::Host::ShowPresetLoadDialog);
        if (PresetLoadDialog::Current.result != -1)
            return;
        PrepareOtherModel(device, a, b, contents.model);
    }
    ApplyDriveAndSpeaker(device, a, b);

    ApplyPresetChannel(device, p, channel);
    // Sends the block once the image is complete; the commands that follow refer to what it holds.
    ModVar::WriteParamBlock(device, 0);
    uint8_t& mute = ModVar::InfoImages[size_t(device)][PF::MasterMute];
    const bool written = ModCalibrate::OutputCalibrationWritten[size_t(b)] != 0;
    const bool muteAmp = ModCommon::TestByteBit(3, ModVar::InfoImages[size_t(device)][PF::RecallMode]) == 1;
    bool release = false;
    // An amplifier that is already muted is left alone and is not released afterwards. Otherwise
    // it is muted when the recall mode asks for it or a calibration was written. Only in the
    // second case without the first is the mute lifted again; with recall bit 3 set it stays.
    if (mute == 0 && (muteAmp || written)) {
        mute = 1;
        ModFunc::SendMasterMute(device);
        release = !muteAmp;
    }
    // Sent only for a calibration written in this load, under the mute and before the parameters
    // are applied.
    if (written)
        Command(device, CmdTakeOver, 2, uint8_t(b));
    Command(device, CmdApplyParams);
    if (release) {
        mute = 0;
        ModFunc::SendMasterMute(device);
    }
    {
        // The flag is held while the pages are filled from the new image and ends with this block,
        // before the lock state is shown.
        const FlagScope suppress(ModRxTx::SendSuppressFlag);
        ModFunc::ShowDevicePage(device);
        if (ModDevice::ChannelPageShows(device, channel)) {
            ModFunc::ShowChannelPage(device);
            ModGraph::RefreshChannelPlot(device, ModDevice::EditorChannel[size_t(device)]);
        }
    }
    ModFunc::ShowLockState(device);
}

// Copies output settings from the loading copy to the device's image and recomputes the curves
// that depend on them. Apart from the FIR taps in mode 1 it does not write to the amplifier; the
// caller writes the block. Speaker and drive are not among the fields, as ApplyDriveAndSpeaker
// sets them.
void ApplyPresetChannel(int16_t device, int16_t presetChannel, int16_t targetChannel)
{
    const int a = presetChannel - 8, b = targetChannel - 8;
    if (!ModVar::ValidSlot(device) || a < 0 || a > 7 || b < 0 || b > 7)
        return;
    // The two-band limiter fields and the name record have entries for the first PresetOutputs
    // outputs only. Beyond them, adding a or b would reach bytes of another field, so both sides
    // must be in range.
    const bool fourEntries = a < PresetOutputs && b < PresetOutputs;
    for (int k = 0; k < ParamBlock::Field(ParamField::OutputLabel).width; ++k)
        CopyFields(device, a, b, {Element(ParamField::OutputLabel, k)});
    CopyFields(device, a, b, {PF::OutputDelayHigh, PF::OutputDelayLow, PF::OutputDelaySteps, PF::OutputGain});
    CopyBit(device, PF::OutputPolarity, a, b);
    CopyBit(device, PF::OutputMute, a, b);
    CopyBit(device, PF::OutputEqBypass, a, b);
    for (int k = 0; k < PF::OutputBands; ++k) {
        CopyFields(device, a, b, {Element(ParamField::OutputPeqType, k), Element(ParamField::OutputPeqFreqHigh, k),
                                  Element(ParamField::OutputPeqFreqLow, k), Element(ParamField::OutputPeqQ, k),
                                  Element(ParamField::OutputPeqGain, k)});
        // Follows the band's five bytes, since the curve is computed from the image.
        ModGraph::ComputePeqBandCurve(device, int16_t(12 + k), targetChannel);
    }
    CopyFields(device, a, b, {PF::OutputCmpThreshold, PF::OutputCmpRatio, PF::OutputCmpKnee, PF::OutputCmpRelease,
                              PF::OutputCmpAttack, PF::OutputCmpMakeup});
    // The compressor's extra bytes are by channel code: the outputs' follow the eight inputs'.
    CopyFields(device, a, b, {Element(ParamField::CompressorExtra, ParamBlock::Field(ParamField::InputGain).count)});
    CopyFields(device, a, b, {PF::LimThreshold, PF::LimRelease, PF::LimAttack});
    if (fourEntries) {
        uint8_t& high = Image(device, PF::LowBandThreshold + b);
        high = Load(PF::LowBandThreshold + a);
        // Where the thresholds are not independent, this one may not lie below the limiter
        // threshold copied just above: 30 with a limiter threshold of 40 becomes 40. The limiter
        // fields therefore have to be copied first.
        if (!ParamDeps::IndependentBandThresholds(device) && high < Image(device, PF::LimThreshold + b))
            high = Image(device, PF::LimThreshold + b);
        int f = Load(PF::SplitFreqHigh + a) * 256 + Load(PF::SplitFreqLow + a);
        // A zero stands for no frequency and becomes 1000; other values are held to 20 to 20000,
        // so 15 becomes 20. The result is split into bytes again, 1000 as 3 and 232.
        f = f == 0 ? 1000 : std::clamp(f, 20, 20000);
        Image(device, PF::SplitFreqHigh + b) = uint8_t(f >> 8);
        Image(device, PF::SplitFreqLow + b) = uint8_t(f & 0xFF);
        CopyBit(device, PF::DualBandBits, a, b);
    }
    CopyFields(device, a, b, {PF::HfThresholdHigh, PF::HfThresholdLow, PF::HfRelease, PF::XoverMode});
    // The mode has just been copied, so this is the preset's mode, not the one the output had
    // before. Fields of the other modes keep the target's old values.
    switch (Image(device, PF::XoverMode + b)) {
    case 0:
        CopyFields(device, a, b, {PF::HpFreqHigh, PF::HpFreqLow, PF::HpSlope});
        ModGraph::ComputeXoverCurve(device, 0, targetChannel);
        CopyFields(device, a, b, {PF::LpFreqHigh, PF::LpFreqLow, PF::LpSlope});
        ModGraph::ComputeXoverCurve(device, 1, targetChannel);
        break;
    case 1: {
        CopyBit(device, PF::OutputFirOff, a, b);
        CopyFields(device, a, b, {PF::LatencyHigh, PF::LatencyLow});
        CopyBit(device, PF::FirFlag, a, b);
        for (int k = 0; k < ParamBlock::Field(ParamField::OutputFirName).width; ++k)
            CopyFields(device, a, b, {Element(ParamField::OutputFirName, k)});
        ModVar::RefreshFirName(device, targetChannel);
        CopyFields(device, a, b, {PF::FirTapsHigh, PF::FirTapsLow});
        DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
        // The loading taps are interleaved, 16 channels to each tap: tap 2 of channel 9 lies at 2
        // * 16 + 9 = 41. They are read by the preset's channel and stored under the target's.
        for (int t = 0; t < DeviceStateRecord::TapsPerChannel; ++t)
            state.Tap(targetChannel, t) = ModPrograms::LoadingFirTaps[size_t(t * 16 + presetChannel)];
        ModVar::UpdateFirResponse(device, targetChannel);
        // The taps travel separately from the parameter block, so they are written here, after the
        // state holds all of them.
        ModVar::WriteFir(device, targetChannel);
        CopyFields(device, a, b, {PF::FirType, Element(ParamField::OutputFirLpFreq, 0), Element(ParamField::OutputFirLpFreq, 1),
                                  Element(ParamField::OutputFirHpFreq, 0), Element(ParamField::OutputFirHpFreq, 1),
                                  PF::FirAttenuation, PF::FirWindow});
        break;
    }
    case 2:
        CopyFields(device, a, b, {PF::HpFreqHigh, PF::HpFreqLow, PF::LlHpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LlLpSlope});
        CopyBit(device, PF::LowLatency, a, b);
        // Needs the frequencies, the slopes and the low-latency bit in the image, so it comes
        // after the copies.
        ModFirMir::ComputeChannelMirResponse(device, targetChannel);
        break;
    default:
        break;
    }
    if (fourEntries) {
        // The flag byte is set fresh instead of being copied, so the output starts as unchanged
        // from its preset; the loop below starts at byte 1 for that reason.
        Image(device, RecordAt(b, 0)) = NameFlag;
        ModVar::ClearPresetMark(device, b);
        for (int k = 1; k < RecordBytes; ++k)
            Image(device, RecordAt(b, k)) = Load(RecordAt(a, k));
    }
}

QString PresetNameOfOutput(int16_t device, int16_t channel)
{
    const int o = channel - 8;
    if (!ModVar::ValidSlot(device) || o < 0 || o >= PresetOutputs)
        return {};
    QByteArray name;
    for (int k = 1; k < RecordBytes; ++k) {
        const uint8_t c = Image(device, RecordAt(o, k));
        // Zero bytes count as spaces, so a record that was never filled gives an empty name after
        // trimming.
        name.append(c == 0 ? ' ' : char(c));
    }
    return QString::fromLatin1(name).trimmed();
}

void ShowChannelPresetName(int16_t device, int16_t channel)
{
    const int o = channel - 8;
    if (o < 0 || o > 7 || !ModDevice::ChannelPageShows(device, channel))
        return;
    if (ModVar::DeviceConn[size_t(device)].Listed == 0)
        return;
    // Outputs without a name record count as having no flags, which clears the caption and the
    // tool tip left by the channel shown before.
    const uint8_t flags = o < PresetOutputs ? Image(device, RecordAt(o, 0)) : 0;
    QString text;
    if (flags & NameFlag)
        text = PresetNameOfOutput(device, channel) + ((flags & ChangedFlag) ? QStringLiteral(" (*)") : QString());
    // The name flag decides, not the text: a preset whose name is blank still gets the tool tip's
    // fixed words, while an output without a preset gets none.
    CW::Set(CW::Ctl::LabelChPreset, 0, CW::Prop::ToolTip,
            text.isEmpty() && !(flags & NameFlag) ? QString() : QStringLiteral("Channel preset name = ") + text);
    CW::SetCaption(CW::Ctl::LabelChPreset, 0, text);
}

} // namespace ModPresetChannel
