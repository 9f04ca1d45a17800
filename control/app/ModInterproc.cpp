#include "control/app/ModInterproc.h"

#include "platform/ModuleState.h"

#include "amp/AeqSnapshot.h"
#include "amp/BlockCommands.h"
#include "amp/BridgeFrame.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModAEQtoQTA.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncXover.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/app/ModMainTick.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/response/ModGraph.h"
#include "platform/AppPaths.h"
#include "platform/BridgeServer.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QProcess>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

namespace ModInterproc {

namespace {

QPointer<BridgeServer> TheServer;
Launcher CurrentLauncher;
// The channel each device's equalizer was launched for; it becomes the client's channel when
// that equalizer connects (it is the channel its snapshot describes).
std::array<int16_t, BridgeClientCount> LaunchedChannel{};

bool ValidClient(int32_t client)
{
    return client >= 1 && client < BridgeClientCount;
}

uint8_t OnlineStatus(int32_t device)
{
    return ModVar::DeviceConn[size_t(device)].OnLine == -1 ? 1 : 0;
}

bool DefaultLauncher(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

// The device commands the auto-equalizer relays around a measurement (noise gate, loudness
// filter, compressor, peak limiter, EQ bypass, FIR switch), each with the channel range its
// parameters may name. Anything else, a write block above all, is not relayed.
bool RelayPacketAllowed(uint8_t code, const QByteArray& frame)
{
    using BridgeFrame::Byte;
    constexpr int P = BridgeFrame::RelayHeaderSize + 4;   // frame index of the first parameter byte
    const auto side = [&](int i) { return Byte(frame, i) <= 1; };
    const auto channel = [&](int i) { return Byte(frame, i) < 8; };
    switch (code) {
    case CmdEqBypass:       // [side, index, state]
    case CmdFirEnable:      // [side, index, state]
    case CmdCompressor:     // the eight parameters start with [side, index]
        return side(P) && channel(P + 1);
    case CmdLimiter:        // [output, ...]
    case CmdNoiseGate:      // [input, ...]
        return channel(P);
    case CmdLoudness:       // [input, ...]: the loudness fields exist for inputs A to D only
        return Byte(frame, P) < PF::DlfChannels;
    default:
        return false;
    }
}

QByteArray RelayReply(const QByteArray& frame, int32_t device, int length)
{
    QByteArray reply(length, '\0');
    for (int i = 0; i < 5; ++i)
        reply[i] = frame[i];
    reply[5] = char(OnlineStatus(device));
    reply[6] = frame[6];
    reply[7] = frame[7];
    for (int i = BridgeFrame::RelayHeaderSize; i < length; ++i)
        reply[i] = char(ModRxTx::RxReplyBuffer[size_t(i - BridgeFrame::RelayHeaderSize)]);
    return reply;
}

// A request that changes the amplifier is not carried out while something else holds the
// link or the device tables: an exchange or its failure box, a connect, a modal device action,
// a refresh that suppresses sending (its commands would "succeed" without reaching the
// amplifier), or the shutdown once it closes the links. The announce flag is none of these: it
// is up while the exit question and other boxes wait for the user, through which the main tick
// polls and an equalizer must still be able to put its channel back.
bool HoldActive()
{
    return ModRxTx::TransactionActive() || ModRxTx::SendSuppressFlag == -1 || ModCommon::ModalBusy != 0
           || ModCommon::ConnectBusy != 0 || ModDevice::DeviceBusy != 0 || ModRxTx::LinkHeld(ModRxTx::LinkHold::Closing);
}

// The curves of a device and the equalizer's channel page drawn again from its images (which
// only read them), after a refused apply put the images back.
void RedrawFromImages(int16_t device, const std::vector<int16_t>& firChanged)
{
    for (int16_t ch : firChanged)
        ModVar::UpdateFirResponse(device, ch);
    for (int16_t ch = 0; ch < 16; ++ch) {
        const bool input = ch < 8;
        if (!input && ModVar::ParamImages[size_t(device)][size_t(PF::XoverMode + ch - 8)] == 0) {
            ModGraph::ComputeXoverCurve(device, 0, ch);
            ModGraph::ComputeXoverCurve(device, 1, ch);
        }
        for (int b = 0; b < (input ? PF::InputBands : PF::OutputBands); ++b)
            ModGraph::ComputePeqBandCurve(device, int16_t(input ? b : b + PF::InputBands), ch);
        ModGraph::UpdateChannelCurve(device, ch);
    }
    // The page the window holds, which may be a channel linked with the equalizer's.
    const int16_t channel = ModDevice::EditorChannel[size_t(device)];
    if (channel < 0 || channel > 15)
        return;
    for (int b = 0; b < (channel < 8 ? PF::InputBands : PF::OutputBands); ++b)
        ModFunc::ShowPeqPage(device, channel, int16_t(channel < 8 ? b : b + PF::InputBands));
    ModFunc::ShowEqBypass(device, channel < 8 ? 0 : 1, channel);
    ModFunc::ShowFirEnable(device, channel);
    ModFunc::ShowFirState(device, channel);
    ModVar::RefreshFirName(device, channel);
    ModGraph::RefreshChannelPlot(device, channel);
}

// Runs an apply of the equalizer's results on the client's device; true when it was carried out
// and every device command it sent went through. Otherwise the device's images, state record and
// record of the bands the corrections left live are put back as they were and the windows and
// curves redrawn from them, so that nothing shows a change the amplifier did not take, and the
// next correction still switches off what the last one that went through left live.
bool ApplyWholly(int32_t client, const std::function<bool()>& apply)
{
    if (HoldActive() || OnlineStatus(client) != 1)
        return false;
    const size_t d = size_t(client);
    const ModVar::ParamImage param = ModVar::ParamImages[d];
    const ModVar::InfoImage info = ModVar::InfoImages[d];
    const auto state = std::make_unique<DeviceStateRecord>(ModVar::DeviceStates[d]);
    const auto correctionBands = ModAEQtoQTA::CorrectionBands[d];
    const uint32_t failedBefore = ModRxTx::FailedCommandCount();
    const bool applied = apply();
    const bool wentThrough = ModRxTx::FailedCommandCount() == failedBefore && OnlineStatus(client) == 1;
    if (applied && wentThrough)
        return true;
    if (applied) {
        std::vector<int16_t> firChanged;
        for (int16_t ch = 0; ch < 16; ++ch)
            for (int tap = 0; tap < ModAEQtoQTA::FirTaps; ++tap)
                if (ModVar::DeviceStates[d].Tap(ch, tap) != state->Tap(ch, tap)) {
                    firChanged.push_back(ch);
                    break;
                }
        ModVar::StoreParamImage(int16_t(d), param);
        ModVar::StoreInfoImage(int16_t(d), info);
        ModVar::StoreDeviceState(int16_t(d), *state);
        ModAEQtoQTA::CorrectionBands[d] = correctionBands;
        RedrawFromImages(int16_t(client), firChanged);
    }
    return false;
}

void Reply(int32_t client, const QByteArray& reply)
{
    if (TheServer)
        TheServer->ReplyToClient(client, reply);
}

} // namespace

void SetLauncher(Launcher launcher)
{
    CurrentLauncher = std::move(launcher);
}

BridgeServer* Server()
{
    return TheServer.data();
}

int InitBridge(BridgeServer* server)
{
    ResetBridgeState();
    TheServer = server;
    if (!server)
        return 0;
    QObject::connect(server, &BridgeServer::ClientConnected, server, [](int client) { Server_ClientConnected(client); });
    QObject::connect(server, &BridgeServer::ClientDisconnected, server, [](int client) { Server_ClientDisconnected(client); });
    QObject::connect(server, &BridgeServer::ClientCommandReceived, server,
                     [](int client, double messageId, const QByteArray& bytes) {
                         Server_ClientCommandReceived(client, messageId, bytes);
                     });
    BridgePort = server->Init(BridgeClientCount);
    return BridgePort;
}

void ResetBridgeState()
{
    BridgeClientConnected.fill(0);
    BridgeLastMessageId.fill(0);
    ClientChannel.fill(0);
    LaunchedChannel.fill(0);
    BridgeReplyBuffer.clear();
    EqualizerDevice = 0;
    EqualizerChannel = 0;
    EqualizerConnectedFlag = 0;
    BridgePort = 0;
    MainWindowHandle = 0;
}

bool EqualizerConnectedFor(int16_t device)
{
    return ValidClient(device) && BridgeClientConnected[size_t(device)] == 1;
}

void EndEqualizers(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    std::array<bool, BridgeClientCount> told{};
    // Shown before the first request: an equalizer that is slow to answer holds it already.
    bool noticeShown = false;
    const auto noticeGoes = qScopeGuard([&] {
        if (noticeShown)
            MainWindow::Window.Call(&MainWindow::View::ShowWaitNotice, QString());
    });
    for (;;) {
        bool waiting = false;
        for (int16_t c = 1; c < BridgeClientCount; ++c) {
            if (!EqualizerConnectedFor(c))
                continue;
            waiting = true;
            if (!noticeShown) {
                noticeShown = true;
                MainWindow::Window.Call(&MainWindow::View::ShowWaitNotice, QString::fromLatin1(EqualizersEndNotice));
            }
            // one that is itself waiting for an answer is told once it has had it
            if (!told[size_t(c)])
                told[size_t(c)] = SendAeqRequest(c, BridgeFrame::IdByte, int16_t(BridgeCommand::ProgramEnds), 0, 0)
                                  || !EqualizerConnectedFor(c);
        }
        if (!waiting || deadline.hasExpired())
            return;
        // its requests are served meanwhile
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString SnapshotPath()
{
    return AppPaths::Resolve(QStringLiteral("\\Bin\\bin.ini"));
}

QString EqualizerProgramPath()
{
    return AppPaths::Resolve(QStringLiteral("\\Bin\\Eqorra"));
}

QString TokenPath(int16_t device)
{
    return AppPaths::Resolve(BridgeWire::TokenProgramPath(device));
}

static bool ChannelWindowShows(int32_t device)
{
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(device)];
    return conn.Listed != 0 && conn.EditorOpen != 0;
}

void Server_ClientConnected(int32_t client)
{
    if (!ValidClient(client))
        return;
    const size_t c = size_t(client);
    BridgeClientConnected[c] = 1;
    BridgeLastMessageId[c] = 0;
    ClientChannel[c] = LaunchedChannel[c];
    EqualizerChannel = ClientChannel[c];
    EqualizerDevice = int16_t(client);
    EqualizerConnectedFlag = -1;
    QFile::remove(TokenPath(int16_t(client)));     // it has served its one connection
    if (ChannelWindowShows(client))
        ChannelWindow::Window.Call(&ChannelWindow::View::ShowEqualizerConnected, true);
}

void Server_ClientDisconnected(int32_t client)
{
    if (!ValidClient(client))
        return;
    BridgeClientConnected[size_t(client)] = 0;
    // Another equalizer still connected keeps its windows locked and its requests served.
    if (EqualizerDevice == client) {
        EqualizerDevice = 0;
        for (int other = BridgeClientCount - 1; other >= 1; --other) {
            if (BridgeClientConnected[size_t(other)] == 1) {
                EqualizerDevice = int16_t(other);
                EqualizerChannel = ClientChannel[size_t(other)];
                break;
            }
        }
    }
    EqualizerConnectedFlag = EqualizerDevice != 0 ? -1 : 0;
    if (ChannelWindowShows(client))
        ChannelWindow::Window.Call(&ChannelWindow::View::ShowEqualizerConnected, false);
}

void Server_ClientCommandReceived(int32_t client, double messageId, const QByteArray& bytes)
{
    if (!ValidClient(client))
        return;
    // A request that comes while a transaction waits is served once the link is free (the
    // equalizer waits for its answer meanwhile), never in the middle of that transaction.
    ModRxTx::WhenIdle(TheServer, [client, messageId, bytes] {
        if (messageId > BridgeLastMessageId[size_t(client)]) {
            BridgeLastMessageId[size_t(client)] = messageId;
            RequestReplay(client, bytes);
        }
    });
}

void RequestReplay(int32_t client, const QByteArray& frame)
{
    using BridgeFrame::Byte;
    if (!ValidClient(client) || frame.size() < 3)
        return;
    if (Byte(frame, 0) != client || Byte(frame, 1) != BridgeFrame::IdByte)
        return;
    const size_t c = size_t(client);
    const bool plain = frame.size() == BridgeFrame::HeaderSize;
    // An empty reply means "not done": a malformed or unknown request, or an apply that the
    // channel's state refused.
    QByteArray reply;
    switch (BridgeCommand(Byte(frame, 2))) {
    // The status of an enable says whether the amplifier took it (it stays on-line when the
    // commands went through), as the other changes' replies do.
    case BridgeCommand::IirEnable:
        if (plain && !HoldActive() && OnlineStatus(client) != 1)
            reply = BridgeFrame::Reply(frame, 0);   // off-line: nothing changes, the status says why
        else if (plain && ApplyWholly(client, [&] { return ModAEQtoQTA::ApplyAeqChannelSetting(client, ClientChannel[c], Byte(frame, 5)); }))
            reply = BridgeFrame::Reply(frame, OnlineStatus(client));
        break;
    case BridgeCommand::FirEnable:
        if (plain && !HoldActive() && OnlineStatus(client) != 1)
            reply = BridgeFrame::Reply(frame, 0);
        else if (plain && ApplyWholly(client, [&] { return ModAEQtoQTA::ApplyAeqChannelSwitch(client, ClientChannel[c], Byte(frame, 5)); }))
            reply = BridgeFrame::Reply(frame, OnlineStatus(client));
        break;
    case BridgeCommand::DeviceStatus:
        if (plain)
            reply = BridgeFrame::Reply(frame, OnlineStatus(client));
        break;
    case BridgeCommand::LockState:
        if (plain) {
            int16_t device = int16_t(client);
            int16_t channel = Byte(frame, 5);
            reply = BridgeFrame::Reply(frame, uint8_t(ModAEQtoQTA::AeqChannelAvailable(device, channel)));
        }
        break;
    case BridgeCommand::DeviceRelay: {
        // A relayed command that was refused or failed is answered with nothing: its status byte
        // would otherwise say on-line for a command the amplifier never saw.
        int16_t device = int16_t(client);
        int16_t result = -1;
        if (!HoldActive() && RelayBridgeDeviceCommand(device, frame, result) && result == 0)
            reply = RelayReply(frame, client, BridgeFrame::Word(frame, 6));
        break;
    }
    case BridgeCommand::PeqBands:
    case BridgeCommand::FirTaps: {
        const int n = BridgeFrame::Word(frame, 3);
        if (n == 0 || frame.size() != n + BridgeFrame::HeaderSize)
            break;
        const QByteArray payload = frame.mid(BridgeFrame::HeaderSize, n);
        const bool applied = ApplyWholly(client, [&] {
            return Byte(frame, 2) == uint8_t(BridgeCommand::PeqBands)
                       ? ModAEQtoQTA::ApplyAeqIir(int16_t(client), ClientChannel[c], payload)
                       : ModAEQtoQTA::ApplyAeqFir(client, ClientChannel[c], BridgeFrame::DecodeFirTaps(payload));
        });
        if (applied)
            reply = BridgeFrame::Reply(frame, OnlineStatus(client));
        break;
    }
    default:
        break;
    }
    Reply(client, reply);
}

int32_t WriteDataToClient(int32_t client, const QByteArray& bytes, int16_t sendLength, int16_t replyLength)
{
    if (!ValidClient(client) || BridgeClientConnected[size_t(client)] != 1 || !TheServer)
        return 1;
    int32_t result = TheServer->SendToClient(client, bytes);
    if (result < 1) {
        BridgeReplyBuffer = QByteArray(std::max<int>(replyLength, 0), '\0');
        result = TheServer->ReceiveFromClient(client, BridgeReplyBuffer);
        if (result < 1)
            return 0;
    }
    // A client that was itself waiting for an answer stays; one that failed the exchange is
    // dropped for good, so that it and the windows it locks do not stay half connected.
    if (result != BridgeWire::Busy) {
        BridgeClientConnected[size_t(client)] = 0;
        TheServer->DisconnectClient(client);
    }
    return result;
}

bool RelayBridgeDeviceCommand(int16_t& device, const QByteArray& frame, int16_t& result)
{
    using BridgeFrame::Byte;
    constexpr int PacketLength = 13;
    if (!ValidClient(Byte(frame, 0)) || frame.size() != BridgeFrame::RelayHeaderSize + PacketLength
        || BridgeFrame::Word(frame, 3) != PacketLength)
        return false;
    const uint8_t code = Byte(frame, 11);
    if (!RelayPacketAllowed(code, frame))
        return false;
    const int16_t target = Byte(frame, 0);
    // A value outside its field's range would reach the amplifier, and the windows would show
    // (and keep) another once they read it back: the packet is refused. The equalizer relays
    // the image's own values with a block's switch changed; the limiter's dual-band bytes go as
    // its reading of the firmware has them and are not judged here.
    if (const BlockCommands::Command* command = BlockCommands::Find(code)) {
        BlockCommands::Payload payload{};
        for (size_t k = 0; k < payload.size(); ++k)
            payload[k] = Byte(frame, 12 + int(k));
        if (!BlockCommands::PayloadFits(*command, payload, false, ModVar::ParamImages[size_t(target)], ParamDeps::Model(target)))
            return false;
    }
    if (BridgeFrame::Word(frame, 6) != ModRxTx::ReplyFor(code).length + BridgeFrame::RelayHeaderSize)
        return false;
    if (code == CmdCompressor) {
        std::array<uint8_t, 9> data{};
        for (int i = 0; i < 9; ++i)
            data[size_t(i)] = Byte(frame, 12 + i);
        result = ModRxTx::RxTxCommandWithData(target, data, CmdCompressor);
    } else {
        result = ModRxTx::RxTxCommand(target, code, Byte(frame, 12), Byte(frame, 13), Byte(frame, 14), Byte(frame, 15),
                                      Byte(frame, 16), Byte(frame, 17), Byte(frame, 18), Byte(frame, 19));
    }
    device = target;
    return true;
}

bool SendAeqRequest(int16_t device, int16_t id, int16_t command, int16_t value, int16_t bits)
{
    if (!EqualizerConnectedFor(device))
        return true;
    QByteArray frame(6, '\0');
    frame[0] = char(device);
    frame[1] = char(id);
    frame[2] = char(command);
    frame[5] = char(bits);
    if (WriteDataToClient(device, frame, 6, 6) != 0)
        return false;
    return BridgeReplyBuffer.size() >= 3 && uint8_t(BridgeReplyBuffer[0]) == uint8_t(device)
           && uint8_t(BridgeReplyBuffer[1]) == BridgeFrame::IdByte
           && uint8_t(BridgeReplyBuffer[2]) == uint8_t(command);
}

std::unique_ptr<AeqSnapshot> CaptureAeqSnapshot(int16_t device, int16_t channel, int32_t bridgePort, int32_t mainWindowHandle)
{
    auto snapshot = std::make_unique<AeqSnapshot>();
    snapshot->Device = device;
    snapshot->Channel = channel;
    snapshot->BridgePort = bridgePort;
    snapshot->MainWindowHandle = mainWindowHandle;
    snapshot->Conn = ModVar::DeviceConn[size_t(device)];
    ModVar::EncodeInfoBlock(device, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::InfoBlockSize, snapshot->DeviceBuffer.begin() + AeqSnapshot::InfoOffset);
    ModVar::EncodeParamBlock(device, 0);
    std::copy_n(ModVar::BlockBuffer.begin(), ModVar::ParamBlockSize, snapshot->DeviceBuffer.begin() + AeqSnapshot::ParamOffset);
    // The equalizer reads no access code: the amplifier's codes and the program password stay
    // out of the file (their bytes keep their places as zeros).
    for (InfoField f : InfoBlock::SecretFields) {
        const BlockField& field = InfoBlock::Field(f);
        std::fill_n(snapshot->DeviceBuffer.begin() + AeqSnapshot::InfoOffset + field.offset, field.size(), '\0');
    }
    const BlockField& programPassword = ParamBlock::Field(ParamField::ProgramPassword);
    std::fill_n(snapshot->DeviceBuffer.begin() + AeqSnapshot::ParamOffset + programPassword.offset, programPassword.size(), '\0');
    snapshot->State = ModVar::DeviceStates[size_t(device)];
    return snapshot;
}

bool WriteAeqSnapshot(int16_t device, int16_t channel)
{
    if (device < 1 || device >= ModVar::DeviceSlots)
        return false;
    const QByteArray bytes = AeqSnapshot::Encode(*CaptureAeqSnapshot(device, channel, BridgePort, MainWindowHandle));
    // The blocks carry the amplifier's passwords: owner-only, and never a half-written file.
    return AppPaths::WriteFileAtomically(SnapshotPath(), bytes, true);
}

bool NotifyDeviceChanged(int16_t device, int16_t changeBits)
{
    if (!EqualizerConnectedFor(device))
        return true;
    WriteAeqSnapshot(device, ClientChannel[size_t(device)]);
    const bool answered = SendAeqRequest(device, BridgeFrame::IdByte, int16_t(BridgeCommand::DeviceChanged), 0, changeBits);
    if (answered && BridgeReplyBuffer.size() > 5 && uint8_t(BridgeReplyBuffer[5]) == 1 && QFile::exists(SnapshotPath()))
        QFile::remove(SnapshotPath());
    return answered;
}

int16_t LaunchEqualizer(int16_t device, int16_t channel)
{
    if (device < 1 || device >= BridgeClientCount || channel < 0 || channel > 15 || !TheServer)
        return -1;
    const QString program = EqualizerProgramPath();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        Dialogs::MsgBox("The auto-equalizer program was not found:\r\n" + QDir::toNativeSeparators(program),
                        Dialogs::Exclamation);
        return -1;
    }
    const QByteArray token = BridgeWire::NewToken();
    const QString tokenPath = TokenPath(device);
    // The snapshot holds the amplifier's blocks, passwords included: a launch that fails takes
    // it away with the token, whichever step failed.
    const auto removeLaunchFiles = [&] {
        QFile::remove(tokenPath);
        QFile::remove(SnapshotPath());
    };
    if (!AppPaths::WriteFileAtomically(tokenPath, token, true) || !WriteAeqSnapshot(device, channel)) {
        removeLaunchFiles();
        Dialogs::MsgBox("The auto-equalizer could not be prepared: the folder\r\n"
                            + QDir::toNativeSeparators(info.absolutePath()) + "\r\nis not writable.",
                        Dialogs::Exclamation);
        return -1;
    }
    LaunchedChannel[size_t(device)] = channel;
    TheServer->AllowClient(device, token);
    const Launcher& launch = CurrentLauncher ? CurrentLauncher : Launcher(DefaultLauncher);
    if (!launch(info.absoluteFilePath(), {QString::number(device), QString::number(BridgePort)}, AppPaths::AppFolder())) {
        TheServer->RevokeClient(device);
        removeLaunchFiles();
        Dialogs::MsgBox("The auto-equalizer program could not be started:\r\n" + QDir::toNativeSeparators(program),
                        Dialogs::Exclamation);
        return -1;
    }
    return 0;
}

void Reset()
{
    ResetBridgeState();
    TheServer = nullptr;
    CurrentLauncher = nullptr;
}

} // namespace ModInterproc

QTA_MODULE_RESET(ModInterproc);
