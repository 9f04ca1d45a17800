/*
 * Builds emulated amplifiers and makes the program's shared device state point at them. AddLan
 * serves one on a loopback address, AddUsb on a pseudo-terminal reached through SerialPorts.cfg;
 * both then fill the slot's connection record through FillSlot, as if the program had connected.
 * The constructor lends the harness's links to ModRxTx, and the destructor takes them back. Set-up
 * failures throw instead of leaving a test with a half-made device.
 */
#include "support/EmulatorHarness.h"

#include "amp/DeviceLink.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/ModuleState.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QFile>
#include <stdexcept>

EmulatorHarness::EmulatorHarness()
    : tcp_(std::make_unique<TcpTransport>()),
      serial_(std::make_unique<SerialTransport>()),
      host_(std::make_unique<Emulator::EmulatorHost>())
{
    ResetSharedState();
    folder_ = std::make_unique<TempAppFolder>();
    tcp_->Init(ModVar::DeviceSlots);
    ModRxTx::SetLinks(tcp_.get(), serial_.get());
}

EmulatorHarness::~EmulatorHarness()
{
    serial_->Close();
    for (int slot = 0; slot < ModVar::DeviceSlots; ++slot)
        tcp_->Disconnect(slot);
    // Resetting the modules leaves the links installed, so they are cleared by hand here;
    // otherwise ModRxTx would keep pointers to transports destroyed with this harness.
    ModRxTx::SetLinks(nullptr, nullptr);
    host_.reset();
    ResetSharedState();
    folder_.reset();
}

void EmulatorHarness::ResetSharedState()
{
    ResetAllModules();
}

void EmulatorHarness::SetTimeoutScale(double factor)
{
    ModRxTx::SetTimeoutScale(factor);
}

Emulator::Amplifier::Options EmulatorHarness::OptionsFor(uint8_t model)
{
    // Counted up before use, so the first amplifier is 1. The number fills the last two id bytes,
    // high byte first: amplifier 258 ends in 0x01, 0x02 and is named "AMP 258".
    const int n = ++ampCount_;
    Emulator::Amplifier::Options options;
    options.model = model;
    options.address = 1;
    options.uniqueId = {0x00, 0x1A, 0x60, 0xE0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    options.name = QStringLiteral("AMP %1").arg(n).toLatin1();
    return options;
}

QString EmulatorHarness::ServeLan(const std::shared_ptr<Emulator::Amplifier>& amp)
{
    const int port = DeviceLink::TcpPort();
    Emulator::EmulatorHost::ServeError why;
    const QString address = host_->ServeTcpOnLoopback(amp, quint16(port), &why);
    if (address.isEmpty())
        throw std::runtime_error(QStringLiteral("cannot serve an emulated amplifier on a loopback address at port %1: %2")
                                     .arg(port).arg(why.text).toStdString());
    return address;
}

// The slot as connecting leaves it: listed, on-line, the amplifier's address byte learnt.
void EmulatorHarness::FillSlot(const Device& device, int16_t linkKind, uint8_t model)
{
    // The slot indexes the shared tables unchecked, so it must lie within them, and device.amp
    // must already be set.
    DeviceConnRecord& conn = ModVar::DeviceConn[static_cast<size_t>(device.slot)];
    conn.IpAddress = device.address;
    conn.LinkKind = linkKind;
    conn.Listed = -1;
    conn.OnLine = -1;
    conn.Model = model;
    conn.SlotIndex = device.slot;
    conn.UniqueId = device.amp->UniqueIdText();
    ModRxTx::DeviceAddress[static_cast<size_t>(device.slot)] = device.amp->With([](auto& s) { return s.address; });
}

EmulatorHarness::Device& EmulatorHarness::AddLan(int16_t slot, uint8_t model, bool connect)
{
    Device device;
    device.slot = slot;
    device.amp = std::make_shared<Emulator::Amplifier>(OptionsFor(model));
    device.address = ServeLan(device.amp);

    // Filled whether or not a connection follows: with connect false the slot still reads as
    // on-line while its TCP link is down.
    FillSlot(device, 2, model);
    if (connect && tcp_->Connect(slot, device.address, DeviceLink::TcpPort(), 2000) != 0)
        throw std::runtime_error("cannot connect to an emulated amplifier");
    // Map entries do not move, so the returned reference survives later additions; adding to the
    // same slot again overwrites what it refers to.
    return devices_[slot] = device;
}

std::shared_ptr<Emulator::Amplifier> EmulatorHarness::ServeOnPort(int comPort, const Emulator::Amplifier::Options& options)
{
    auto amp = std::make_shared<Emulator::Amplifier>(options);
    const QString path = host_->ServePty(amp);
    if (path.isEmpty())
        throw std::runtime_error("cannot create a pseudo-terminal");
    MapSerialPort(comPort, path);
    return amp;
}

EmulatorHarness::Device& EmulatorHarness::AddUsb(int16_t slot, int comPort, uint8_t model)
{
    Device device;
    device.slot = slot;
    device.comPort = comPort;
    device.amp = ServeOnPort(comPort, OptionsFor(model));
    // ServeOnPort has just mapped this port, so the entry holds the new terminal's path.
    device.ptyPath = serialMap_[comPort];

    FillSlot(device, 0, model);
    // One value for the whole program: after AddUsb(2, 5) and AddUsb(3, 6) it is 6.
    ModVar::UsbComPort = static_cast<int16_t>(comPort);
    return devices_[slot] = device;
}

void EmulatorHarness::MapSerialPort(int comPort, const QString& path)
{
    serialMap_[comPort] = path;
    WriteSerialConfig();
}

void EmulatorHarness::WriteSerialConfig()
{
    QByteArray text;
    // The file is rewritten whole from the map. With only port 5 mapped, COM4 gets an empty value
    // and COM5 its path; a number outside 1 to MaxPorts stays in the map but is never written.
    for (int n = 1; n <= SerialTransport::MaxPorts; ++n) {
        const auto it = serialMap_.find(n);
        text += QStringLiteral("COM%1=%2\n").arg(n).arg(it == serialMap_.end() ? QString() : it->second).toUtf8();
    }
    QFile file(folder_->filePath(QStringLiteral("SerialPorts.cfg")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        throw std::runtime_error("cannot write SerialPorts.cfg");
}
