
/*
 * Turns the module's tables into byte blocks for the session and project files, and spreads parsed
 * files back over the slot, group, monitoring and speaker tables. A parsed device list travels in
 * one Content object that the apply functions consume by moving parts out of it, so it can be
 * applied only once. Applying comes first and PrepareLoadedDevices second, because the latter
 * needs the listed flags and channel counts just stored. Opening or starting a project runs
 * TearDown before anything else changes the tables; restoring a session does not. Saving gathers
 * failed file names in one list, so the user gets a single message for the whole operation.
 */
#include "control/app/ModOutputUnit.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModMonitoringTick.h"
#include "amp/DeviceCommand.h"
#include "control/device/DeviceListFile.h"
#include "control/device/FileRecords.h"
#include "control/device/GroupRecordIO.h"
#include "control/plots/ModImportFdt.h"
#include "control/groups/ModGroup.h"
#include "control/groups/PendingClearsFile.h"
#include "control/app/CorrectionBandsFile.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/params/ChannelWindow.h"
#include "control/speakers/ModCalibrate.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "platform/TextLines.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace ModDevice {

namespace {

using DeviceListFile::Content;
using DeviceListFile::Kind;
using DeviceListFile::ParseResult;

const QString ErrorTitle = QStringLiteral(" Error");

QString SessionPath(const QString& name) { return AppPaths::Resolve(name); }

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that opens but holds no bytes gives an empty array, not nullopt, so the caller's
    // reader has to judge the length itself.
    return file.readAll();
}

// An empty array counts as a failure, because SpeakerFileBytes returns one when encoding failed;
// the write is then skipped and the file already on disk stays as it was. Each failure adds the
// bare file name, followed by the error text when the write supplied one. The result lets
// SaveProject decide whether to go on to the companion file.
bool WriteOwnerOnly(const QString& path, const QByteArray& bytes, QStringList& failures)
{
    QString error;
    if (bytes.isEmpty() || !AppPaths::WriteFileAtomically(path, bytes, true, &error)) {
        failures << QFileInfo(path).fileName() + (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

// The session's side files, beside its own.
const SessionSideFile::File* const SideFiles[] = {&PendingClearsFile::File, &CorrectionBandsFile::File};

// A side file of the session: written when it has something to keep, else removed, so that no
// earlier run's file outlives what it kept.
void WriteSideFile(const SessionSideFile::File& file, QStringList& failures)
{
    const QString path = SessionPath(file.name);
    const QByteArray bytes = file.text();
    // Having nothing to keep is normal here, so the empty case is handled before WriteOwnerOnly
    // could report it as a failure. Only an existing file that resists removal is reported.
    if (!bytes.isEmpty())
        WriteOwnerOnly(path, bytes, failures);
    else if (QFile::exists(path) && !QFile::remove(path))
        failures << QFileInfo(path).fileName();
}

// -1 when nothing failed; else the user is told which files could not be written, and 0.
int16_t Report(const QStringList& failures, const QString& what, const QString& title)
{
    if (failures.isEmpty())
        return -1;
    Dialogs::MsgBox(what + QStringLiteral(" could not be saved:\n") + failures.join(QLatin1Char('\n')), Dialogs::Exclamation,
                    title);
    return 0;
}

void SetBusy(bool busy)
{
    MainWindow::Window.Call(&MainWindow::View::SetBusyPointer, busy);
}

// ---- Speaker block ----------------------------------------------------------------------

QByteArray SpeakerBlock()
{
    // The file formats hold a block of fixed size, so a packed block of any other length is
    // replaced by zeros of exactly SpeakerBlockSize bytes.
    QByteArray block = ModCalibrate::PackSpeakerData();
    return block.size() == DeviceListFile::SpeakerBlockSize ? block : QByteArray(DeviceListFile::SpeakerBlockSize, '\0');
}

void TakeSpeakerBlock(const QByteArray& block)
{
    ModCalibrate::UnpackSpeakerData(block);
}

// Must mirror ReadSpeakerFile: the same FileRecords::Prepare settings and the same 32-bit index
// width, or the block cannot be decoded at the next start. A failed encoding returns an empty
// array, which WriteOwnerOnly reports.
QByteArray SpeakerFileBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    FileRecords::Prepare(out);
    if (!FileRecords::WriteEncodedBlock(out, SpeakerBlock(), FileRecords::IndexWidth::Bits32))
        return {};
    return bytes;
}

std::optional<QByteArray> ReadSpeakerFile(const QByteArray& bytes)
{
    // QBuffer accepts only a pointer to a non-const array; opening it read-only keeps the caller's
    // bytes unchanged.
    QBuffer buffer(const_cast<QByteArray*>(&bytes));
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    FileRecords::Prepare(in);
    QByteArray block;
    if (!FileRecords::ReadEncodedBlock(in, FileRecords::IndexWidth::Bits32, DeviceListFile::SpeakerBlockSize, block))
        return std::nullopt;
    return block;
}

// ---- Applying a parsed device list --------------------------------------------------------

void ApplyDeviceSection(int16_t d, DeviceListFile::DeviceSection& section, Kind kind)
{
    // The connection record goes in first, because the listed test and the channel counts further
    // down read what it stores.
    const auto s = size_t(d);
    ModVar::TakeConnRecord(d, section.conn);
    ModMonitor::KeepMeterTaps(d, section.meterTapIn, section.meterTapOut);

    // The section holds the information block first and the parameter block directly after it.
    // Both pass through the one shared BlockBuffer, so the first must be decoded before the second
    // is copied over it.
    const auto* plain = reinterpret_cast<const uint8_t*>(section.blocks.constData());
    std::copy_n(plain, ModVar::InfoBlockSize, ModVar::BlockBuffer.begin());
    ModVar::DecodeInfoBlock(d, 1);
    std::copy_n(plain + ModVar::InfoBlockSize, ModVar::ParamBlockSize, ModVar::BlockBuffer.begin());
    ModVar::DecodeParamBlock(d, 1);

    // A free slot in the file still gets its record and both images, but no compare images, device
    // state or imported curves. The imported data is moved, which leaves the section without it.
    if (ModVar::DeviceConn[s].Listed != 0) {
        ModVar::TakeCompareImages(d);
        ModVar::StoreDeviceState(d, section.state);
        ModVar::ClearPresetMarks(d);
        ModImportFdt::TakeImported(d, std::move(section.imported), std::move(section.magnitude),
                                   std::move(section.phase));
    }
    // A restored device holds no channel in a group until it is connected again.
    if (kind == Kind::Session)
        ModVar::InfoByte(d, InfoField::GroupedChannels) = 0;
    // The counts follow from the model, so they are refreshed once the new record is in place;
    // PrepareLoadedDevices then loops over them.
    RefreshCounts(d);
}

void ApplyGroups(Content& content)
{
    // Every group entry is dereferenced unchecked, so this may run only on content whose parse
    // returned Ok. Each group record is moved out.
    for (size_t g = 0; g < content.groups.size(); ++g)
        ModGroup::TakeGroup(int16_t(g), std::move(content.groups[g]->record), content.groups[g]->top,
                            content.groups[g]->left);
    ModMonitor::KeepMeterWindowSize(content.meterWidth, content.meterHeight);
}

// Listed devices start logged out, with no session, and with their FIR curves recomputed.
void PrepareLoadedDevices(int16_t count)
{
    for (int16_t d = 1; d <= count; ++d) {
        if (ModVar::DeviceConn[size_t(d)].Listed == 0)
            continue;
        // The information image just decoded carries the session byte from the time of saving.
        // Clearing it has to follow ApplyDeviceSection, which would otherwise write the old value
        // back.
        ModVar::InfoByte(d, InfoField::SessionByte) = 0;
        ModVar::AdminLogout(d);
        for (int16_t ch = 0; ch < InputCount(d); ++ch)
            ModVar::UpdateFirResponse(d, ch);
        // Channel indexes 0..7 are inputs and 8..15 outputs. A model with 4 channels per side
        // therefore has 0..3 recomputed by the loop above and 8..11 by this one.
        for (int16_t o = 0; o < OutputCount(d); ++o)
            ModVar::UpdateFirResponse(d, int16_t(8 + o));
    }
}

void ApplyDeviceList(Content& content, Kind kind)
{
    // The list counts from 0 and the slots from 1, so devices[0] fills slot 1. Slots beyond the
    // count are not touched here; when a project is opened, TearDown has already reset them.
    const auto count = int16_t(content.devices.size());
    for (int16_t d = 1; d <= count; ++d)
        ApplyDeviceSection(d, *content.devices[size_t(d - 1)], kind);
    ApplyGroups(content);
}

// ---- Tear-down ----------------------------------------------------------------------------

void CloseLink(int16_t d)
{
    // A non-zero link kind means a TCP connection of the slot's own. Kind 0 uses the single serial
    // port, which belongs to no slot and is closed by the first call that finds it open.
    if (ModVar::DeviceConn[size_t(d)].LinkKind != 0) {
        if (ModRxTx::Tcp().IsConnected(d))
            ModRxTx::Tcp().Disconnect(d);
    } else if (ModRxTx::Serial().IsOpen()) {
        ModRxTx::Serial().Close();
    }
}

QString DeviceLine(int16_t d)
{
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
    return QStringLiteral("Device: ") + conn.DeviceName + QStringLiteral(" - ") + conn.IpAddress;
}

// Closes everything that belongs to the old device list. It always runs to its end; the
// devices that did not take the end-of-session command are returned (they are disconnected
// all the same).
QStringList TearDown()
{
    // Group editors are closed before any group is deleted, so that none is left showing a deleted
    // group.
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.EditorOpen == 0)
            continue;
        ModGroup::CloseGroupEditor(g);
        group.EditorOpen = 0;
    }
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        if (ModGroup::Groups[size_t(g)].Used == 0)
            continue;
        ModGroup::ResetGrpFrmPrj(g);
        ModGroup::DeleteGroup(g);
        // A group window closed by the program finds its group index here.
        EditorPreviousDevice = g;
        ModGroup::CloseGroupWindow(g);
        ModGroup::Groups[size_t(g)].Used = 0;
    }
    ModGroup::InitGroups();
    // the old project's curves go with it; the next project's are formed as it loads
    ResponseCurves::ClearAll();

    for (int16_t d = FirstListedSlot; d <= LastListedSlot; ++d) {
        DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        if (conn.EditorOpen != -1)
            continue;
        EditorPreviousDevice = d;
        // The editor is closed with the switching flag raised, and the flag must be back at 0
        // afterwards; left at -1 it would say that the editor is still moving to another device.
        EditorSwitching = -1;
        ChannelEditor::CloseWindow();
        EditorSwitching = 0;
        conn.EditorOpen = 0;
    }

    auto& monitoring = ModMonitoring::MonitoringState;
    // Running logs are closed while the slots are still listed and on-line, since the test depends
    // on both; the links and slot records are dealt with further down. Enabled is cleared before
    // CloseLog is called.
    for (int16_t d = FirstListedSlot; d <= LastListedSlot; ++d) {
        const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        auto& m = monitoring[size_t(d)];
        if (conn.Listed == 0 || conn.OnLine == 0 || m.Enabled == 0 || m.LogOpen == 0)
            continue;
        m.Enabled = 0;
        ModMonitoringTick::CloseLog(d);
    }
    // Clears the flag for the slots the loop above passed over, such as an off-line device or one
    // without an open log.
    for (int d = FirstListedSlot; d <= LastListedSlot; ++d)
        monitoring[size_t(d)].Enabled = 0;
    if (ModMonitoring::MonitoringWindowOpen != 0) {
        ModMonitoring::CloseMonitorWindow();
    }

    // Text lines are collected instead of slot numbers, because the slots are reset before the
    // caller shows the message and the names and addresses would be gone.
    QStringList unanswered;
    for (int16_t d = FirstListedSlot; d <= LastListedSlot; ++d) {
        if (ModVar::DeviceConn[size_t(d)].OnLine == -1) {
            // The command needs the link, so it is sent before CloseLink. A non-zero result only
            // adds the device to the list; the link is closed either way.
            if (ModRxTx::RxTxCommand(d, CmdEndSession) != 0)
                unanswered << DeviceLine(d);
        }
        CloseLink(d);
    }

    for (int16_t d = FirstListedSlot; d <= LastListedSlot; ++d) {
        if (ModVar::DeviceConn[size_t(d)].Listed == 0)
            continue;
        // The reset leaves the device window alone, so it is closed separately below. Resetting
        // the last listed slot also closes the meter window if it is open.
        ResetDeviceSlot(d);
        if (WindowHost.Ask(&DeviceWindowHost::HasWindow, false, d))
            WindowHost.Call(&DeviceWindowHost::CloseWindow, d);
    }
    return unanswered;
}

void TellUnanswered(const QStringList& devices, const QString& title)
{
    if (devices.isEmpty())
        return;
    Dialogs::MsgBox(QStringLiteral("The end of session could not be sent to:\n") + devices.join(QLatin1Char('\n'))
                        + QStringLiteral("\nThe communication with these devices has been closed."),
                    Dialogs::Exclamation, title);
}

void ClearViewSelections()
{
    for (auto& views : ModVar::ViewSelections)
        views.fill(0);
}

QString ProjectError(ParseResult result)
{
    return result == ParseResult::Missing ? QStringLiteral(" File not found. Try again.") : QStringLiteral(" File wrong ");
}

} // namespace

// ---- Session ------------------------------------------------------------------------------

int16_t SaveSession()
{
    // Each file is attempted even when an earlier one failed, so one bad file does not cost the
    // user the other settings.
    QStringList failures;
    WriteOwnerOnly(SessionPath(SessionDeviceListFile), DeviceListFile::Write(Kind::Session), failures);
    WriteOwnerOnly(SessionPath(SessionScaleFile), FileRecords::Int16Bytes(OutputUnit), failures);
    WriteOwnerOnly(SessionPath(SessionViewFile), FileRecords::ViewSelectionBytesOf(ModVar::ViewSelections), failures);
    WriteOwnerOnly(SessionPath(SessionSpeakerFile), SpeakerFileBytes(), failures);
    WriteOwnerOnly(SessionPath(SessionMonitoringFile),
                   FileRecords::MonitoringStateBytesOf(ModMonitoring::MonitoringState), failures);
    WriteOwnerOnly(SessionPath(SessionTraceFile),
                   FileRecords::TraceSelectionBytesOf(ModMonitoring::MonitoringTraceSelection), failures);
    WriteOwnerOnly(SessionPath(SessionLastPathFile), (ModCommon::LastFolder + QStringLiteral("\r\n")).toUtf8(), failures);
    for (const SessionSideFile::File* file : SideFiles)
        WriteSideFile(*file, failures);
    return Report(failures, QStringLiteral("The session"), QStringLiteral("Save session"));
}

int16_t RestoreSession()
{
    // Also becomes 0 when one of the small files is damaged, although the remaining files are
    // still read.
    int16_t result = -1;
    Content content;
    switch (DeviceListFile::ParseFile(SessionPath(SessionDeviceListFile), Kind::Session, content)) {
    case ParseResult::Ok: {
        ApplyDeviceList(content, Kind::Session);
        PrepareLoadedDevices(int16_t(content.devices.size()));
        // Side files are taken only after a device list was restored, and one that does not exist
        // is passed over.
        for (const SessionSideFile::File* file : SideFiles)
            if (const auto contents = ReadWhole(SessionPath(file->name)))
                file->take(*contents);
        break;
    }
    // No saved list, as on a first start, is not an error: the small settings files below are
    // still read.
    case ParseResult::Missing:
        break;
    case ParseResult::WrongVersion:
    // Nothing has been applied yet, and the function leaves before any of the small files is read.
    case ParseResult::Corrupt:
        return 0;
    }

    // A damaged small file is skipped; its setting keeps its start value.
    auto readSmall = [&result](const QString& name, auto&& take) {
        // A file that does not exist or cannot be opened leaves the result alone; only content
        // that its reader refuses turns it to 0.
        if (const auto bytes = ReadWhole(SessionPath(name)); bytes && !take(*bytes))
            result = 0;
    };
    readSmall(SessionScaleFile, [](const QByteArray& b) {
        // Read into a local first, so a refused file leaves OutputUnit as it was, and a value that
        // was read still passes through ClampUnit.
        int16_t unit = 0;
        if (!FileRecords::ReadInt16(b, unit))
            return false;
        OutputUnit = ModOutputUnit::ClampUnit(unit);
        return true;
    });
    readSmall(SessionViewFile, [](const QByteArray& b) { return FileRecords::ReadViewSelections(b, ModVar::ViewSelections); });
    readSmall(SessionSpeakerFile, [](const QByteArray& b) {
        const auto block = ReadSpeakerFile(b);
        if (block)
            TakeSpeakerBlock(*block);
        return block.has_value();
    });
    readSmall(SessionMonitoringFile,
              [](const QByteArray& b) { return FileRecords::ReadMonitoringState(b, ModMonitoring::MonitoringState); });
    readSmall(SessionTraceFile,
              [](const QByteArray& b) { return FileRecords::ReadTraceSelection(b, ModMonitoring::MonitoringTraceSelection); });

    // The application folder is the fallback. The saved folder replaces it only if it still
    // exists, which covers a removed drive or a deleted directory.
    ModCommon::LastFolder = AppPaths::AppFolder();
    if (const auto bytes = ReadWhole(SessionPath(SessionLastPathFile))) {
        const QString folder = TextLines::Split(QString::fromUtf8(*bytes)).value(0);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            ModCommon::LastFolder = folder;
    }
    return result;
}

// ---- Projects -----------------------------------------------------------------------------

QString CompanionPath(const QString& projectPath)
{
    // Assumes a four-character ending: "Hall.prj" has 8 characters, keeps 4 and becomes
    // "Hall_Mon.prm". A path shorter than four characters is cut to nothing instead of giving a
    // negative length, which left() would take as the whole string.
    return projectPath.left(std::max<qsizetype>(projectPath.size() - 4, 0)) + QStringLiteral("_Mon.prm");
}

int16_t SaveProject()
{
    const auto choice = Dialogs::FileDialog({true, QString(), ModCommon::LastFolder, ProjectFilter, QString()});
    if (!choice)
        return 0;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);

    QStringList failures;
    // The companion is written only after the project itself, so a failed save does not put new
    // monitoring flags beside an older device list.
    if (WriteOwnerOnly(choice->fullPath, DeviceListFile::Write(Kind::Project, SpeakerBlock()), failures))
        WriteOwnerOnly(CompanionPath(choice->fullPath),
                       FileRecords::MonitoringStateBytesOf(ModMonitoring::MonitoringState), failures);
    return Report(failures, QStringLiteral("The project"), QStringLiteral("Save project"));
}

int16_t OpenProject()
{
    const auto choice = Dialogs::FileDialog({false, QString(), ModCommon::LastFolder, ProjectFilter, QString()});
    if (!choice)
        return 0;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    // Every return from here on has to release the busy pointer, including the refusal below.
    SetBusy(true);

    // The whole file is checked before anything of the old list is touched.
    Content content;
    const ParseResult parsed = DeviceListFile::ParseFile(choice->fullPath, Kind::Project, content);
    if (parsed != ParseResult::Ok) {
        Dialogs::MsgBox(ProjectError(parsed), Dialogs::Exclamation, ErrorTitle);
        SetBusy(false);
        return 0;
    }
    // Read into a local table because TearDown clears the Enabled flags in the shared one. A
    // missing or damaged companion does not stop the project; the slots then get default
    // monitoring records.
    std::array<ModMonitoring::MonitoringStateRecord, ModMonitoring::Slots> monitoring{};
    const auto companion = ReadWhole(CompanionPath(choice->fullPath));
    const bool monitoringLoaded = companion && FileRecords::ReadMonitoringState(*companion, monitoring);

    const QStringList unanswered = TearDown();
    TellUnanswered(unanswered, QStringLiteral("Open project"));
    // TearDown does not clear the speaker lists or stored program records, and a project may fill
    // fewer than 32 slots, so all are emptied here. It must come before the new list and speaker
    // block are applied, or it would wipe what they bring.
    for (int16_t d = FirstListedSlot; d <= LastListedSlot; ++d) {
        ModCalibrate::ResetSpeakerLists(d);
        for (auto& record : ModVar::StoredProgramRecords[size_t(d)])
            record.fill(0);
    }

    ApplyDeviceList(content, Kind::Project);
    for (int d = FirstListedSlot; d <= LastListedSlot; ++d)
        ModMonitoring::MonitoringState[size_t(d)] = monitoringLoaded ? monitoring[size_t(d)] : ModMonitoring::MonitoringStateRecord{};
    PrepareLoadedDevices(int16_t(content.devices.size()));
    TakeSpeakerBlock(content.speakerBlock);
    // TearDown emptied the response curves, so they are formed again once the devices and the
    // speaker block are in place.
    ModGraph::UpdateAllChannelCurves();
    ClearViewSelections();
    SetBusy(false);
    return -1;
}

int16_t NewProject()
{
    // The tear-down runs first, as the argument, so the links are already closed when the message
    // appears.
    TellUnanswered(TearDown(), QStringLiteral("New project"));
    ClearViewSelections();
    return -1;
}

// ---- Backup file dialogs ------------------------------------------------------------------

int16_t AskBackupFileToSave()
{
    const auto choice = Dialogs::FileDialog({true, QString(), ModCommon::LastFolder, BackupFilter, QString()});
    if (!choice)
        return 0;
    BackupFilePath = choice->fullPath;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    return -1;
}

QString AskBackupFileToOpen(int16_t& slot)
{
    const auto choice = Dialogs::FileDialog({false, QString(), ModCommon::LastFolder, BackupFilter, QString()});
    if (!choice)
        return QString();
    // Set before the file is checked, so it holds the chosen path even when the file is refused;
    // callers must go by the returned name.
    BackupFilePath = choice->fullPath;
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);

    int16_t first = 0;
    QFile file(choice->fullPath);
    const bool readable = file.open(QIODevice::ReadOnly) && FileRecords::ReadInt16(file.read(2), first);
    // A backup begins with a 16-bit word equal to the model code plus 33, so a device of model
    // code 10 accepts only a file starting with 43. The slot is checked first because it indexes
    // the connection table; an invalid one expects -1.
    const int16_t expected = ValidSlot(slot) ? int16_t(ModVar::DeviceConn[size_t(slot)].Model + 33) : int16_t(-1);
    if (!readable || first != expected) {
        Dialogs::MsgBox(QStringLiteral("Wrong format file"), Dialogs::Exclamation, QStringLiteral("Restore"));
        return QString();
    }
    return choice->fileName;
}

} // namespace ModDevice
