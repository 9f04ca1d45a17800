/*
 * Writes a device's current program to a file and loads one back. Saving runs from SaveProgramFile
 * through BuildImage, which lays out the blocks, FIR taps and speaker section, to Encode, which
 * adds the header. Loading runs from LoadProgramFile through ReadHeader and Read to Apply, which
 * decodes into ParamLoadCopy and LoadingFirTaps, corrects and checks the parameters there, and
 * then replaces the device's parameter image and sends it. Both ways pass the information and
 * parameter blocks through the one ModVar::BlockBuffer, so each block has to be dealt with before
 * the next one fills it.
 */
#include "control/programs/ProgramFile.h"

#include "control/app/OptionLists.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "amp/KeptFields.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ProgramRules.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BlockCodec.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace ProgramFile {

namespace {

namespace Map = DeviceMemoryMap;
using ModPrograms::LoadingFirTaps;
using ModPrograms::ParamLoadCopy;

const QString ProgramFilter = QStringLiteral("file program (*.hRN)|*.hrn");
constexpr int PasswordLength = 6;
constexpr int NameBytes = ParamBlock::Field(ParamField::ProgramName).width;
// The program password and the lock bits after it.
constexpr int LockBytes = PF::ProgramLockBits + ParamBlock::Field(ParamField::ProgramLockBits).size() - PF::ProgramPassword;

// An encoded image is never much larger than the plain one; a header that says otherwise
// comes from a damaged file.
constexpr int EncodedLimit = ImageSize + ImageSize / 8 + 1024;

// Neither helper checks bounds; the caller has to know that the bytes are there. Fields are
// little-endian whatever the host's byte order.
int32_t Int32At(const QByteArray& bytes, int at) { return qFromLittleEndian<int32_t>(bytes.constData() + at); }
int16_t Int16At(const QByteArray& bytes, int at) { return qFromLittleEndian<int16_t>(bytes.constData() + at); }


} // namespace

// Reads just the first four bytes, so that LoadProgramFile can name a wrong format or model before
// the whole file is decoded. On failure version and model keep their values.
bool ReadHeader(const QString& path, int16_t& version, int16_t& model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() != 4)
        return false;
    version = Int16At(head, 0);
    model = Int16At(head, 2);
    return true;
}

// Contents is filled only for Ok, after every check has passed. A file that exists but cannot be
// opened counts as Damaged.
ReadStatus Read(const QString& path, Contents& contents)
{
    QFile file(path);
    if (!file.exists())
        return ReadStatus::NotFound;
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::Damaged;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < HeaderSize)
        return ReadStatus::Damaged;
    const int16_t version = Int16At(bytes, 0);
    // The field holds the length less 1: an encoded part of 5000 bytes has 4999 here. The test
    // against EncodedLimit comes before the 1 is added, so a huge value cannot overflow.
    const int32_t encodedLast = Int32At(bytes, 4);
    // The file ends where its encoded image ends, and both length fields agree with what is there.
    if ((version != Version && version != OldVersion) || encodedLast < 0 || encodedLast >= EncodedLimit ||
        encodedLast + 1 != bytes.size() - HeaderSize)
        return ReadStatus::Damaged;
    QByteArray plain;
    if (BlockCodec::Decode(bytes.mid(HeaderSize), plain) != 0)
        return ReadStatus::Damaged;
    const bool sized = version == Version ? plain.size() == ImageSize
                                          : plain.size() >= OldImageMinimum && plain.size() <= ImageSize;
    if (!sized || Int32At(bytes, 8) != plain.size() - 1)
        return ReadStatus::Damaged;
    contents.version = version;
    contents.model = Int16At(bytes, 2);
    contents.image = plain;
    return ReadStatus::Ok;
}

// Counterpart of Read: the file always gets the current version, and both length fields hold the
// length less 1, as Read expects.
QByteArray Encode(int16_t model, const QByteArray& image)
{
    const QByteArray encoded = BlockCodec::Encode(image);
    QByteArray out(HeaderSize, '\0');
    qToLittleEndian<int16_t>(Version, out.data());
    qToLittleEndian<int16_t>(model, out.data() + 2);
    qToLittleEndian<int32_t>(int32_t(encoded.size() - 1), out.data() + 4);
    qToLittleEndian<int32_t>(int32_t(image.size() - 1), out.data() + 8);
    return out + encoded;
}

QByteArray ProgramNameField(const QString& name) { return ModCommon::StringToBytes(name, NameBytes); }

// The caller's name goes in place of the device's program name. With exported null the lock fields
// are encoded as the device's image holds them.
QByteArray BuildImage(int16_t device, const QByteArray& programName, const ModPrograms::ProgramExportSettings* exported)
{
    QByteArray image(ImageSize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(image.data());

    // Leaves the block in BlockBuffer, which EncodeParamBlock below fills again; hence the copy
    // right after it.
    ModVar::EncodeInfoBlock(device, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::InfoBlockSize, out);
    // Cleared in the file's image only: the device's administrator and user passwords do not go
    // out with a program.
    std::fill_n(out + PF::AdminPassword, PasswordLength, 0);
    std::fill_n(out + PF::UserPassword, PasswordLength, 0);

    // The name and the exported locks go into the device's image only while it is encoded.
    uint8_t* param = ModVar::ParamBytes(device);
    std::array<uint8_t, NameBytes> keptName;
    std::array<uint8_t, LockBytes> keptLocks;
    std::copy_n(param + PF::ProgramName, NameBytes, keptName.begin());
    std::copy_n(param + PF::ProgramPassword, LockBytes, keptLocks.begin());
    std::copy_n(reinterpret_cast<const uint8_t*>(programName.constData()), std::min<qsizetype>(NameBytes, programName.size()),
                param + PF::ProgramName);
    if (exported) {
        std::copy(exported->password.begin(), exported->password.end(), param + PF::ProgramPassword);
        param[PF::ProgramLockBits] = exported->lockHigh;
        param[PF::ProgramLockBits + 1] = exported->lockLow;
    }
    // Takes its bytes from the device's image with the borrowed name and locks in it, which are
    // put back right after. A return between the two would leave them in the device's image.
    ModVar::EncodeParamBlock(device, 0);
    std::copy(keptName.begin(), keptName.end(), param + PF::ProgramName);
    std::copy(keptLocks.begin(), keptLocks.end(), param + PF::ProgramPassword);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::ParamBlockSize, out + Map::ParamAddress);

    const DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
    for (int c = 0; c < Map::FirChannels; ++c)
        for (int t = 0; t < Map::FirTaps; ++t)
            FirTapWord::ToBytes(state.Tap(c, t), out + Map::FirAddress(c) + FirTapWord::BytesPerTap * t);

    const QByteArray section = ModCalibrate::PackChannelSpeakerData(device);
    // A section longer than the room left behind its offset is cut; a shorter one leaves zeros.
    std::copy_n(section.constData(), std::min<qsizetype>(section.size(), ImageSize - SpeakerSectionOffset),
                image.data() + SpeakerSectionOffset);
    return image;
}

// An image too short to hold everything before the speaker section changes nothing, so the loading
// copies keep what they held.
void DecodeToLoadingCopies(int16_t device, const QByteArray& plain)
{
    if (plain.size() < SpeakerSectionOffset)
        return;
    const auto* in = reinterpret_cast<const uint8_t*>(plain.constData());
    // The file's information block goes to the compare copy only: nothing of it is applied.
    std::copy_n(in, ModVar::InfoBlockSize, ModVar::BlockBuffer.begin());
    ModVar::DecodeInfoBlock(device, 1);
    std::copy_n(in + Map::ParamAddress, ModVar::ParamBlockSize, ModVar::BlockBuffer.begin());
    ModVar::DecodeParamBlock(device, 1);
    ParamLoadCopy = ModVar::ParamCompare;
    for (int c = 0; c < Map::FirChannels; ++c)
        for (int t = 0; t < Map::FirTaps; ++t)
            LoadingFirTaps[size_t(t * 16 + c)] = FirTapWord::FromBytes(in + Map::FirAddress(c) + FirTapWord::BytesPerTap * t);
}

// The text promises that nothing was written, so it belongs only before Apply starts to write.
void ShowDamaged(const QString& fileName)
{
    Dialogs::MsgBox(QStringLiteral("The file \"") + fileName + QStringLiteral("\" is damaged.\r\nNothing was written into the device."),
                    Dialogs::Exclamation, QStringLiteral("Can't load File"));
}

// Works in a fixed order: decode, merge the kept settings, limit and check, correct, then store
// and write the parameters, FIRs and commands. Both false results come before the device's
// parameter image is replaced, and each has shown its message.
bool Apply(int16_t device, const Contents& contents, const QString& name, const QString& fileName)
{
    const QByteArray& plain = contents.image;
    DecodeToLoadingCopies(device, plain);
    // A version-68 file has no speaker section: its speakers are taken as none rather than
    // whatever an earlier load left unpacked.
    ModCalibrate::UnpackChannelSpeakerData(device, contents.version == Version
                                                       ? plain.mid(SpeakerSectionOffset, ModCalibrate::ChannelSpeakerSectionSize)
                                                       : QByteArray(ModCalibrate::ChannelSpeakerSectionSize, '\0'));

    // The name given by the caller, which LoadProgramFile takes from the file name, replaces the
    // one stored in the file.
    const QByteArray nameField = ProgramNameField(name);
    std::copy_n(reinterpret_cast<const uint8_t*>(nameField.constData()), NameBytes, ParamLoadCopy.begin() + PF::ProgramName);
    // Has to run before StoreParamImage, because it takes the settings to keep from the device's
    // present image.
    ModFunc::KeepRecallSettings(device);

    const int inputs = ModDevice::InputCount(device);
    const int outputs = ModDevice::OutputCount(device);
    for (int ch = 0; ch < inputs; ++ch) {
        ProgramRules::LimitInputDelay(ParamLoadCopy.data(), ModVar::InfoBytes(device), ch);
        ModFunc::RefreshGroupDelay(device, int16_t(ch));
    }

    // A value the windows would show (and keep) as another never reaches the amplifier.
    if (ParamBlock::FirstOutOfRange(ParamLoadCopy.data(), ModVar::DeviceConn[size_t(device)].Model,
                                    ModDevice::FwParamTail[size_t(device)] == -1)) {
        ShowDamaged(fileName);
        return false;
    }

    // Cleared first, so that a flag found set further down comes from this load.
    ModCalibrate::OutputCalibrationWritten.fill(0);
    const int16_t missing = ModCalibrate::StoreProgramSpeakers(device);
    if (missing > 0) {
        Dialogs::MsgBox(QStringLiteral("The file speaker(s) model are not available in the speaker library\r\nPlease remove ")
                            + QString::number(missing) + QStringLiteral(" speaker(s) from the device and try again"),
                        Dialogs::Exclamation, QStringLiteral("Can't Load"));
        return false;
    }

    const bool independent = ParamDeps::IndependentBandThresholds(device);
    for (int o = 0; o < 4; ++o) {
        ProgramRules::MendSplitFrequency(ParamLoadCopy.data(), o, {});
        if (!independent)
            ProgramRules::RaiseHighBandThreshold(ParamLoadCopy.data(), o);
    }
    ProgramRules::MendTwoOhm(ParamLoadCopy.data(), ParamDeps::FirmwareFeature(device), ParamDeps::Model(device));

    // From here on the device's own image is the one to read; ParamLoadCopy has done its part.
    ModVar::StoreParamImage(device, ParamLoadCopy);
    ModVar::WriteParamBlock(device, 0);

    DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
    // The taps have to be in the device's state first, since WriteFir and UpdateFirResponse are
    // given only the channel.
    auto writeFir = [&](int ch) {
        for (int t = 0; t < Map::FirTaps; ++t)
            state.Tap(ch, t) = LoadingFirTaps[size_t(t * 16 + ch)];
        ModVar::WriteFir(device, int16_t(ch));
        ModVar::UpdateFirResponse(device, int16_t(ch));
    };
    for (int ch = 0; ch < inputs; ++ch)
        writeFir(ch);
    for (int ch = 8; ch < 8 + outputs; ++ch) {
        // Outputs are channels 8 and up, so channel 10 reads mode byte 2. Mode 1 takes the file's
        // taps, mode 2 has its response computed, and other modes leave the device's taps alone.
        const uint8_t mode = ModVar::ParamBytes(device)[PF::XoverMode + ch - 8];
        if (mode == 1)
            writeFir(ch);
        else if (mode == 2)
            ModFirMir::ComputeChannelMirResponse(device, int16_t(ch));
    }

    // A speaker change is taken over with the amplifier muted, unless the recall mode leaves
    // it muted anyway.
    uint8_t& mute = ModVar::InfoBytes(device)[PF::MasterMute];
    const bool leaveMuted = ModCommon::TestByteBit(3, ModVar::InfoBytes(device)[PF::RecallMode]) == 1;
    bool mutedHere = false;
    for (int o = 0; o < outputs && !mutedHere; ++o) {
        // Mutes once, at the first output whose speaker was written. An amplifier already muted
        // does not set mutedHere, so it is not unmuted at the end.
        if (ModCalibrate::OutputCalibrationWritten[size_t(o)] != 0 && !leaveMuted && mute == 0) {
            mute = 1;
            ModFunc::SendMasterMute(device);
            mutedHere = true;
        }
    }
    // Mutes even when no speaker changed; mutedHere stays false, so nothing below lifts it.
    if (leaveMuted && mute == 0) {
        mute = 1;
        ModFunc::SendMasterMute(device);
    }
    // Each changed speaker is taken over before the parameters are applied, and a mute set here is
    // lifted only after both, so the change is not heard.
    for (int o = 0; o < outputs; ++o)
        if (ModCalibrate::OutputCalibrationWritten[size_t(o)] != 0)
            ModRxTx::RxTxCommand(device, CmdTakeOver, 2, uint8_t(o));
    ModRxTx::RxTxCommand(device, CmdApplyParams);
    if (mutedHere) {
        mute = 0;
        ModFunc::SendMasterMute(device);
    }

    ModPrograms::RefreshChannelWindow(device);
    ModFunc::ShowLockState(device);
    // Leading spaces would widen the gap after the dash: "  live.hrn" shows as " - live.hrn".
    QString shown = fileName;
    while (shown.startsWith(QLatin1Char(' ')))
        shown.remove(0, 1);
    ModPrograms::SetProgramCaption(device, QStringLiteral(" - ") + shown);
    return true;
}

} // namespace ProgramFile

namespace ModFunc {

// Gives -1 for an accepted name, an empty one included, and 0 at the first character outside 32 to
// 127, so one message at most appears.
int16_t CheckFileName(const QString& name, int16_t mode)
{
    for (const QChar c : name) {
        if (c.unicode() > 127 || c.unicode() < 32) {
            Dialogs::MsgBox(QStringLiteral("Didn\u2019t support the character of the file name.\r\nPlease change the file name."),
                            Dialogs::Exclamation,
                            mode == 0 ? QStringLiteral("Can't load the file.") : QStringLiteral("Can't save the file."));
            return 0;
        }
    }
    return -1;
}

void SaveProgramFile(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const auto choice = Dialogs::FileDialog({true, QString(), ModCommon::LastFolder, ProgramFile::ProgramFilter, QString()});
    if (!choice)
        return;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    // Shorter names have no room for the four characters of the extension that are cut off below;
    // "live.hrn" gives "live".
    if (choice->fileName.size() < 4)
        return;
    const QString name = choice->fileName.left(choice->fileName.size() - 4);
    if (CheckFileName(name, 1) != -1)
        return;
    // Locks are exported only for a logged-in administrator with settings confirmed and not
    // withdrawn since.
    const bool exportLocks = ParamDeps::AdminLoggedIn(device) == 1 && ModPrograms::ExportSettings.confirmed;
    const QByteArray image = ProgramFile::BuildImage(device, ProgramFile::ProgramNameField(name),
                                                     exportLocks ? &ModPrograms::ExportSettings : nullptr);
    QString error;
    if (!AppPaths::WriteFileAtomically(choice->fullPath, ProgramFile::Encode(ModVar::DeviceConn[size_t(device)].Model, image),
                                       true, &error))
        Dialogs::MsgBox(QStringLiteral("Can't save file") + AppPaths::SaveFailureDetail(error), Dialogs::Exclamation,
                        QStringLiteral("Save"));
}

// Checks from cheap to costly: name, existence, header, model, then the full read. Each refusal
// shows a message and returns before Apply, so the device is not touched.
void LoadProgramFile(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const auto choice = Dialogs::FileDialog({false, QString(), ModCommon::LastFolder, ProgramFile::ProgramFilter, QString()});
    if (!choice)
        return;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    // A negative count would make left return the whole name, so it is held at 0: a name of three
    // characters gives an empty one.
    const QString name = choice->fileName.left(std::max<qsizetype>(0, choice->fileName.size() - 4));
    if (CheckFileName(name, 0) != -1)
        return;
    if (!QFile::exists(choice->fullPath)) {
        Dialogs::MsgBox(QStringLiteral(" File not found. Try again."), Dialogs::Exclamation, QStringLiteral(" Error"));
        return;
    }
    const auto damaged = [&] { ProgramFile::ShowDamaged(choice->fileName); };
    int16_t version = 0, model = 0;
    if (!ProgramFile::ReadHeader(choice->fullPath, version, model))
        return damaged();
    if (version != ProgramFile::Version && version != ProgramFile::OldVersion) {
        Dialogs::MsgBox(QStringLiteral("Wrong file Format"), Dialogs::Exclamation, QStringLiteral("Can't load File"));
        return;
    }
    if (model != ModVar::DeviceConn[size_t(device)].Model) {
        const QString modelName = OptionLists::ModelName(model);
        // A model without a name cannot be offered to the user as the right device, so the file
        // counts as damaged.
        if (modelName.isEmpty())
            return damaged();
        Dialogs::MsgBox(QStringLiteral("Wrong device model.\r\nThe selected file can be used with ") + modelName
                            + QStringLiteral(" device"),
                        Dialogs::Exclamation, QStringLiteral("Can't load File"));
        return;
    }
    ProgramFile::Contents contents;
    if (ProgramFile::Read(choice->fullPath, contents) != ProgramFile::ReadStatus::Ok)
        return damaged();
    ProgramFile::Apply(device, contents, name, choice->fileName);
}

void KeepRecallSettings(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    KeptFields::KeepRecalled(ModVar::InfoImages[size_t(device)][PF::RecallMode], ModVar::ParamBytes(device),
                             ModPrograms::ParamLoadCopy.data(), ModDevice::InputCount(device), ModDevice::OutputCount(device));
}

} // namespace ModFunc
