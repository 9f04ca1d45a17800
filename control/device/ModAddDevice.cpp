/*
 * Turns the text of four address boxes into an entry of the device table. The boxes are checked,
 * rounded and joined, and an unreadable or already listed address is refused with a message before
 * anything is stored. AddDevice then fills the slot chosen beforehand with the model picked in the
 * shared popup menu, while ChangeAddress replaces only the address and link kind of a slot and
 * redraws the places that show them.
 */
#include "control/device/ModAddDevice.h"

#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/params/ChannelWindow.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"
#include <cmath>

namespace ModAddDevice {

namespace {

struct OctetLimits {
    long low;
    long high;
};
// One pair for each box, first octet to last; OctetEntryCheck pulls an entry to the nearer limit.
constexpr std::array<OctetLimits, 4> Limits = {{{1, 223}, {0, 255}, {0, 255}, {1, 254}}};

bool ToDouble(const QString& text, double& value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

// Addresses are compared as text, so the caller must bring them to one spelling first; AddressText
// does so by turning "010" into "10".
bool AddressListed(const QString& address)
{
    for (int j = ModDevice::FirstSlot; j <= ModDevice::LastSlot; ++j)
        if (ModVar::DeviceConn[j].Listed != 0 && ModVar::DeviceConn[j].IpAddress == address)
            return true;
    return false;
}

} // namespace

bool ReadsAsNumber(const QString& text)
{
    double v = 0;
    return ToDouble(text, v);
}

long RoundedValue(const QString& text)
{
    double v = 0;
    if (!ToDouble(text, v))
        return 0;
    // The clamp keeps the value within what a 32-bit long can hold, so the conversion cannot
    // overflow.
    v = std::clamp(v, -1e9, 1e9);
    return long(std::nearbyint(v));   // the default rounding mode takes halves to the even neighbour
}

// An entry within the limits comes back exactly as typed, fractions included. In box 0 "0" becomes
// "1", in box 1 "300" becomes "255", and text that is no number empties the box.
QString OctetEntryCheck(const QString& text, int box)
{
    if (!ReadsAsNumber(text))
        return QString();
    const auto limits = Limits[std::clamp(box, 0, 3)];
    const long v = RoundedValue(text);
    if (v < limits.low)
        return QString::number(limits.low);
    if (v > limits.high)
        return QString::number(limits.high);
    return text;
}

AddressBoxes BoxesFromAddress(const QString& address)
{
    AddressBoxes boxes;
    int box = 0;
    for (QChar ch : address) {
        if (ch == QLatin1Char('.')) {
            if (++box > 3)
                break;   // a fourth dot has no box to move to
            continue;
        }
        // Each character is checked as if it had just been typed. In box 1 "999" grows from "9" to
        // "99" and then becomes "255"; a letter clears what the box held so far.
        boxes[box] = OctetEntryCheck(boxes[box] + ch, box);
    }
    return boxes;
}

void PrepareModelMenu()
{
    auto& menu = PopupMenus::GenericMenu;
    for (int i = 0; i <= menu.lastIndex(); ++i) {
        auto& item = menu.items[size_t(i)];
        if (i < int(ModelListCodes.size())) {
            // The hidden model keeps its place in the menu, so an entry's position is still its
            // index in ModelListCodes, which DeviceListItemSelected relies on.
            item.visible = i != HiddenModelEntry;
            item.caption = OptionLists::ModelName(ModelListCodes[size_t(i)]);
            item.checked = i == OptionLists::AddDeviceModelPos;
        } else {
            item.visible = false;
            item.checked = false;
        }
    }
    menu.ownerCode = PopupMenus::OwnerAddDevice;
}

void DeviceListItemSelected(int16_t entry)
{
    // An entry outside the list leaves the earlier choice in force.
    if (entry >= 0 && entry < int16_t(ModelListCodes.size()))
        OptionLists::AddDeviceModelPos = entry;
}

QString SelectedModelName()
{
    const int pos = std::clamp<int>(OptionLists::AddDeviceModelPos, 0, int(ModelListCodes.size()) - 1);
    return OptionLists::ModelName(ModelListCodes[size_t(pos)]);
}

EntryResult AddressText(int16_t linkKind, AddressBoxes& boxes, QString& address)
{
    // USB returns before the boxes are read and before the duplicate test, so several devices can
    // be listed with the address "USB".
    if (linkKind == 0) {
        address = QStringLiteral("USB");
        return EntryResult::Done;
    }
    for (auto& box : boxes) {
        if (!ReadsAsNumber(box))
            return EntryResult::NotANumber;
        // The caller's boxes are rewritten as whole numbers one by one; those before an unreadable
        // box have already changed when the refusal is returned.
        box = QString::number(RoundedValue(box));
    }
    address = boxes[0] + QLatin1Char('.') + boxes[1] + QLatin1Char('.') + boxes[2] + QLatin1Char('.') + boxes[3];
    return AddressListed(address) ? EntryResult::AddressInUse : EntryResult::Done;
}

// The address of the boxes, or the refusal shown to the user.
EntryResult CheckedAddress(int16_t linkKind, AddressBoxes& boxes, QString& address, const QString& title, const QString& inUse)
{
    const EntryResult result = AddressText(linkKind, boxes, address);
    if (result == EntryResult::NotANumber)
        Dialogs::MsgBox(QStringLiteral("IP address not correct"), Dialogs::Exclamation, title);
    else if (result == EntryResult::AddressInUse)
        Dialogs::MsgBox(inUse, Dialogs::Exclamation, title);
    return result;
}

// Marks the slot as listed but off-line, with no grid place, meter or open window. Name, unique
// ID, standby and ModelFlagB are left to the caller.
void ListInSlot(int16_t slot, const QString& address, int16_t linkKind, int16_t model)
{
    DeviceConnRecord& rec = ModVar::DeviceConn[slot];
    rec.IpAddress = address;
    rec.LinkKind = linkKind;
    rec.Model = model;
    rec.Listed = -1;
    rec.OnLine = 0;
    rec.EditorOpen = 0;
    rec.GridSlot = 255;
    rec.MeterSlot = 255;
    rec.DeviceWindowHandle = ModDevice::NoWindow;
    rec.EditorWindowHandle = ModDevice::NoWindow;
    rec.ModelFlagA = uint8_t(OptionLists::ModelFlagA(model));
}

EntryResult AddDevice(int16_t linkKind, AddressBoxes& boxes)
{
    QString address;
    const EntryResult result =
        CheckedAddress(linkKind, boxes, address, QStringLiteral("Add"), QStringLiteral("IP address already on the list!"));
    if (result != EntryResult::Done)
        return result;
    const int16_t slot = ModDevice::NewDeviceSlot;
    if (slot < ModDevice::FirstSlot || slot > ModDevice::LastSlot)
        return EntryResult::Done;   // the opener chose no slot: nothing to fill
    const int pos = std::clamp<int>(OptionLists::AddDeviceModelPos, 0, int(ModelListCodes.size()) - 1);
    const int16_t model = ModelListCodes[pos];
    ListInSlot(slot, address, linkKind, model);
    DeviceConnRecord& rec = ModVar::DeviceConn[slot];
    rec.SlotIndex = slot;
    rec.Standby = 1;
    rec.UniqueId.clear();
    rec.DeviceName = OptionLists::ModelName(model);
    rec.ModelFlagB = uint8_t(OptionLists::ModelFlagB(model));
    ModVar::InitDeviceDefaults(slot);
    // The slot is announced last, when its record and defaults are complete.
    ModDevice::SlotAdded();
    return EntryResult::Done;
}

QString CaptionLinkText(const DeviceConnRecord& rec) { return ModCommon::LinkCaption(rec); }

EntryResult ChangeAddress(int16_t d, int16_t linkKind, AddressBoxes& boxes)
{
    QString address;
    const EntryResult result =
        CheckedAddress(linkKind, boxes, address, QStringLiteral("Change"), QStringLiteral("IP address already used!"));
    if (result != EntryResult::Done)
        return result;
    if (d < ModDevice::FirstSlot || d > ModDevice::LastSlot)
        return EntryResult::Done;
    DeviceConnRecord& rec = ModVar::DeviceConn[d];
    rec.IpAddress = address;
    rec.LinkKind = linkKind;
    ModDevice::WindowHost.Call(&ModDevice::DeviceWindowHost::ShowIp, d, address);
    // The caption's link text is refreshed before the caption is shown, and only for an open
    // editor; the meter labels likewise wait for an open meter window.
    if (rec.EditorOpen != 0) {
        ModCommon::RefreshCaptionLink(d);
        ChannelWindow::ShowWindowCaption(d);
    }
    if (ModMonitor::MeterWindowOpen != 0)
        ModMonitor::ShowDeviceLabels(d);
    ModGroup::ShowDeviceLabels(d);
    return EntryResult::Done;
}

} // namespace ModAddDevice

