// An auto-equalizer end of the bridge for tests: a real BridgeClient running on its own
// thread, so that a BridgeServer on the test's thread can serve it. Every call waits for its
// answer while it keeps the test thread's event loop running.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <functional>
#include <optional>
#include <memory>

class QThread;
class BridgeClient;

class TestBridgeClient {
public:
    TestBridgeClient();
    ~TestBridgeClient();
    TestBridgeClient(const TestBridgeClient&) = delete;
    TestBridgeClient& operator=(const TestBridgeClient&) = delete;

    // token empty: the client reads its token file as the auto-equalizer does.
    int Connect(int port, int clientId, const QByteArray& token, int timeoutMs = 2000);
    void Disconnect();
    bool IsConnected();

    struct Answer {
        int result = -1;
        QByteArray reply;
    };
    // Sends one request and waits for a reply of replyLength bytes.
    Answer Request(const QByteArray& frame, int replyLength, int replyTimeoutMs = 5000);
    // Sends one request and returns at once; Collect() waits for its reply.
    void Post(const QByteArray& frame, int replyLength, int replyTimeoutMs = 5000);
    Answer Collect(int timeoutMs = 10000);

    // How commands from the server are answered (default: the command's bytes unchanged);
    // returning an empty optional sends no reply.
    void SetResponder(std::function<std::optional<QByteArray>(const QByteArray&)> responder);
    QList<QByteArray> Commands();                // what the server sent, in order
    QList<double> CommandIds();
    bool WaitForCommands(int count, int timeoutMs = 5000);
    bool WaitForDisconnect(int timeoutMs = 5000);

    // Runs fn on the client's thread and waits for it while the test thread's loop runs.
    void RunOnClient(const std::function<void(BridgeClient&)>& fn, int timeoutMs = 10000);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
};

// Keeps the calling thread's event loop running until done() or the time-out; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
