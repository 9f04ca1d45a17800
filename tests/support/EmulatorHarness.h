// Emulated amplifiers wired to the program's device link, for tests of anything that talks to
// amplifiers. One harness per test: it resets the shared device state (slot table, images,
// transaction buffers and flags), gives the program its own TCP and serial links and a
// temporary application folder, and undoes all of it when it goes.
//
//   EmulatorHarness h;
//   auto& lan = h.AddLan(1, 35);          // slot 1: model 35 on a random 127.x.y.z, on-line
//   auto& usb = h.AddUsb(2, 5);           // slot 2: on COM5 (a pseudo-terminal), on-line
//   ModRxTx::RxTxCommand(1, 27);          // the program's side as usual
//   lan.amp->Frames(); lan.amp->ReadMemory(0, 192); lan.amp->SetFaults({.silent = true});
//   h.SetTimeoutScale(0.01);              // failures then cost milliseconds, not seconds
//
// Every module's state is put back to its start-up value when the harness is made and when it
// goes (ResetAllModules).
#pragma once

#include "support/TempAppFolder.h"
#include "tools/emulator/EmulatorHost.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>

class TcpTransport;
class SerialTransport;

class EmulatorHarness {
public:
    struct Device {
        int16_t slot = 0;
        QString address;          // LAN: the loopback address served
        QString ptyPath;          // USB: the pseudo-terminal's device path
        int comPort = 0;          // USB: the COM number mapped to it
        std::shared_ptr<Emulator::Amplifier> amp;
    };

    EmulatorHarness();
    ~EmulatorHarness();
    EmulatorHarness(const EmulatorHarness&) = delete;
    EmulatorHarness& operator=(const EmulatorHarness&) = delete;

    // A LAN amplifier in slot: listed, on-line, address byte known and (when connect) its TCP
    // link connected.
    Device& AddLan(int16_t slot, uint8_t model = 37, bool connect = true);
    // A USB amplifier in slot on port COM<comPort>; the transaction opens the port itself.
    Device& AddUsb(int16_t slot, int comPort = 5, uint8_t model = 37);
    // An amplifier on a pseudo-terminal mapped to COM<comPort>, in no slot (port searches).
    std::shared_ptr<Emulator::Amplifier> ServeOnPort(int comPort, const Emulator::Amplifier::Options& options = {});
    // COM<comPort> -> path in SerialPorts.cfg; every port not mapped maps to nothing.
    void MapSerialPort(int comPort, const QString& path);

    // Serves amp on a random free loopback address at the device port (DeviceLink::TcpPort); the
    // address. Throws, with the reason, when no address can be bound.
    QString ServeLan(const std::shared_ptr<Emulator::Amplifier>& amp);

    void SetTimeoutScale(double factor);
    Emulator::EmulatorHost& Host() { return *host_; }
    TcpTransport& Tcp() { return *tcp_; }
    SerialTransport& Serial() { return *serial_; }
    QString AppFolder() const { return folder_->path(); }
    Device& operator[](int16_t slot) { return devices_.at(slot); }

    // Puts every module's state back to its start-up value (the links stay installed).
    static void ResetSharedState();

private:
    Emulator::Amplifier::Options OptionsFor(uint8_t model);
    void FillSlot(const Device& device, int16_t linkKind, uint8_t model);
    void WriteSerialConfig();

    std::unique_ptr<TempAppFolder> folder_;
    std::unique_ptr<TcpTransport> tcp_;
    std::unique_ptr<SerialTransport> serial_;
    std::unique_ptr<Emulator::EmulatorHost> host_;
    std::map<int16_t, Device> devices_;
    std::map<int, QString> serialMap_;
    int ampCount_ = 0;
};
