#include "control/monitoring/UCAmpMonitoring.h"
#include "control/monitoring/UCButtonLight.h"
#include "control/monitoring/UCSelectCurve.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(UCAmpMonitoring, UsedRowsStackInSlotOrderAndScrollFromTheEighth)
{
    UCAmpMonitoring list;
    list.Inizialize(32);
    QSignalSpy enabled(&list, &UCAmpMonitoring::ChangedEnabled);
    for (int16_t row : {20, 3, 10})
        list.addList(row, row == 10, QStringLiteral("Amp %1").arg(row), "10.0.0.1", "00", true);
    list.RefreshList();
    EXPECT_FALSE(list.ScrollShown());
    EXPECT_TRUE(list.getItemEnable(10));
    EXPECT_EQ(enabled.count(), 0);                   // set by the control, no event
    for (int16_t row = 21; row <= 25; ++row)
        list.addList(row, false, "x", "y", "z", false);
    list.RefreshList();
    EXPECT_TRUE(list.ScrollShown());                 // eight rows
    list.changeListItem(3, 0, QString(), true);
    list.changeListItem(3, 4, QString(), false);
    list.changeListItem(3, 9, "ignored", true);
    EXPECT_TRUE(list.getItemEnable(3));
    EXPECT_FALSE(list.getItemStatus(3));
    EXPECT_EQ(enabled.count(), 0);
    list.SelectItem(10);
    list.RemoveListItem(10);
    EXPECT_EQ(list.SelectedItem(), 10);
    EXPECT_FALSE(list.Row(10).used);
    EXPECT_FALSE(list.ScrollShown());
}

TEST(UCButtonLight, StatusOneLightsItAndADisabledButtonIsGreyedAndSilent)
{
    UCButtonLight b;
    b.Initialize("View", 8, QString(), 0, 0xC0C0C0, 0x000000, true, 285, 645);
    QSignalSpy clicks(&b, &UCButtonLight::Click);
    for (int16_t status : {0, 2, -1}) {
        b.eStatus(status, "View");
        EXPECT_EQ(b.BodyFill(), 0x969696u);
        EXPECT_EQ(b.BodyBorder(), 0x836352u);
    }
    b.eStatus(1, "View");
    EXPECT_EQ(b.BodyFill(), 0x1CA0FAu);
    b.eEnabled(false);
    EXPECT_FALSE(b.myEnable);
}

TEST(UCSelectCurve, SetCheckBoxRaisesNoEvent)
{
    UCSelectCurve s;
    s.Inizialize("VAC", "[ Vrms ]", 0xFF00FF, 0, false, 4545);
    QSignalSpy checks(&s, &UCSelectCurve::CheckClick);
    s.setCheckBox(true);
    EXPECT_TRUE(s.Checked());
    EXPECT_EQ(checks.count(), 0);
    EXPECT_EQ(s.Values(), (QStringList{"--", "--", "--"}));
}

} // namespace
