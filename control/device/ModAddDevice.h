// Listing an amplifier by hand and changing how a listed, off-line one is reached. Nothing is
// sent to the amplifier: only the slot table and what shows it change. The four-box address
// entry and its octet check are shared with the search window's range.
#pragma once

#include "amp/DeviceConnRecord.h"
#include <QString>
#include <array>
#include <cstdint>

namespace ModAddDevice {

using AddressBoxes = std::array<QString, 4>;

// The add window's model list: entry -> model code. Entry 1 is kept but never offered.
constexpr std::array<int16_t, 6> ModelListCodes = {32, 41, 33, 36, 34, 40};
constexpr int HiddenModelEntry = 1;

// The octet entry check of address box 0..3 (the first octet 1..223, the middle ones 0..255,
// the last 1..254): a text that is no number becomes empty, a value out of range the limit;
// any other text is left as typed.
QString OctetEntryCheck(const QString& text, int box);

// Whether a box text reads as a number, and its value rounded half to even.
bool ReadsAsNumber(const QString& text);
long RoundedValue(const QString& text);

// The boxes filled from an address text, one character at a time, each append checked.
AddressBoxes BoxesFromAddress(const QString& address);

// Fills the main window's generic menu with the model list (entry 1 hidden, the chosen one
// ticked) and names the add window its owner.
void PrepareModelMenu();
// A model picked from that list.
void DeviceListItemSelected(int16_t entry);
QString SelectedModelName();

enum class EntryResult { Done, NotANumber, AddressInUse };

// The address text of the boxes ("USB" for link kind 0). On success every box is rewritten in
// plain decimal form; the check for a box that is no number comes first.
EntryResult AddressText(int16_t linkKind, AddressBoxes& boxes, QString& address);

// Fills the connection record of a slot for a newly listed, off-line device (no window yet).
void ListInSlot(int16_t slot, const QString& address, int16_t linkKind, int16_t model);

// OK of the add window: fills ModDevice::NewDeviceSlot and sets ModDevice::DeviceAdded.
// Shows the refusals itself. Done means the window closes.
EntryResult AddDevice(int16_t linkKind, AddressBoxes& boxes);

// OK of the change window for device d (off-line). Done means the window closes.
EntryResult ChangeAddress(int16_t d, int16_t linkKind, AddressBoxes& boxes);

// "IP:" and the address, "USB", or empty, by link kind: the channel window's link text.
QString CaptionLinkText(const DeviceConnRecord& rec);

} // namespace ModAddDevice
