/*
 * Drives a BridgeClient that lives on a thread of its own, while the test's thread keeps its event
 * loop turning as it waits. Calls are queued to a context object on the client thread, and results
 * and received commands come back through Shared. Queued calls hold Shared by shared pointer.
 * Exchanges go either through Request, or through Post and a later Collect when the test has
 * something to do in between.
 */
#include "support/TestBridgeClient.h"

#include "platform/BridgeClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <optional>

// The mutex guards responder, commands, ids and answer; the two atomic flags are polled without
// it. The client is created, used and deleted on the client thread alone.
struct TestBridgeClient::Shared {
    QMutex mutex;
    BridgeClient* client = nullptr;          // lives on the client thread
    QObject* context = nullptr;              // the client thread's call target
    std::function<std::optional<QByteArray>(const QByteArray&)> responder;
    QList<QByteArray> commands;
    QList<double> ids;
    std::atomic<bool> disconnected{false};
    std::atomic<bool> answerReady{false};
    Answer answer;
};

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Events of the calling thread are handled between tests, so done() may depend on
// them.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

TestBridgeClient::TestBridgeClient() : shared_(std::make_shared<Shared>())
{
    thread_ = new QThread;
    thread_->start();
    auto shared = shared_;
    shared->context = new QObject;
    shared->context->moveToThread(thread_);
    // An empty call makes the client exist from the start; Post uses shared->client without
    // creating it.
    RunOnClient([](BridgeClient&) {});
}

TestBridgeClient::~TestBridgeClient()
{
    auto shared = shared_;
    // Both objects are deleted on their own thread while its event loop still runs, after the
    // calls queued earlier. Blocking here keeps quit() from stopping the loop first.
    QMetaObject::invokeMethod(shared->context, [shared] {
        delete shared->client;
        shared->client = nullptr;
        delete shared->context;
        shared->context = nullptr;
    }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void TestBridgeClient::RunOnClient(const std::function<void(BridgeClient&)>& fn, int timeoutMs)
{
    auto shared = shared_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(shared->context, [shared, fn, done] {
        // Created inside the first call so that it belongs to the client thread; the signals are
        // connected just this once, so a command is recorded once.
        if (!shared->client) {
            shared->client = new BridgeClient;
            QObject::connect(shared->client, &BridgeClient::ServerDisconnected, shared->client,
                             [shared] { shared->disconnected = true; });
            QObject::connect(shared->client, &BridgeClient::ServerCommandReceived, shared->client,
                             [shared](double id, const QByteArray& bytes) {
                                 std::function<std::optional<QByteArray>(const QByteArray&)> responder;
                                 {
                                     // The lock covers the recording and the copy of the
                                     // responder, not its call: a responder may itself use
                                     // Commands() or SetResponder() without deadlocking on the
                                     // mutex.
                                     QMutexLocker lock(&shared->mutex);
                                     shared->commands.append(bytes);
                                     shared->ids.append(id);
                                     responder = shared->responder;
                                 }
                                 // Without a responder the command is echoed back; a responder
                                 // that returns nullopt leaves it unanswered.
                                 const std::optional<QByteArray> reply = responder ? responder(bytes) : bytes;
                                 if (reply)
                                     shared->client->Reply(*reply);
                             });
        }
        fn(*shared->client);
        *done = true;
    }, Qt::QueuedConnection);
    PumpUntil([done] { return done->load(); }, timeoutMs);
}

int TestBridgeClient::Connect(int port, int clientId, const QByteArray& token, int timeoutMs)
{
    int result = -1;
    // Cleared before connecting, so that the end of an earlier connection does not satisfy
    // WaitForDisconnect for this one.
    shared_->disconnected = false;
    RunOnClient([&](BridgeClient& client) {
        client.SetToken(token);
        // The wait outside is 5 s longer than the client's own timeout, so that a failed attempt
        // can report its own result; -1 stands until the call has set one.
        result = client.Connect(port, clientId, timeoutMs);
    }, timeoutMs + 5000);
    return result;
}

void TestBridgeClient::Disconnect()
{
    RunOnClient([](BridgeClient& client) { client.Disconnect(); });
}

bool TestBridgeClient::IsConnected()
{
    bool connected = false;
    RunOnClient([&](BridgeClient& client) { connected = client.IsConnected(); });
    return connected;
}

// Returns at once. There is a single answer slot, so each Post needs its Collect before the next
// Post; the flag is cleared before queueing so that Collect cannot pick up the previous answer.
void TestBridgeClient::Post(const QByteArray& frame, int replyLength, int replyTimeoutMs)
{
    auto shared = shared_;
    shared->answerReady = false;
    QMetaObject::invokeMethod(shared->context, [shared, frame, replyLength, replyTimeoutMs] {
        Answer answer;
        BridgeClient& client = *shared->client;
        client.SetReplyTimeout(replyTimeoutMs);
        answer.result = client.Send(frame);
        // Only a Send result of 0 leads to a receive; otherwise that result is kept and the reply
        // stays empty.
        if (answer.result == 0) {
            answer.reply = QByteArray(replyLength, '\0');
            answer.result = client.Receive(answer.reply);
        }
        {
            QMutexLocker lock(&shared->mutex);
            shared->answer = answer;
        }
        // Set after the answer is stored, so whoever sees the flag finds the answer complete.
        shared->answerReady = true;
    }, Qt::QueuedConnection);
}

// On a timeout the result is a default-constructed Answer.
TestBridgeClient::Answer TestBridgeClient::Collect(int timeoutMs)
{
    auto shared = shared_;
    if (!PumpUntil([shared] { return shared->answerReady.load(); }, timeoutMs))
        return Answer{};
    QMutexLocker lock(&shared->mutex);
    return shared->answer;
}

TestBridgeClient::Answer TestBridgeClient::Request(const QByteArray& frame, int replyLength, int replyTimeoutMs)
{
    Post(frame, replyLength, replyTimeoutMs);
    return Collect(replyTimeoutMs + 5000);
}

void TestBridgeClient::SetResponder(std::function<std::optional<QByteArray>(const QByteArray&)> responder)
{
    QMutexLocker lock(&shared_->mutex);
    shared_->responder = std::move(responder);
}

QList<QByteArray> TestBridgeClient::Commands()
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->commands;
}

// Appended under the same lock as the commands, so entry i here belongs to entry i of Commands().
QList<double> TestBridgeClient::CommandIds()
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->ids;
}

// The list is never cleared, so count is the total since construction: after two commands, waiting
// for one more takes 3.
bool TestBridgeClient::WaitForCommands(int count, int timeoutMs)
{
    auto shared = shared_;
    return PumpUntil([shared, count] {
        QMutexLocker lock(&shared->mutex);
        return shared->commands.size() >= count;
    }, timeoutMs);
}

// The flag stays set until the next Connect, so a disconnection that came before this call counts
// too.
bool TestBridgeClient::WaitForDisconnect(int timeoutMs)
{
    auto shared = shared_;
    return PumpUntil([shared] { return shared->disconnected.load(); }, timeoutMs);
}
