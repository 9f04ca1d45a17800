/*
 * Turns the choices of one group in the factory test window into a CmdFactoryTest command, and
 * supplies the list texts whose row numbers are the values a group stores.
 */
#include "control/programs/FactoryTest.h"

#include "amp/DeviceCommand.h"
#include "control/app/ModSplash.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/params/ParamDeps.h"
#include "platform/Dialogs.h"

QStringList FactoryTest::DspTypes() { return {"MAINBOARD", "MODULE 1", "MODULE 2"}; }

QStringList FactoryTest::Addresses()
{
    QStringList items;
    for (int i = 0; i < 2048; ++i)
        items << QString::number(i, 16).toUpper();
    return items;
}

QStringList FactoryTest::DspNumbers()
{
    QStringList items;
    // Row i names DSP 48 + i, but a group keeps and sends i itself: row 15 reads DSP63 and goes
    // out as 15.
    for (int i = 0; i < 16; ++i)
        items << QStringLiteral("DSP") + QString::number(48 + i);
    return items;
}

// A raw coefficient writer is a service tool: only a run started with the factory-test keys
// shows its label.
bool FactoryTest::MayOpen(int16_t device) { return ParamDeps::ValidSlot(device) && ModSplash::FactoryTestFlag != 0; }

QString FactoryTest::ByteText(int sliderPosition) { return QString::number(Byte(sliderPosition), 16).toUpper(); }

bool FactoryTest::Send(int g)
{
    const Group& group = groups_[size_t(g)];
    // A list without a chosen item gives -1, which must not reach the uint8_t casts below, where
    // it would become 255.
    if (group.dspNumber < 0 || group.address < 0) {
        Dialogs::MsgBox(QStringLiteral("errore"), Dialogs::Critical, QStringLiteral("Send"));
        return false;
    }
    // The address needs 11 bits and travels as two bytes, high first: 421 is 0x1A5, so 1 and then
    // 0xA5.
    ModRxTx::RxTxCommand(device_, CmdFactoryTest, uint8_t(group.dspNumber), uint8_t(group.address >> 8),
                         uint8_t(group.address & 0xFF), Byte(group.sliders[0]), Byte(group.sliders[1]),
                         Byte(group.sliders[2]), uint8_t(group.dspType), 0);
    return true;
}
