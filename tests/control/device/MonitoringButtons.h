// Monitoring switched on as a user does it in the program's windows.
#pragma once

#include "control/app/MDIFrmMain.h"
#include "control/monitoring/UCButtonLight.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"

#include <QApplication>
#include <QTest>

// The main window's monitoring button, then the monitoring window's "Enable All"; false when
// the window did not offer the button.
inline bool EnableAllMonitoring(MDIFrmMain& main)
{
    QTest::mouseClick(main.findChild<ClickLabel*>("ImageBtnMonitoring"), Qt::LeftButton);
    UCButtonLight* enableAll = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        enableAll = enableAll ? enableAll : w->findChild<UCButtonLight*>("UCBtnEnAll");
    if (!enableAll)
        return false;
    QTest::mouseClick(enableAll->Overlay(), Qt::LeftButton);
    return true;
}
