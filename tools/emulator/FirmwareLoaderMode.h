// The amplifier's firmware loader (the wire is in platform/FirmwareWire.h). An amplifier starts
// in it (Enter) or is handed over to it by a loader Begin whose header its running firmware
// takes (sound, built for its model, fitting its flash); in it,
// the amplifier answers loader frames only and announces the loader's model code. It keeps the
// image it receives apart, checks it before it erases its flash, and after a good finish runs
// the new firmware again.
//
//     Emulator::FirmwareLoaderMode::Enter(*amp);
//     Emulator::FirmwareLoaderMode::SetFaults(*amp, {.eraseFails = true});
//     ... FirmwareLoader::LoadOverLan(path, address) ...
//     Emulator::FirmwareLoaderMode::Flash(*amp); Emulator::FirmwareLoaderMode::Erases(*amp);
#pragma once

#include "platform/FirmwareWire.h"
#include "tools/emulator/Amplifier.h"

namespace Emulator {

// The ways the loader can fail, switched on by tests; each holds until it is switched off.
struct LoaderFaults {
    bool flashProtected = false;   // Begin (and Erase) answer "flash protected"
    bool eraseFails = false;       // Erase answers "erase failed"
    bool writeFails = false;       // Write answers "write failed" (the flash is then blank)
    bool refuseUpdate = false;     // the hello answers "not available"
    int silentOn = -1;             // a loader command left unanswered (FirmwareWire::Command)
    int checksumErrorOn = -1;      // a loader command answered "checksum error"
};

struct LoaderState {
    enum class Stage { Idle, Receiving, Erased };
    Stage stage = Stage::Idle;
    FirmwareWire::Header header;   // of the update under way
    QByteArray received;           // the image received so far, kept apart from the flash
    QByteArray flash;              // the firmware the amplifier holds
    int erases = 0;                // flash erases done
    int loads = 0;                 // updates finished
    LoaderFaults faults;
};

namespace FirmwareLoaderMode {

// The largest data piece the loader takes (it answers it to the hello).
constexpr int LargestPiece = FirmwareWire::MaxData;

void Enter(Amplifier& amp);
bool Active(Amplifier& amp);
QByteArray Flash(Amplifier& amp);
int Erases(Amplifier& amp);
int Loads(Amplifier& amp);
void SetFaults(Amplifier& amp, const LoaderFaults& faults);

} // namespace FirmwareLoaderMode

} // namespace Emulator
