#include "equalizer/app/BridgeLink.h"

#include "amp/BridgeFrame.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizTunoraView.h"
#include "platform/BridgeClient.h"
#include "platform/BridgeWire.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <QObject>
#include <QTimer>

namespace BridgeLink {

namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr uint8_t ReplyTaken = 0;       // status byte of a notice whose re-read failed

std::unique_ptr<BridgeClient> TheClient;

void NoteBits(int bits)
{
    ChangeNotice = true;
    ChangeBit0 = ChangeBit0 || (bits & 1) != 0;
    ChangeBit1 = ChangeBit1 || (bits & 2) != 0;
}

// One re-read of the snapshot for the notices in PendingRereadBits.
bool Reread()
{
    QString why;
    if (!ModMain::ReadAeqSnapshot(&why)) {
        if (++RereadFailures > RereadRetries) {
            RereadPending = false;
            PendingRereadBits = 0;
            RereadFailures = 0;
            Dialogs::MsgBox(QStringLiteral("The amplifier has changed, but its new settings could not be read:\r\n%1\r\n"
                                           "The channel limits and enable buttons shown may be out of date.")
                                .arg(why),
                            Dialogs::Exclamation, QStringLiteral("AEQ"));
        }
        return false;
    }
    NoteBits(PendingRereadBits);
    RereadPending = false;
    PendingRereadBits = 0;
    RereadFailures = 0;
    return true;
}

} // namespace

void CreateClient()
{
    ReleaseClient();
    TheClient = std::make_unique<BridgeClient>();
    QObject::connect(TheClient.get(), &BridgeClient::ServerDisconnected, TheClient.get(), [] { Client_ServerDisconnected(); });
    QObject::connect(TheClient.get(), &BridgeClient::ServerCommandReceived, TheClient.get(),
                     [](double id, const QByteArray& data) { Client_ServerCommandReceived(id, data); });
    ModMain::BridgeDown();
    LastMessageId = 0;
}

BridgeClient* Client()
{
    return TheClient.get();
}

void ReleaseClient()
{
    // Always disconnected, also after a lost bridge: the socket goes with the client.
    if (TheClient) {
        TheClient->disconnect();
        TheClient->Disconnect();
        // it may be inside one of its own events (a notice's message box, the drop)
        TheClient.release()->deleteLater();
    }
    ModMain::BridgeDown();
}

bool ConnectToServer(int32_t port)
{
    if (ModMain::BridgeConnected != 0)
        return true;
    if (!TheClient)
        return false;
    if (TheClient->Connect(port, ModMain::AeqDeviceIndex, ConnectTimeoutMs) == 0) {
        ModMain::BridgeUp();
        LastMessageId = 0;
        return true;
    }
    ModMain::BridgeDown();
    return false;
}

int32_t WriteDataToServer(const QByteArray& buffer, int, int replyLength)
{
    if (ModMain::BridgeConnected != 1 || !TheClient)
        return 1;
    // The window keeps running while a request waits: a second request then would take the
    // first one's answer.
    if (RequestWaiting)
        return BridgeWire::Busy;
    RequestWaiting = true;
    struct Done {
        ~Done() { RequestWaiting = false; }
    } done;
    int32_t result = TheClient->Send(buffer);
    if (result > 0)
        return result;
    BridgeRxBuffer = QByteArray(std::max(replyLength, 0), '\0');
    result = TheClient->Receive(BridgeRxBuffer);
    return result > 0 ? result : 0;
}

void CloseWhenIdle()
{
    QTimer::singleShot(RequestWaiting ? 50 : 0, [] {
        if (RequestWaiting) {
            CloseWhenIdle();
            return;
        }
        if (WizTunoraView* view = View())
            view->CloseWindow();
    });
}

void Client_ServerDisconnected()
{
    ModMain::BridgeDown();
    CloseWhenIdle();
}

void Client_ServerCommandReceived(double id, const QByteArray& data)
{
    if (id > LastMessageId) {
        LastMessageId = id;
        RequestReplay(data);
    }
}

void RequestReplay(const QByteArray& data)
{
    using BridgeFrame::Byte;
    if (data.size() < 3 || Byte(data, 0) != uint8_t(ModMain::AeqDeviceIndex) || Byte(data, 1) != ModMain::DeviceIdByte)
        return;
    if (Byte(data, 2) == uint8_t(BridgeCommand::ProgramEnds)) {
        // answered at once; the control program serves the end's requests while it waits
        if (TheClient)
            TheClient->Reply(data.left(BridgeFrame::HeaderSize));
        CloseWhenIdle();
        return;
    }
    if (Byte(data, 2) != uint8_t(BridgeCommand::DeviceChanged))
        return;
    QByteArray reply;
    if (data.size() == BridgeFrame::HeaderSize) {
        reply = data;
        RereadPending = true;
        PendingRereadBits |= Byte(data, 5) & 3;
        RereadFailures = 0;
        // The control program deletes its file after an answer whose status is 1; a re-read
        // that failed must keep it for the retry.
        if (!Reread())
            reply[5] = char(ReplyTaken);
    }
    if (TheClient)
        TheClient->Reply(reply);
}

bool NoticePending()
{
    if (RereadPending)
        Reread();
    return ChangeNotice;
}

void ClearNotice()
{
    ChangeNotice = false;
    ChangeBit0 = false;
    ChangeBit1 = false;
}

void Reset()
{
    ReleaseClient();
    LastMessageId = 0;
    BridgeRxBuffer.clear();
    ClearNotice();
    RereadPending = false;
    PendingRereadBits = 0;
    RereadFailures = 0;
    RequestWaiting = false;
}

} // namespace BridgeLink

QTA_MODULE_RESET(BridgeLink);
