// A page of the channel window chosen as a user does, on its button of the page selector.
#pragma once

#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModDevice.h"
#include "control/strip/UCBtnPage.h"

#include <QTest>

namespace TestSupport {

// False when the page did not come up.
inline bool ChooseChannelPage(FrmQTA8* window, int page)
{
    UCBtnPage& selector = *window->PageButtons();
    QPoint at;
    for (int y = 0; y < selector.height() && at.isNull(); ++y)
        for (int x = 0; x < selector.width() && at.isNull(); ++x)
            if (selector.PageAt(QPointF(x, y)) == page)
                at = QPoint(x, y);
    QTest::mouseClick(&selector, Qt::LeftButton, {}, at);
    return ModDevice::EditorPage[size_t(ModDevice::EditorDevice)] == page;
}

} // namespace TestSupport
