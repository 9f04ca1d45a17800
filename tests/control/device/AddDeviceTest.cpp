// Listing a device by hand and changing a listed device's address: the octet check of the
// address boxes, the slot the add window fills, and the refusals.
#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModDevice.h"
#include "control/device/ModAddDevice.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// Exercises adding a device and changing its address without a window: the box texts go in as four
// strings, and the tests look at the result code, the device record and the dialogs recorded
// meanwhile. AddDevice takes its target slot from ModDevice::NewDeviceSlot, so that global has to
// be set before the call, whereas ChangeAddress gets the slot as an argument. Both take a link
// number just before the boxes: 2 wants four octets, 0 stores USB and accepts empty boxes. The
// octet check and the model list behind the add window are tested on their own.
class AddDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModDevice::NewDeviceSlot = 3;
    }
    static ModAddDevice::AddressBoxes Boxes(const char* a, const char* b, const char* c, const char* d)
    {
        return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
    }
    // Keeps the text, title and style of the dialogs in the order they were shown, so a test can
    // tell a silent success from a refusal.
    Dialogs::Scripted boxes;
};

TEST(OctetEntryCheck, LimitsEachBoxAndClearsWhatIsNoNumber)
{
    struct Case {
        const char* text;
        int box;
        const char* expected;
    };
    // The limits differ by box: the first runs from 1 to 223, the middle ones from 0 to 255, and
    // the last stops at 254. A number outside is replaced by the nearest limit, while one inside
    // keeps its text, so 000 stays 000. Text that is not wholly a number is cleared, as 1a shows;
    // 0.5 and -4 do count as numbers and are raised to the lower limit.
    const Case cases[] = {
        {"300", 1, "255"}, {"0", 0, "1"}, {"255", 3, "254"}, {"224", 0, "223"}, {"0", 2, "0"},
        {"abc", 2, ""},    {"1a", 0, ""}, {"", 3, ""},       {"000", 2, "000"}, {"99999", 3, "254"},
        {"0.5", 0, "1"},   {"-4", 1, "0"}, {"12", 3, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModAddDevice::OctetEntryCheck(QString::fromLatin1(c.text), c.box), QString::fromLatin1(c.expected))
            << c.text << " in box " << c.box;
}

TEST(OctetEntryCheck, BoxesFromAnAddressText)
{
    const auto boxes = ModAddDevice::BoxesFromAddress(QStringLiteral("10.0.300.7"));
    EXPECT_EQ(boxes[0], "10");
    EXPECT_EQ(boxes[1], "0");
    EXPECT_EQ(boxes[2], "255");   // each append is checked: 3, 30, then 300 -> 255
    EXPECT_EQ(boxes[3], "7");
    for (const QString& box : ModAddDevice::BoxesFromAddress(QStringLiteral("USB")))
        EXPECT_TRUE(box.isEmpty());
    // A fifth part is dropped; appended to the last box it would have made 45.
    const auto extra = ModAddDevice::BoxesFromAddress(QStringLiteral("1.2.3.4.5"));
    EXPECT_EQ(extra[3], "4");
}

TEST_F(AddDeviceTest, FillsTheChosenSlotWithThePlainAddress)
{
    // AddDevice tidies the octets in place, so 000 comes back as 0 in the box as well as in the
    // stored address.
    auto texts = Boxes("192", "168", "000", "7");
    EXPECT_EQ(ModAddDevice::AddDevice(2, texts), ModAddDevice::EntryResult::Done);
    const DeviceConnRecord& rec = ModVar::DeviceConn[3];
    EXPECT_EQ(rec.IpAddress, "192.168.0.7");
    EXPECT_EQ(texts[2], "0");
    EXPECT_EQ(rec.Model, 36);   // entry 3 of the list
    EXPECT_EQ(rec.DeviceName, "QTA4-6hRN");
    EXPECT_EQ(rec.Listed, -1);
    EXPECT_EQ(rec.OnLine, 0);
    EXPECT_EQ(rec.LinkKind, 2);
    EXPECT_EQ(rec.SlotIndex, 3);
    EXPECT_EQ(rec.GridSlot, 255);
    EXPECT_EQ(rec.DeviceWindowHandle, 255);
    EXPECT_TRUE(rec.UniqueId.isEmpty());
    EXPECT_EQ(ModDevice::DeviceAdded, -1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AddDeviceTest, RefusesABadOrListedAddressAndKeepsTheSlot)
{
    // An empty box is refused when the link needs an address, although OctetEntryCheck itself lets
    // empty text pass.
    auto bad = Boxes("192", "", "0", "7");
    EXPECT_EQ(ModAddDevice::AddDevice(2, bad), ModAddDevice::EntryResult::NotANumber);
    // The address belongs to a slot other than the one being filled, so the search has to cover
    // the table and not just slot 3.
    ModVar::DeviceConn[5].Listed = -1;
    ModVar::DeviceConn[5].IpAddress = QStringLiteral("192.168.0.7");
    auto taken = Boxes("192", "168", "0", "7");
    EXPECT_EQ(ModAddDevice::AddDevice(2, taken), ModAddDevice::EntryResult::AddressInUse);
    // Stops the test if a dialog is missing, because the lines below index into the list.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "IP address not correct");
    EXPECT_EQ(boxes.shown[0].title, "Add");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Exclamation));
    EXPECT_EQ(boxes.shown[1].text, "IP address already on the list!");
    EXPECT_EQ(ModVar::DeviceConn[3].Listed, 0);
    EXPECT_EQ(ModDevice::DeviceAdded, 0);

    // Only listed slots count in the search: slot 5 keeps its address text but no longer blocks
    // it.
    ModVar::DeviceConn[5].Listed = 0;   // removed: the address is free again
    EXPECT_EQ(ModAddDevice::AddDevice(2, taken), ModAddDevice::EntryResult::Done);
}

TEST_F(AddDeviceTest, UsbDevicesNeedNoAddress)
{
    auto texts = Boxes("", "", "", "");
    ModDevice::NewDeviceSlot = 1;
    EXPECT_EQ(ModAddDevice::AddDevice(0, texts), ModAddDevice::EntryResult::Done);
    // A second USB device gets the same address text as the first, and this must not count as a
    // duplicate.
    ModDevice::NewDeviceSlot = 2;
    EXPECT_EQ(ModAddDevice::AddDevice(0, texts), ModAddDevice::EntryResult::Done);
    EXPECT_EQ(ModVar::DeviceConn[1].IpAddress, "USB");
    EXPECT_EQ(ModVar::DeviceConn[2].IpAddress, "USB");
    EXPECT_EQ(ModVar::DeviceConn[2].LinkKind, 0);
}

TEST_F(AddDeviceTest, ModelListHidesItsSecondEntry)
{
    PopupMenus::CreateStartupMenus();
    ModAddDevice::PrepareModelMenu();
    const auto& menu = PopupMenus::GenericMenu;
    QStringList shown;
    for (int i = 0; i <= menu.lastIndex(); ++i)
        if (menu.items[size_t(i)].visible)
            shown << menu.items[size_t(i)].caption;
    EXPECT_EQ(shown, QStringList({"QTA2-8hRN", "QTA4-4hRN", "QTA4-6hRN", "QTA4-10hRN", "QTA4-12hRN"}));
    // The hidden entry keeps its index, so item 3 is QTA4-6hRN although it is the third caption
    // shown. It is the choice in force before any selection, the same one that gave Model 36
    // above.
    EXPECT_TRUE(menu.items[3].checked);
    EXPECT_EQ(menu.ownerCode, 0);
    ModAddDevice::DeviceListItemSelected(0);
    EXPECT_EQ(ModAddDevice::SelectedModelName(), "QTA2-8hRN");
}

TEST_F(AddDeviceTest, ChangeRefusesAnAddressInUseEvenItsOwn)
{
    DeviceConnRecord& rec = ModVar::DeviceConn[4];
    rec.Listed = -1;
    rec.IpAddress = QStringLiteral("10.0.0.4");
    // The search does not skip the slot being changed, so entering device 4's present address
    // again is refused.
    auto same = Boxes("10", "0", "0", "4");
    EXPECT_EQ(ModAddDevice::ChangeAddress(4, 2, same), ModAddDevice::EntryResult::AddressInUse);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "IP address already used!");
    EXPECT_EQ(boxes.shown[0].title, "Change");

    auto other = Boxes("10", "0", "0", "9");
    EXPECT_EQ(ModAddDevice::ChangeAddress(4, 2, other), ModAddDevice::EntryResult::Done);
    EXPECT_EQ(rec.IpAddress, "10.0.0.9");
    // Going over to link 0 needs no octets and replaces the stored address; rec refers to the live
    // record and so shows each change.
    auto usb = Boxes("", "", "", "");
    EXPECT_EQ(ModAddDevice::ChangeAddress(4, 0, usb), ModAddDevice::EntryResult::Done);
    EXPECT_EQ(rec.IpAddress, "USB");
    EXPECT_EQ(rec.LinkKind, 0);
    EXPECT_EQ(ModAddDevice::CaptionLinkText(rec), "USB");
}

} // namespace
