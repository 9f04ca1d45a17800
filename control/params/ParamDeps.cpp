/*
 * Gives the parameter procedures one access point to data owned by other modules: parameter and
 * info images, connection and link states, FIR names and taps, firmware features and unit
 * conversions. Image positions are computed from the field layout and then passed to the byte
 * accessors. Two styles coexist: the byte, name and tap accessors throw on an index out of range,
 * while most state queries test the slot first and answer 0 or false. It keeps no state of its
 * own.
 */
#include "control/params/ParamDeps.h"

#include "platform/ModuleState.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/programs/ModPrograms.h"
#include "control/strip/ModSysCheck.h"

namespace ParamDeps {

namespace {

int ParamPos(ParamField field, int entry, int j) { return ParamBlock::Field(field).imagePos(entry, j); }

// A negative device number becomes a huge index in the cast, so at() throws for it as well.
DeviceStateRecord& State(int16_t device) { return ModVar::DeviceStates.at(size_t(device)); }

} // namespace

// Returns a reference, so assigning to the result changes the image itself; nothing is sent by
// that.
uint8_t& P(int16_t device, int offset) { return ModVar::ParamImages.at(size_t(device)).at(size_t(offset)); }
uint8_t& I(int16_t device, int offset) { return ModVar::InfoImages.at(size_t(device)).at(size_t(offset)); }
// The compare images are not indexed by device and are returned by value, so callers can read but
// not alter them here.
uint8_t CP(int offset) { return ModVar::ParamCompare.at(size_t(offset)); }
uint8_t CI(int offset) { return ModVar::InfoCompare.at(size_t(offset)); }
const ParamBlock::Image& ParamImage(int16_t device) { return ModVar::ParamImages.at(size_t(device)); }
uint8_t& LoadCopy(int offset) { return ModPrograms::ParamLoadCopy.at(size_t(offset)); }

// The field number is used directly as an index, so both tables must keep the order of
// PF::PeqField. Side 0 selects the inputs, any other value the outputs.
int PeqOffset(PF::PeqField field, int side, int index, int band)
{
    static constexpr ParamField inputs[] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh,
                                            ParamField::InputPeqFreqLow, ParamField::InputPeqQ,
                                            ParamField::InputPeqGain};
    static constexpr ParamField outputs[] = {ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh,
                                             ParamField::OutputPeqFreqLow, ParamField::OutputPeqQ,
                                             ParamField::OutputPeqGain};
    return ParamPos((side == 0 ? inputs : outputs)[int(field)], index, band);
}

// Routing is stored per output with the input as second index, so the arguments change places.
int RoutingOffset(int input, int output) { return ParamPos(ParamField::Routing, output, input); }
int PriorityOffset(int input, int source) { return InfoBlock::Field(InfoField::SourcePriority).imagePos(input, source); }

int FirNameOffset(int side, int index, int k)
{
    return ParamPos(side == 0 ? ParamField::InputFirName : ParamField::OutputFirName, index, k);
}

// The upper corner ("Freq H") is the low-pass FIR's, the lower corner the high-pass FIR's.
int CornerOffset(int output, bool upper, int byte)
{
    return ParamPos(upper ? ParamField::OutputFirLpFreq : ParamField::OutputFirHpFreq, output, byte);
}

bool Listed(int16_t device) { return ValidSlot(device) && ModVar::DeviceConn[size_t(device)].Listed != 0; }
bool EditorOpen(int16_t device) { return ValidSlot(device) && ModVar::DeviceConn[size_t(device)].EditorOpen != 0; }
// Both conditions are needed: the device must be listed and its editor open. Listed also checks
// the slot, so an invalid number gives false.
bool SyncAllowed(int16_t device) { return Listed(device) && EditorOpen(device); }
int16_t Model(int16_t device) { return ValidSlot(device) ? ModVar::DeviceConn[size_t(device)].Model : 0; }
void SetConnStandby(int16_t device, uint8_t value) { ModVar::DeviceConn.at(size_t(device)).Standby = value; }
int InputCountOf(int16_t model) { return ModDevice::ModelChannelCount(model); }
int OutputCountOf(int16_t model) { return ModDevice::ModelChannelCount(model); }

// A bad slot or an index outside 0..7 reads as 0, and SetLinkWord ignores the same cases, so
// callers need no test of their own.
int16_t LinkWord(int16_t device, int side, int index)
{
    if (!ValidSlot(device) || index < 0 || index > 7)
        return 0;
    const DeviceStateRecord& s = State(device);
    return (side == 0 ? s.InputLinkState : s.OutputLinkState)[size_t(index)];
}

void SetLinkWord(int16_t device, int side, int index, int16_t code)
{
    if (!ValidSlot(device) || index < 0 || index > 7)
        return;
    DeviceStateRecord& s = State(device);
    (side == 0 ? s.InputLinkState : s.OutputLinkState)[size_t(index)] = code;
}

void MarkPresetChanged(int16_t device, int output)
{
    if (ValidSlot(device))
        ModVar::MarkPresetChanged(device, output);
}

int16_t PresetChanged(int16_t device, int output)
{
    // Only outputs 0..3 have a flag that can be queried; a higher number answers 0.
    return (ValidSlot(device) && output >= 0 && output < 4) ? State(device).OutputPresetChanged[size_t(output)] : 0;
}

int16_t DelayUnit(int16_t device) { return ValidSlot(device) ? State(device).DelayUnit : 0; }

int16_t PeqCursorFlag(int16_t device, int channel)
{
    return (ValidSlot(device) && channel >= 0 && channel < 16) ? State(device).PeqCursorShown[size_t(channel)] : 0;
}

int16_t AdminLoggedIn(int16_t device) { return ValidSlot(device) ? State(device).AdminLoggedIn : 0; }
// No slot test here: an invalid device or channel throws instead of giving an empty name.
QString FirNameText(int16_t device, int channel) { return State(device).FirNames.at(size_t(channel)); }
void SetFirNameText(int16_t device, int channel, const QString& name) { State(device).FirNames.at(size_t(channel)) = name; }

int32_t& FirTap(int16_t device, int channel, int tap)
{
    // Channel and tap are checked here, the device in State; either failure throws
    // std::out_of_range. The last valid tap is TapsPerChannel - 1.
    if (channel < 0 || channel > 15 || tap < 0 || tap >= DeviceStateRecord::TapsPerChannel)
        throw std::out_of_range("FIR tap");
    return State(device).Tap(channel, tap);
}

void StoreChannelLabel(int16_t device, int channel, const QString& label)
{
    State(device).ChannelLabels.at(size_t(channel)) = label;
}

// Only the answer 1 counts as locked, and likewise as access below; any other code gives false.
bool FunctionLocked(int16_t device, int function) { return ModCommon::FunctionLocked(device, function) == 1; }
bool AdminAccess(int16_t device) { return ModCommon::AdminAccess(device) == 1; }

// Firmware features the connection learnt, kept in the device tables.
bool FirmwareFeature(int16_t device) { return ValidSlot(device) && ModDevice::FwSpeakerDrive4[size_t(device)] != 0; }
bool LongAttackAvailable(int16_t device) { return ValidSlot(device) && ModDevice::FwCompressorRange[size_t(device)] != 0; }
bool DualLimiterAvailable(int16_t device) { return ValidSlot(device) && ModDevice::FwDualBandLimiter[size_t(device)] != 0; }
bool HfLimiterAvailable(int16_t device) { return ValidSlot(device) && ModCommon::FwHfLimiter[size_t(device)] != 0; }
bool IndependentBandThresholds(int16_t device)
{
    return ValidSlot(device) && ModDevice::FwLimiterHighThreshold[size_t(device)] != 0;
}

int16_t NoLoadDetection(int16_t device) { return ValidSlot(device) ? ModSysCheck::NoLoadDetection[size_t(device)] : 0; }
int16_t NoLoadMark(int16_t device, int output)
{
    // Outputs beyond the supervised ones have no table entry, so they report 0 instead of being
    // looked up.
    const bool supervised = ValidSlot(device) && output >= 0 && output < ModSysCheck::SupervisedOutputs;
    return supervised ? ModSysCheck::NoLoadMark[size_t(device)][size_t(output)] : 0;
}
int16_t LoadCheckStatus(int16_t device, int output)
{
    const bool supervised = ValidSlot(device) && output >= 0 && output < ModSysCheck::SupervisedOutputs;
    return supervised ? ModSysCheck::LoadCheckStatus[size_t(device)][size_t(output)] : 0;
}
int16_t OutputUnitCode() { return ModDevice::OutputUnit; }

QString GainCodeText(int code) { return ModCommon::GainCodeText(int16_t(code)); }
// The code is cut to a byte: 256 would be read as 0, so callers must stay within 0..255.
QString LevelCodeText(int code) { return ModCommon::LevelCodeText(uint8_t(code)); }
double DbuToVolt(double dbu) { return ModCommon::DbuToVolt(dbu); }

// The factor is the reciprocal of the load, 0.125 for 8 ohm and 0.25 for 4 ohm. Both are exact in
// binary, so comparing with == works for these constants. Every other factor, 0.5 included, is
// converted for 2 ohm.
double DbuToWatt(double dbu, double factor)
{
    if (factor == 0.125)
        return ModCommon::DbuToWatt8Ohm(dbu);
    if (factor == 0.25)
        return ModCommon::DbuToWatt4Ohm(dbu);
    return ModCommon::DbuToWatt2Ohm(dbu);
}

QString FirNameOfChannel(int16_t device, int channel) { return ModVar::FirNameOfChannel(device, int16_t(channel)); }
QString ChannelLabel(int16_t device, int channel) { return ModVar::ChannelLabel(device, int16_t(channel)); }

// Empty because there are no variables here to restore; the data belongs to the modules being
// read.
void Reset() {}

} // namespace ParamDeps

QTA_MODULE_RESET(ParamDeps);
