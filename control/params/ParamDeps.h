// What the block procedures read and write outside their own module, in one place: the two
// images and their compare copies, the image positions of the two-dimensional fields, the
// device tables, the state record words, the per-device feature flags and the value texts of
// other modules. Every block procedure goes through these accessors, never to the tables.
#pragma once

#include "amp/DeviceLink.h"
#include "control/device/ModVar.h"
#include "amp/ParamFields.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ParamDeps {

constexpr int Slots = DeviceLink::Slots;

using ModVar::ValidSlot;   // the slot table's own check, under the name this module's callers use

// Images of a device slot and the compare copies of the blocks just read back.
uint8_t& P(int16_t device, int offset);
uint8_t& I(int16_t device, int offset);
uint8_t CP(int offset);
uint8_t CI(int offset);
// The whole parameter image of a device slot, for the block command builder.
const ParamBlock::Image& ParamImage(int16_t device);
// The parameter block of a program file, backup or preset being loaded (the programs
// subsystem's load copy).
uint8_t& LoadCopy(int offset);

// Image positions of the two-dimensional fields.
int PeqOffset(PF::PeqField field, int side, int index, int band);   // side 0 input, 1 output
int RoutingOffset(int input, int output);                           // parameter image
int PriorityOffset(int input, int source);                          // information image
int FirNameOffset(int side, int index, int k);                      // parameter image, k 0..15
int CornerOffset(int output, bool upper, int byte);                 // byte 0 high, 1 low

// Device slot table.
bool Listed(int16_t device);
bool EditorOpen(int16_t device);                 // its channel window is open
bool SyncAllowed(int16_t device);                // listed and channel window open
int16_t Model(int16_t device);
void SetConnStandby(int16_t device, uint8_t value);
int InputCountOf(int16_t model);
int OutputCountOf(int16_t model);

// State record words.
int16_t LinkWord(int16_t device, int side, int index);
void SetLinkWord(int16_t device, int side, int index, int16_t code);
void MarkPresetChanged(int16_t device, int output);   // outputs 0..3 only, others nothing
int16_t PresetChanged(int16_t device, int output);
int16_t DelayUnit(int16_t device);
int16_t PeqCursorFlag(int16_t device, int channel);
int16_t AdminLoggedIn(int16_t device);
QString FirNameText(int16_t device, int channel);
void SetFirNameText(int16_t device, int channel, const QString& name);
int32_t& FirTap(int16_t device, int channel, int tap);
void StoreChannelLabel(int16_t device, int channel, const QString& label);

// Locks.
bool FunctionLocked(int16_t device, int function);
bool AdminAccess(int16_t device);

// Per-device flags set at connection, and the load supervision.
bool FirmwareFeature(int16_t device);
bool LongAttackAvailable(int16_t device);
bool DualLimiterAvailable(int16_t device);
bool HfLimiterAvailable(int16_t device);
bool IndependentBandThresholds(int16_t device);
int16_t NoLoadDetection(int16_t device);
int16_t NoLoadMark(int16_t device, int output);
int16_t LoadCheckStatus(int16_t device, int output);
int16_t OutputUnitCode();

// Texts and values of other modules.
QString GainCodeText(int code);
QString LevelCodeText(int code);
double DbuToVolt(double dbu);
double DbuToWatt(double dbu, double factor);   // factor 0.125, 0.25 or 0.5
QString FirNameOfChannel(int16_t device, int channel);
QString ChannelLabel(int16_t device, int channel);

void Reset();

} // namespace ParamDeps
