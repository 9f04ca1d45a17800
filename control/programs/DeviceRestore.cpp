/*
 * Writes a checked backup image into an amplifier and updates the application's copy of the device
 * state along the way. Ok() reads the file into contents_, checks the user's rights, then runs
 * either the clone alone or the chosen parts in the order system data, programs, network.
 * RestoreProgramsFrom() serves both RestorePrograms() and CloneDevice() and needs ParamLoadCopy
 * filled beforehand by CurrentProgramToLoadCopy(). Information blocks are decoded into a shared
 * compare image, adjusted there, stored as the live image and then sent. Written() notes a failed
 * transfer, which ReportStopped() tells the user about at the end.
 */
#include "control/programs/DeviceRestore.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "amp/KeptFields.h"
#include "amp/ParamFields.h"
#include "amp/SpeakerLayout.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ParamDeps.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramRules.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

namespace Map = DeviceMemoryMap;
using ModPrograms::ParamLoadCopy;

constexpr int ProgramParams = 3904;     // parameter area of a memory: 192..4095 of its 4096 bytes
// Spans the filter channels of the whole memory map, not just those the model has, so a memory's
// filters go out in one transfer.
constexpr int FirArea = Map::FirChannels * Map::FirChannelBytes;
const QString RestoreTitle = QStringLiteral("Restore");


// The fields the amplifier keeps of its own: from its image into the block being restored.
void KeepDeviceFields(int16_t d, std::span<const InfoField> fields)
{
    // The live image is the source and the compare image the target, so this must run before
    // StoreInfoImage() replaces the live one.
    KeptFields::Copy(fields, ModVar::InfoBytes(d), ModVar::InfoCompare.data());
}

// A network setting from the device's information image: the subnet mask and the gateway
// as their four bytes, the IP address with the address mode after it.
int16_t SendNetworkSetting(int16_t d, uint8_t code)
{
    // The values are taken from the live image, so a caller that wants the backup's settings sent
    // must copy them there first.
    const uint8_t* info = ModVar::InfoBytes(d);
    const int field = code == CmdSetSubnetMask ? PF::SubnetMask : code == CmdSetGateway ? PF::Gateway : PF::IpAddress;
    const uint8_t* v = info + field;
    return ModRxTx::RxTxCommand(d, code, v[0], v[1], v[2], v[3], code == CmdSetIpAddress ? info[PF::LanMode] : 0);
}

} // namespace

DeviceRestore::DeviceRestore(int16_t device, View* view) : device_(device), view_(view) {}

bool DeviceRestore::Online() const { return ModVar::DeviceConn[size_t(device_)].OnLine != 0; }

// A transfer counts as done only when it reached an amplifier that is still on-line (the
// transaction answers success without sending for an amplifier that has gone off-line).
bool DeviceRestore::Written(int16_t doneFlag) const
{
    // The block writers report success as -1, while RxTxCommand() reports it as 0; callers turn
    // the latter into -1 before asking here.
    if (doneFlag == -1 && Online())
        return true;
    // The method is const for its callers but still has to leave the note that makes
    // ReportStopped() speak. A user's abort does not pass through here, so it ends without that
    // message.
    const_cast<DeviceRestore*>(this)->stoppedByFailure_ = true;
    return false;
}

void DeviceRestore::Begin(int maximum)
{
    progress_ = 0;
    maximum_ = maximum;
    if (view_)
        view_->ShowProgress(0, maximum);
}

void DeviceRestore::Step()
{
    if (view_)
        view_->ShowProgress(++progress_, maximum_);
}

void DeviceRestore::End()
{
    if (view_)
        view_->HideProgress();
}

// The request is cleared before the question, so after a No the restore goes on and a later press
// of Cancel asks again. It is called between writes, so what was sent before a Yes stays in the
// amplifier.
bool DeviceRestore::AbortPoint(const QString& title)
{
    if (view_)
        view_->ProcessEvents();
    if (!abortRequested_)
        return false;
    abortRequested_ = false;
    return Dialogs::MsgBox(QStringLiteral("Do you want to abort?"), Dialogs::YesNo, title) == Dialogs::Yes;
}

// ---- The window -------------------------------------------------------------------------------------

void DeviceRestore::LoadFile()
{
    if (running_)
        return;
    int16_t slot = device_;
    const QString name = ModDevice::AskBackupFileToOpen(slot);
    // Closing the dialog without a choice gives an empty name and keeps the file chosen earlier.
    if (!name.isEmpty())
        fileName_ = name;
}

// While a restore runs the window has to stay open, so this just leaves a request that the next
// AbortPoint() picks up.
bool DeviceRestore::CancelPressed()
{
    if (!running_)
        return true;
    abortRequested_ = true;
    return false;
}

bool DeviceRestore::ReadBackupFile()
{
    BackupFile::Contents read;
    // The path comes from ModDevice::BackupFilePath; fileName_ just tells Ok() that a file was
    // chosen. contents_ is replaced on success alone, so a rejected file leaves the previous
    // contents in place.
    switch (BackupFile::Read(ModDevice::BackupFilePath, ModVar::DeviceConn[size_t(device_)].Model, read)) {
    case BackupFile::ReadStatus::Ok:
        contents_ = read;
        return true;
    case BackupFile::ReadStatus::WrongModel:
    case BackupFile::ReadStatus::NotFound:
        Dialogs::MsgBox(QStringLiteral("Wrong format file"), Dialogs::Exclamation, RestoreTitle);
        return false;
    case BackupFile::ReadStatus::Damaged:
        Dialogs::MsgBox(QStringLiteral("The backup file is damaged or incomplete: nothing was restored."),
                        Dialogs::Exclamation, RestoreTitle);
        return false;
    }
    return false;
}

// Cloning needs the administrator. Restoring programs without that login is refused if anything it
// would overwrite is locked, because it writes the current program and the whole set of memories.
// System data and network settings are not refused here; RestoreSystemData() handles the lock bits
// itself.
bool DeviceRestore::CheckRights() const
{
    const bool admin = ParamDeps::AdminLoggedIn(device_) == 1;
    if (option(Clone)) {
        if (!admin) {
            Dialogs::MsgBox(QStringLiteral("Can't clone device, function available in Admin mode"), Dialogs::Exclamation,
                            RestoreTitle);
            return false;
        }
        return true;
    }
    if (!option(Programs) || admin)
        return true;
    if (ModCommon::DeviceLockBit(device_, 8) == 1) {
        Dialogs::MsgBox(QStringLiteral("Store function locked"), Dialogs::Exclamation, QStringLiteral("Can't Restore"));
        return false;
    }
    const auto& flags = ModVar::DeviceStates[size_t(device_)].StoredProgramFlags;
    // One protected memory is enough to refuse the restore, since there is no way to leave out a
    // single memory.
    if (std::any_of(flags.begin(), flags.end(), [](int16_t f) { return f == 1; })) {
        Dialogs::MsgBox(QStringLiteral("one or several program(s) can't be overwrite."), Dialogs::Exclamation,
                        QStringLiteral("Can't Restore"));
        return false;
    }
    // Bit 8 is missing from the list because it was tested above with its own message. Any one of
    // these bits refuses the restore, as the parameter block is written whole.
    for (int bit : {0, 1, 2, 3, 4, 5, 6, 7, 10, 15}) {
        if (ModCommon::DeviceLockBit(device_, bit) == 1) {
            Dialogs::MsgBox(QStringLiteral("Actual program parameter(s) locked"), Dialogs::Exclamation,
                            QStringLiteral("Can't restore"));
            return false;
        }
    }
    return true;
}

void DeviceRestore::RefreshAndCaption(bool showName)
{
    if (showName)
        ModDevice::ShowDeviceName(device_);
    ModPrograms::RefreshChannelWindow(device_);
    // The top bit of the program byte is not part of the number: 0x83 gives program 3.
    ModPrograms::SetProgramCaption(device_, ModPrograms::StoredProgramCaption(ModVar::InfoBytes(device_)[PF::CurrentProgram] & 127,
                                                                              ModVar::ProgramName(device_)));
}

void DeviceRestore::ReportStopped()
{
    if (!stoppedByFailure_)
        return;
    Dialogs::MsgBox(QStringLiteral("The restore stopped: the device did not take every write.\r\n"
                                   "Its memory is only partly restored."),
                    Dialogs::Exclamation, RestoreTitle);
}

DeviceRestore::Outcome DeviceRestore::Ok()
{
    if (fileName_.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Please select a backup file"), Dialogs::Exclamation, RestoreTitle);
        return Outcome::Stay;
    }
    if (std::none_of(options_.begin(), options_.end(), [](bool o) { return o; })) {
        Dialogs::MsgBox(QStringLiteral("Please select an option to restore"), Dialogs::Exclamation, RestoreTitle);
        return Outcome::Stay;
    }
    // The file is read again at each OK, and both checks come before the question, so the user
    // confirms only a restore that can start.
    if (!ReadBackupFile() || !CheckRights())
        return Outcome::Stay;
    if (Dialogs::MsgBox(QStringLiteral("Are you sure?"), Dialogs::YesNo, RestoreTitle) != Dialogs::Yes)
        return Outcome::Stay;

    running_ = true;
    // Leftovers of an earlier run are cleared here; an old abort request would otherwise bring up
    // the question at the first abort point.
    stoppedByFailure_ = false;
    abortRequested_ = false;
    if (view_)
        view_->ShowRunning(true);
    // The common way out for failures, aborts and the ordinary restores: the window becomes usable
    // again before a failure is reported, and it stays open.
    const auto idle = [this] {
        running_ = false;
        if (view_)
            view_->ShowRunning(false);
        ReportStopped();
        return Outcome::Stay;
    };

    if (option(Clone)) {
        if (!CloneDevice())
            return idle();
        ModCalibrate::ReadChannelCalibration(device_);
        RefreshAndCaption(true);
        // CloneDevice() has left the backup's network settings in the live image, from which these
        // commands take them.
        SendNetworkSetting(device_, CmdSetSubnetMask);
        SendNetworkSetting(device_, CmdSetGateway);
        running_ = false;
        if (view_)
            view_->ShowRunning(false);
        Dialogs::MsgBox(QStringLiteral("Device Cloned!"), Dialogs::Exclamation, RestoreTitle);
        // The address goes last, after the other settings and the message, since a connection made
        // to the old address may not outlive the change.
        SendNetworkSetting(device_, CmdSetIpAddress);
        return Outcome::Close;
    }
    // A part that fails or is aborted ends the run, so later parts are not started on an amplifier
    // that missed an earlier one.
    if (option(SystemData)) {
        if (!RestoreSystemData())
            return idle();
        RefreshAndCaption(true);
    }
    if (option(Programs)) {
        if (!RestorePrograms())
            return idle();
        RefreshAndCaption(false);
    }
    // The result is not needed, as nothing follows; a failed write has already been noted for the
    // report in idle().
    if (option(NetworkData))
        RestoreNetworkData();
    return idle();
}

// ---- The transfers ----------------------------------------------------------------------------------

namespace {

// The decoder takes its input from the shared BlockBuffer. The argument 1 selects InfoCompare as
// the target, so the live image still holds the amplifier's own fields for the copies that follow.
void ImageInfoToCompare(int16_t device, const QByteArray& image)
{
    std::copy_n(reinterpret_cast<const uint8_t*>(image.constData()), ModVar::InfoBlockSize, ModVar::BlockBuffer.begin());
    ModVar::DecodeInfoBlock(device, 1);
}

} // namespace

// Builds the new block in InfoCompare: the backup's fields first, then the amplifier's own put
// back over them, then the cleared ones. An abort here comes after the block was written, so it
// stops the parts that follow but does not undo this one.
bool DeviceRestore::RestoreSystemData()
{
    Begin(2);
    ImageInfoToCompare(device_, contents_.image);
    KeepDeviceFields(device_, KeptFields::RestoreKeeps);
    // Without the administrator login the backup must not change the locks, so those fields are
    // taken from the amplifier as well.
    if (ParamDeps::AdminLoggedIn(device_) != 1)
        KeepDeviceFields(device_, KeptFields::RestoreKeepsLocks);
    KeptFields::Clear(KeptFields::RestoreClears, ModVar::InfoCompare.data());
    Step();
    ModVar::StoreInfoImage(device_, ModVar::InfoCompare);
    const bool written = Written(ModVar::WriteInfoBlock(device_, 0));
    Step();
    const bool aborted = written && AbortPoint(RestoreTitle);
    End();
    return written && !aborted;
}

bool DeviceRestore::RestoreNetworkData()
{
    Begin(2);
    ImageInfoToCompare(device_, contents_.image);
    // Goes into the live image before sending, because SendNetworkSetting() reads the values
    // there.
    KeptFields::Copy(KeptFields::Network, ModVar::InfoCompare.data(), ModVar::InfoBytes(device_));
    bool written = true;
    // The address comes last for the same reason as after a clone. Once one command fails, the &&
    // keeps the remaining ones from being sent.
    for (uint8_t code : {CmdSetSubnetMask, CmdSetGateway, CmdSetIpAddress})
        written = written && Written(SendNetworkSetting(device_, code) == 0 ? -1 : 0);
    Step();
    const bool aborted = written && AbortPoint(BackupFile::Title);
    End();
    return written && !aborted;
}

// Leaves the current program in ParamLoadCopy. A program the backup flagged as not exported has
// zeros in the image, which are no usable parameters, so the defaults are taken instead.
void DeviceRestore::CurrentProgramToLoadCopy()
{
    if (contents_.flags[0] != 0) {
        ModVar::DefaultParamBlock(device_);
        ParamLoadCopy = ModVar::ParamWork;
        return;
    }
    std::copy_n(reinterpret_cast<const uint8_t*>(contents_.image.constData()) + Map::ParamAddress, ModVar::ParamBlockSize,
                ModVar::BlockBuffer.begin());
    ModVar::DecodeParamBlock(device_, 1);
    ParamLoadCopy = ModVar::ParamCompare;
}

bool DeviceRestore::RestorePrograms()
{
    Begin(56);
    CurrentProgramToLoadCopy();
    const bool done = RestoreProgramsFrom();
    End();
    return done;
}

// Sends the current program, its filters, the speaker library and then the memories, and finally
// rebuilds the speaker directory. It neither starts nor hides the progress bar, as its two callers
// count different totals. A false return can mean a failure or an abort.
bool DeviceRestore::RestoreProgramsFrom()
{
    const int16_t d = device_;
    const auto* image = reinterpret_cast<const uint8_t*>(contents_.image.constData());
    const bool independent = ParamDeps::IndependentBandThresholds(d);
    const bool currentRestorable = contents_.flags[0] == 0;

    // The values are adjusted before they are stored and sent, so the live image and the amplifier
    // get the same ones. This also applies when ParamLoadCopy holds the defaults.
    for (int o = 0; o < 4; ++o) {
        ProgramRules::MendSplitFrequency(ParamLoadCopy.data(), o, {true, true, true});
        if (!independent)
            ProgramRules::RaiseHighBandThreshold(ParamLoadCopy.data(), o, true);
    }
    if (!ParamDeps::FirmwareFeature(d))
        ProgramRules::MendTwoOhm(ParamLoadCopy.data(), false, ParamDeps::Model(d));
    // WriteParamBlock() is given no data, so the image has to be stored before it. restoreFir
    // below also reads the crossover mode from the stored parameters.
    ModVar::StoreParamImage(d, ParamLoadCopy);
    if (!Written(ModVar::WriteParamBlock(d, 0)))
        return false;
    Step();

    DeviceStateRecord& state = ModVar::DeviceStates[size_t(d)];
    // Loads one channel's taps into the device state and brings them to the amplifier. Without an
    // exported program the filter is a unit impulse, One followed by zeros, which passes the
    // signal unchanged. Otherwise tap t is read at 3 * t: tap 5 starts 15 bytes into the channel's
    // block.
    auto restoreFir = [&](int c) {
        // Outputs alone have a crossover mode, indexed from 0: channel 10 looks at XoverMode + 2.
        // The c >= 8 test comes first and keeps inputs from reading before the field.
        const bool mir = c >= 8 && ModVar::ParamImages[size_t(d)][size_t(PF::XoverMode + c - 8)] == 2;
        for (int t = 0; t < Map::FirTaps; ++t)
            state.Tap(c, t) = !currentRestorable ? (t == 0 ? FirTapWord::One : 0)
                                                 : FirTapWord::FromBytes(image + Map::FirAddress(c) + 3 * t);
        // In this mode the channel goes to ModFirMir instead of having its taps written here. That
        // call hands back no result, so the link state is what tells success from failure.
        if (currentRestorable && mir) {
            ModFirMir::ComputeChannelMirResponse(d, int16_t(c));
            return Online();
        }
        const bool written = Written(ModVar::WriteFir(d, int16_t(c)));
        ModVar::UpdateFirResponse(d, int16_t(c));
        return written;
    };
    for (int c = 0; c < ModDevice::InputCount(d); ++c)
        if (!restoreFir(c))
            return false;
    Step();
    for (int c = 8; c < 8 + ModDevice::OutputCount(d); ++c)
        if (!restoreFir(c))
            return false;
    Step();

    if (!Written(ModVar::WriteBlockChunked(d, Map::SpeakerCalibrations, BackupFile::LibraryBytes, image + Map::SpeakerCalibrations)))
        return false;
    Step();

    for (int n = 0; n < Map::StoredPrograms; ++n) {
        const int32_t a = Map::ProgramBase(n);
        // Collected here and copied into the tables after the memory's last write. The starting
        // values, flag 0 and no speakers, are those a factory program keeps.
        QString name;
        int16_t flag = 0;
        std::array<uint8_t, 8> speakers{};
        if (contents_.flags[size_t(n + 1)] != 0) {
            // A program the backup did not carry becomes the factory program.
            ModVar::DefaultParamBlock(d);
            ParamLoadCopy = ModVar::ParamWork;
            // EncodeParamBlock() with argument 1 encodes ParamCompare into BlockBuffer, so the
            // defaults have to be placed there first.
            ModVar::ParamCompare = ParamLoadCopy;
            ModVar::EncodeParamBlock(d, 1);
            // The parameter area is longer than the encoded block; starting from zeros gives the
            // remainder a defined content.
            QByteArray params(ProgramParams, '\0');
            std::copy_n(ModVar::BlockBuffer.begin(), ModVar::ParamBlockSize, params.data());
            if (!Written(ModVar::WriteBlockChunked(d, a + Map::ParamAddress, ProgramParams, params)))
                return false;
            // Each channel gets one non-zero byte, the first of its first tap, and the remaining
            // taps are zero.
            QByteArray firs(FirArea, '\0');
            for (int c = 0; c < Map::FirChannels; ++c)
                firs[c * Map::FirChannelBytes] = char(0x20);
            if (!Written(ModVar::WriteBlockChunked(d, a + Map::FirBase, FirArea, firs)))
                return false;
            name = QStringLiteral("FACTORY PRESET");
        } else {
            // Works on a copy because the corrections below change the bytes, while contents_ must
            // stay as read from the file.
            QByteArray params(reinterpret_cast<const char*>(image) + a + Map::ParamAddress, ProgramParams);
            auto* p = reinterpret_cast<uint8_t*>(params.data());
            // A 255 in any of the first four tail bytes marks the whole tail as not filled in: 0,
            // 0, 255, 0 is enough to zero it up to the end of the block.
            if (std::any_of(p + ParamBlock::TailStart, p + ParamBlock::TailStart + 4, [](uint8_t b) { return b == 255; }))
                std::fill(p + ParamBlock::TailStart, p + ParamBlock::Size, 0);
            for (int o = 0; o < 4; ++o) {
                ProgramRules::MendSplitFrequency(p, o, {true, true, false});
                if (!independent)
                    ProgramRules::RaiseHighBandThreshold(p, o, true);
            }
            if (!Written(ModVar::WriteBlockChunked(d, a + Map::ParamAddress, ProgramParams, params)))
                return false;
            if (!Written(ModVar::WriteBlockChunked(d, a + Map::FirBase, FirArea, image + a + Map::FirBase)))
                return false;
            // Name, flag and speakers are taken from the corrected copy, which is what the
            // amplifier has just received.
            name = Cp1252::Decode(p + PF::ProgramName, ParamBlock::Field(ParamField::ProgramName).width);
            flag = p[PF::ProgramFlag];
            std::copy_n(p + PF::Speaker, speakers.size(), speakers.begin());
        }
        // The memory's first byte is written last, after parameters and filters, so a memory whose
        // transfer failed does not get the marker. The backup holds 0 at this place.
        const uint8_t marker = 0x55;
        if (!Written(ModVar::WriteBlockChunked(d, a, 1, &marker)))
            return false;
        // The tables follow the amplifier only for memories it has taken.
        state.StoredProgramNames[size_t(n)] = name;
        state.StoredProgramFlags[size_t(n)] = flag;
        ModVar::StoredProgramRecords[size_t(d)][size_t(n)] = speakers;
        // Asked between memories, so an abort leaves memory n complete and the following ones
        // untouched.
        if (AbortPoint(BackupFile::Title))
            return false;
        Step();
    }

    // Sent once the memories are through; a restore that failed or was aborted before this point
    // does not reach it.
    if (!Written(ModRxTx::RxTxCommand(d, CmdApplyParams) == 0 ? -1 : 0))
        return false;
    Step();

    // A library block keeps its directory record's bytes where a session part keeps them.
    namespace SL = SpeakerLayout;
    using RF = SL::RecordField;
    using PartF = SL::SessionPartField;
    // Rebuilds the speaker directory from the backup's bytes instead of reading the library back
    // from the amplifier. Entries count from 1, so s = 0 fills record 1.
    for (int s = 0; s < SL::Entries; ++s) {
        const uint8_t* block = image + SL::LibraryBlockAddress(s + 1);
        QByteArray record(SL::RecordBytes, '\0');
        // The two layouts place the same fields at different offsets, so each is copied singly.
        // The length is the record field's, which keeps the copy inside the record.
        for (const auto& [to, from] : {std::pair{RF::InUse, PartF::InUse}, std::pair{RF::Name, PartF::Name},
                                       std::pair{RF::CheckBytes, PartF::CheckBytes}, std::pair{RF::InUseEnd, PartF::InUseEnd}})
            std::copy_n(block + SL::Of(SL::SessionPart, from).offset, SL::Of(SL::Record, to).size(),
                        record.data() + SL::Of(SL::Record, to).offset);
        // Stays 0 unless both in-use bytes are 1, so an empty or half-written entry does not get a
        // delay worked out from meaningless taps.
        int16_t delay = 0;
        if (block[SL::Of(SL::SessionPart, PartF::InUse).offset] == 1 && block[SL::Of(SL::SessionPart, PartF::InUseEnd).offset] == 1) {
            std::array<int32_t, SL::CheckedTaps> words;
            const BlockField& taps = SL::Of(SL::SessionPart, PartF::Taps);
            for (int t = 0; t < SL::CheckedTaps; ++t)
                words[size_t(t)] = FirTapWord::FromBytes(block + taps.blockPos(t));
            delay = ModCalibrate::CalibrationPeakIndex(words.data(), int(words.size()));
        }
        ModCalibrate::SetLibraryRecord(d, s + 1, record, delay);
    }
    ModCalibrate::BuildSpeakerNameList(d);
    return true;
}

// Unlike RestoreSystemData(), this keeps the CloneKeeps fields and goes on to the programs. The
// total of 56 is one step for the information block and 55 in RestoreProgramsFrom(): parameters,
// input filters, output filters, library, 50 memories and the apply command.
bool DeviceRestore::CloneDevice()
{
    Begin(56);
    const int16_t d = device_;
    ImageInfoToCompare(d, contents_.image);
    CurrentProgramToLoadCopy();
    // The target keeps its identity, program number, audio board and spare code; the network
    // settings are sent by the window once the clone has gone through.
    KeepDeviceFields(d, KeptFields::CloneKeeps);
    // Two partial images in which just the network fields are filled: the backup's, to be sent
    // after success, and the amplifier's own, to be put back after a failure.
    ModVar::InfoImage backupNetwork{};
    ModVar::InfoImage ownNetwork{};
    KeptFields::Copy(KeptFields::Network, ModVar::InfoCompare.data(), backupNetwork.data());
    KeptFields::Copy(KeptFields::Network, ModVar::InfoBytes(d), ownNetwork.data());
    // The information block goes out with the amplifier's present network settings, so its address
    // does not change in the middle of the clone.
    KeepDeviceFields(d, KeptFields::Network);
    KeptFields::Clear(KeptFields::RestoreClears, ModVar::InfoCompare.data());
    ModVar::StoreInfoImage(d, ModVar::InfoCompare);
    bool done = Written(ModVar::WriteInfoBlock(d, 0));
    if (done) {
        Step();
        // From here the live image differs from the amplifier on purpose: Ok() reads the backup's
        // settings from it when it sends them.
        KeptFields::Copy(KeptFields::Network, backupNetwork.data(), ModVar::InfoBytes(d));
        done = RestoreProgramsFrom();
        // A later write of the information block must not send settings the amplifier never took.
        if (!done)
            KeptFields::Copy(KeptFields::Network, ownNetwork.data(), ModVar::InfoBytes(d));
    }
    End();
    return done;
}
