// Speaker drive (the load each output is set for), bridged output pairs and the bridge display.
#pragma once

#include <cstdint>

namespace ModFunc {

// Codes: 0 8 ohm, 1 100 V line, 2 70 V line, 3 4 ohm, 4 2 ohm, 5 no load; o = output 0..7.
int16_t GetSpeakerDrive(int16_t device, int16_t o);
void SetSpeakerDrive(int16_t device, int16_t o, int16_t code);
int16_t GetSyncSpeakerDrive(int16_t device, int16_t o);
int16_t GetLoadSpeakerDrive(int16_t device, int16_t o);
void SetLoadSpeakerDrive(int16_t device, int16_t o, int16_t code);
void SendSpeakerDrive(int16_t device, int16_t o);
void ShowSpeakerDrive(int16_t device, int16_t o);
void SyncSpeakerDriveFromDevice(int16_t device, int16_t o);
int16_t IsOutputBridged(int16_t device, int16_t o);

void ShowBridgeMode(int16_t device);

} // namespace ModFunc
