/*
 * Gathers an amplifier's settings, programs, filters and speaker library into one image and writes
 * it to a backup file, and reads such a file back with checks. Run() first has
 * ListUnexportablePrograms() fill the export flags, which decide the program areas that stay zero.
 * Information and current-program data come from what the application already holds, while program
 * memories and the library are read over the link. Encoded blocks and lock bytes pass through
 * shared ModVar storage, so they must be used before the next encode or lock read. A failure or
 * confirmed abort returns before the file is written.
 */
#include "control/programs/DeviceBackup.h"

#include "amp/DeviceCheckCodes.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/FileRecords.h"
#include "amp/FirTapWord.h"
#include "amp/ParamFields.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ParamDeps.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <algorithm>

namespace BackupFile {

// Builds the file in memory, so that Run() can hand the finished bytes to the atomic write in one
// piece. The model is stored with 33 added: model 4 is written as 37, and Read() looks for the
// same sum.
QByteArray Encode(int16_t model, const ExportFlags& flags, const QByteArray& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    FileRecords::Prepare(out);
    out << int16_t(model + 33);
    out.writeRawData(reinterpret_cast<const char*>(flags.data()), int(flags.size()));
    FileRecords::WriteEncodedBlock(out, image, FileRecords::IndexWidth::Bits32);
    return bytes;
}

ReadStatus Read(const QString& path, int16_t expectedModel, Contents& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadStatus::NotFound;
    QDataStream in(&file);
    FileRecords::Prepare(in);
    int16_t header = 0;
    in >> header;
    // A file too short to hold the model code fails the status test and is reported as WrongModel,
    // not as Damaged.
    if (in.status() != QDataStream::Ok || header != expectedModel + 33)
        return ReadStatus::WrongModel;
    // Filled apart from the caller's contents and handed over at the end, so a file that fails
    // part-way leaves them as they were.
    Contents read;
    read.model = expectedModel;
    if (in.readRawData(reinterpret_cast<char*>(read.flags.data()), Flags) != Flags)
        return ReadStatus::Damaged;
    // Nothing may follow the image: a grown file is as damaged as a cut one.
    if (!FileRecords::ReadEncodedBlock(in, FileRecords::IndexWidth::Bits32, ImageSize, read.image) || !in.atEnd())
        return ReadStatus::Damaged;
    contents = read;
    return ReadStatus::Ok;
}

} // namespace BackupFile

namespace {

namespace Map = DeviceMemoryMap;
constexpr int ProgramArea = 4096;
constexpr int ExportLockFunction = 12;

} // namespace

DeviceBackup::DeviceBackup(int16_t device, const QString& path, View* view) : device_(device), path_(path), view_(view) {}

bool DeviceBackup::Online() const { return ModVar::DeviceConn[size_t(device_)].OnLine != 0; }

// The 52 steps are the information block with the current program, the 50 memories and the speaker
// library.
void DeviceBackup::Progress()
{
    if (view_)
        view_->ShowProgress(++progress_, 52);
}

// Events are handled first, because that is when the window can set the two flags tested below.
// Cancel() wins without a question. An abort request is cleared before the question, so after a No
// the backup goes on and a later press asks again.
bool DeviceBackup::AbortPoint()
{
    if (view_)
        view_->ProcessEvents();
    if (cancelled_)
        return true;
    if (!abortRequested_)
        return false;
    abortRequested_ = false;
    return Dialogs::MsgBox(QStringLiteral("Do you want to abort?"), Dialogs::YesNo, BackupFile::Title) == Dialogs::Yes;
}

// Judges the password left in ModVar by the last lock read, so it must be called before another
// memory's lock is read. A first byte of 0 means no password. Otherwise it must equal the
// administrator password while the administrator is logged in, or the one entered for this device.
int16_t DeviceBackup::StoredProgramExportable() const
{
    const auto& password = ModVar::ProgramLockPassword;
    if (password[0] == 0)
        return 1;
    const uint8_t* admin = ModVar::InfoImages[size_t(device_)].data() + PF::AdminPassword;
    if (std::equal(password.begin(), password.end(), admin) && ParamDeps::AdminLoggedIn(device_) == 1)
        return 1;
    const auto& entered = ModVar::EnteredProgramPassword[size_t(device_)];
    // The stored bytes are widened without a sign to meet the 16-bit entered values: byte 200
    // matches 200, not -56.
    return std::equal(password.begin(), password.end(), entered.begin(),
                      [](uint8_t a, int16_t b) { return int16_t(a) == b; })
               ? 1
               : 0;
}

// Rebuilds flags_ from nothing at each call. Index 0 is the current program and memory n sits at n
// + 1, so n = 4 sets flags_[5] and is listed as program 05.
QStringList DeviceBackup::UnexportablePrograms()
{
    flags_.fill(0);
    QStringList names;
    if (ModCommon::ProgramLockBit(device_, ExportLockFunction) == 1 && ModCommon::ProgramEditable(device_) == 0) {
        flags_[0] = 1;
        names << QStringLiteral("Current Program");
    }
    for (int n = 0; n < Map::StoredPrograms; ++n) {
        if (ModVar::ReadProgramLock(device_, int16_t(n)) != -1)
            continue;
        const auto& locks = ModVar::ProgramLockBytes;
        if (ModCommon::TestFlagBit(ExportLockFunction, 0, 0, locks[0], locks[1]) == 1 && StoredProgramExportable() == 0) {
            flags_[size_t(n + 1)] = 1;
            names << QStringLiteral("Program") + ModCommon::TwoDigits(n + 1);
        }
    }
    return names;
}

bool DeviceBackup::ListUnexportablePrograms()
{
    const QStringList names = UnexportablePrograms();
    // The question names programs from the lock bytes just read: only from a link in step.
    if (!ModRxTx::CheckInStep(device_))
        return false;
    if (names.isEmpty())
        return true;
    QString text = QStringLiteral("The following:\r\n");
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
    text += QStringLiteral("\r\nCan't be exported.\r\nOn the backup file these will be replaced with factory settings.\r\n"
                           "Do you want to proceed?");
    return Dialogs::MsgBox(text, Dialogs::YesNo, BackupFile::Title) == Dialogs::Yes;
}

// Unscrambles each piece by itself as it arrives, then joins them. A failure in a later piece
// discards the earlier ones, so the caller never gets a shortened block.
QByteArray DeviceBackup::ReadProgramFirs(int n, int channel) const
{
    const auto key = DeviceCheckCodes::FirReadKey(ModCommon::UniqueIdBytes[size_t(device_)],
                                                  ModCommon::TimeCheckByte[size_t(device_)]);
    const int32_t base = Map::ProgramBase(n) + Map::FirAddress(channel);
    QByteArray block;
    for (int32_t offset = 0; offset < Map::FirChannelBytes; offset += Map::ReadPiece) {
        int16_t result = -1;
        QByteArray piece = ModVar::ReadBlockChunked(device_, base + offset, Map::ReadPiece, &result);
        if (result != 0 || !Online())
            return QByteArray();
        DeviceCheckCodes::ApplyKey(key, reinterpret_cast<uint8_t*>(piece.data()), int(piece.size()));
        block += piece;
    }
    return block;
}

bool DeviceBackup::Run()
{
    running_ = true;
    // Counts as failed until finish(true), so failed() answers true while the backup is still
    // running.
    failed_ = true;
    progress_ = 0;
    if (view_) {
        view_->ShowWait();
        view_->ShowProgress(0, 52);
    }
    const auto finish = [this](bool ok) {
        running_ = false;
        failed_ = !ok;
        return ok;
    };
    // The reads' replies are shown to be their own requests' once, after the last of them,
    // before the file is written (and once before the export question): not after each one.
    const ModRxTx::StepCheckHold checkAtTheEnd(device_);
    // The link is tested again after the list, since the amplifier may go off-line while the locks
    // are read and the user thinks about the question.
    if (!Online() || !ListUnexportablePrograms() || !Online())
        return finish(false);

    // Channel numbers as the memory map uses them, with outputs starting at 8: 2 inputs and 4
    // outputs give 0, 1, 8, 9, 10, 11.
    std::vector<int> channels;
    for (int c = 0; c < ModDevice::InputCount(device_); ++c)
        channels.push_back(c);
    for (int o = 0; o < ModDevice::OutputCount(device_); ++o)
        channels.push_back(8 + o);

    QByteArray image(BackupFile::ImageSize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(image.data());
    // The encoder leaves its result in the shared BlockBuffer, so it is copied out before the
    // parameter block is encoded over it.
    ModVar::EncodeInfoBlock(device_, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::InfoBlockSize, out);
    if (flags_[0] == 0) {
        ModVar::EncodeParamBlock(device_, 0);
        std::copy_n(ModVar::BlockBuffer.begin(), ModVar::ParamBlockSize, out + Map::ParamAddress);
        const DeviceStateRecord& state = ModVar::DeviceStates[size_t(device_)];
        for (int c : channels)
            for (int t = 0; t < Map::FirTaps; ++t)
                FirTapWord::ToBytes(state.Tap(c, t), out + Map::FirAddress(c) + FirTapWord::BytesPerTap * t);
    }
    Progress();

    for (int n = 0; n < Map::StoredPrograms; ++n) {
        if (view_)
            view_->ProcessEvents();
        // By the layout in the header, n = 0 starts at 32768 and n = 49 at 1638400. The last
        // memory then ends at 1671168 (0x198000), where the speaker calibrations begin.
        const int32_t a = Map::ProgramBase(n);
        // A program the user may not export is not read at all: its area stays zeros.
        if (flags_[size_t(n + 1)] == 0) {
            int16_t result = -1;
            QByteArray area = ModVar::ReadBlockChunked(device_, a, ProgramArea, &result);
            if (!Online() || result != 0)
                return finish(false);
            // The first byte is not kept from the amplifier: the restore writes its own marker
            // there after the rest of the memory.
            area[0] = 0;
            std::copy_n(area.constData(), ProgramArea, image.data() + a);
            for (int c : channels) {
                const QByteArray block = ReadProgramFirs(n, c);
                if (block.isEmpty())
                    return finish(false);
                std::copy_n(block.constData(), Map::FirChannelBytes, image.data() + a + Map::FirAddress(c));
            }
        }
        Progress();
        if (AbortPoint())
            return finish(false);
    }

    int16_t result = -1;
    const QByteArray library = ModVar::ReadBlockChunked(device_, Map::SpeakerCalibrations, BackupFile::LibraryBytes, &result);
    // This check covers the replies since the export question, so it has to pass before the image
    // is encoded and saved.
    if (!Online() || result != 0 || !ModRxTx::CheckInStep(device_))
        return finish(false);
    std::copy_n(library.constData(), BackupFile::LibraryBytes, image.data() + Map::SpeakerCalibrations);
    Progress();

    const int16_t model = ModVar::DeviceConn[size_t(device_)].Model;
    QString error;
    if (!AppPaths::WriteFileAtomically(path_, BackupFile::Encode(model, flags_, image), true, &error)) {
        Dialogs::MsgBox(QStringLiteral("Can't save the backup file") + AppPaths::SaveFailureDetail(error),
                        Dialogs::Exclamation, BackupFile::Title);
        return finish(false);
    }
    return finish(true);
}
