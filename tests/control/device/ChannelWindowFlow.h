// The channel window as a user reaches it in the program started through its wiring: the
// amplifiers listed, the program started, the one in slot 1 connected as its device window
// connects it and its channel window opened with the device window's edit button; pages chosen
// on their buttons.
#pragma once

#include "DeviceFlowFixture.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModDevice.h"
#include "support/ChannelPage.h"
#include "support/ControlProgram.h"

#include <QTest>

#include <functional>
#include <initializer_list>

class ChannelWindowFlow : public DeviceFlow {
protected:
    // The program started with amplifiers of these models listed in slots 1, 2, ...; the first
    // connected and its channel window opened.
    FrmQTA8* OpenFromDeviceWindow(std::initializer_list<uint8_t> models)
    {
        int16_t slot = 1;
        for (uint8_t model : models)
            ListLan(slot++, model);
        return OpenListed();
    }
    // The same with the amplifiers already listed; beforeEdit runs just before the edit button
    // is clicked. nullptr when a step failed.
    FrmQTA8* OpenListed(const std::function<void()>& beforeEdit = {})
    {
        main = program.Start();
        if (!main)
            return nullptr;
        main->show();
        if (!QTest::qWaitForWindowExposed(main) || ConnectOne(1) != ModConnect::NothingRefused)
            return nullptr;
        QWidget* edit = FrmDevice::WindowOf(1) ? FrmDevice::WindowOf(1)->findChild<QWidget*>("ImageEditDev") : nullptr;
        if (!edit)
            return nullptr;
        if (beforeEdit)
            beforeEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::qWait(20);
        return FrmQTA8::Instance();
    }
    // The amplifier out of standby, from the main tool bar's power button.
    void PowerOn() { QTest::mouseClick(main->findChild<QWidget*>("ImagePowerOn"), Qt::LeftButton); }

    // A page chosen as a user does, on its button; false when it did not come up.
    static bool Choose(FrmQTA8* window, int page) { return TestSupport::ChooseChannelPage(window, page); }

    ControlProgram program{h};
    MDIFrmMain* main = nullptr;
};
