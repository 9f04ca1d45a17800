// Finding amplifiers that are not listed yet: on the USB serial ports (the device link's serial
// object) and in a range of LAN addresses (a TCP link object of the search's own). Keeps the
// search settings file "Init.cfg": the COM port of the USB link and the last address range.
#pragma once

#include "amp/DeviceConnRecord.h"
#include "platform/SerialTransport.h"
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

class TcpTransport;

namespace ModSearch {

// The image of "Init.cfg": 26 bytes, little-endian, no header.
struct SearchSettings {
    int16_t UsbComPort = 0;                     // mirrors ModVar::UsbComPort
    std::array<uint8_t, 8> Reserved{};          // never interpreted, written back as read
    std::array<int16_t, 4> Lower{};             // octets 1..4 of the first address of the range
    std::array<int16_t, 4> Upper{};             // octets 1..4 of the last address
};
constexpr int SettingsFileSize = 26;
inline SearchSettings Settings;

// Decodes as many whole fields as data holds; the fields beyond its end keep their values.
void DecodeSettings(const QByteArray& data, SearchSettings& settings);
QByteArray EncodeSettings(const SearchSettings& settings);

// Reads "Init.cfg" into Settings (creating an empty file when there is none) and takes its port
// into ModVar::UsbComPort when it is one of 1..72. Writes Settings with the current port.
void ReadSettingsFile();
bool WriteSettingsFile();

// The range boxes 0..7 (lower address in 0..3, upper in 4..7) after box `changed` was edited.
void RangeBoxChanged(std::array<QString, 8>& boxes, int changed);

// Addresses from the lower to the upper last octet under the lower prefix, in ascending order,
// without the addresses that a listed slot has already. Empty when the range is empty.
QStringList BuildScanList(const std::array<int16_t, 4>& lower, const std::array<int16_t, 4>& upper);

// The fields of a 30-byte identify reply; false when it does not count (byte 4 not 0x60).
bool TakeIdentifyReply(const QByteArray& reply, DeviceConnRecord& entry);

// Whether the search may probe the USB ports: no listed USB device is on-line.
bool UsbPortsFree();

// Clears every result entry (LinkKind 255, Model 0, Listed 0, no unique ID).
void ClearResults();

// Time-outs of the search's exchanges (ms); tests shorten them.
struct Timing {
    int connectMs = 1000;
    int receiveMs = 10000;
    int serialMs = 200;
    int scanProbeMs = 500;
    int guardMs = 10000;
    int lastComPort = SerialTransport::MaxPorts;
};
inline Timing Times;

// One opening of the search window: its own TCP link object, the learnt address byte and the
// results filled so far. The window drives it and follows its signals.
class SearchSession : public QObject {
    Q_OBJECT
public:
    explicit SearchSession(QObject* parent = nullptr);
    ~SearchSession() override;

    // Creates and initialises TCP1; false when that fails (the window shows its message).
    bool Init();
    QString HostAddress() const { return host_; }
    bool HasNetwork() const { return host_ != QLatin1String("127.0.0.1"); }

    // The USB port search: true when a port's device answered (and was recorded).
    bool SearchNumCom();
    // Starts the LAN scan of the list (never with an empty list: then the scan ends at once).
    void StartLanScan(const QStringList& addresses);
    bool Scanning() const { return scanning_; }

    int16_t TxTmpCheckTcpIp(int slot, uint8_t code, const std::array<uint8_t, 8>& p = {});
    bool ConnectCheckTcpIp(const QString& address, int slot);
    int16_t TxTmpCheckCom(uint8_t code);

    int LastResultIndex() const { return lastResult_; }
    TcpTransport& Link() { return *tcp_; }

signals:
    void Progress(const QString& text);
    // The scan answered and every answering address was probed: the window closes.
    void ScanFinished();
    // No answer within the guard time: the window enables its controls again.
    void ScanTimedOut();

private:
    void OnScanResponse(const QStringList& answering);
    void OnGuard();
    bool Record(const QString& address, int16_t linkKind);
    // Keeps the reply when it answers frame (DeviceFrame::Answers) and nothing follows it;
    // an identify reply teaches the address byte and counts with 0x60.
    int16_t TakeReply(const QByteArray& frame, const QByteArray& reply, qsizetype following);

    std::unique_ptr<TcpTransport> tcp_;
    QTimer guard_;
    QString host_ = QStringLiteral("127.0.0.1");
    uint8_t learntAddress_ = 0;
    int lastResult_ = -1;
    bool scanning_ = false;
};

void Reset();

} // namespace ModSearch
