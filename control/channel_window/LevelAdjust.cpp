/*
 * Moves the frame's byte table between its sliders and the amplifier. A write takes the sliders as
 * its source: WriteRow pulls the row's bytes out of them into Table, refreshes the caption and
 * sends the bytes. LoadDefaults first runs the other way, from Table to the sliders, and then
 * reuses WriteRow for the sending.
 */
#include "control/channel_window/LevelAdjust.h"

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/params/ChannelWindow.h"
#include "amp/ParamFields.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace LevelAdjust {

namespace CW = ChannelWindow;
using CW::Ctl;

namespace {

constexpr Ctl Sliders[3] = {Ctl::Slider1Adj, Ctl::Slider2Adj, Ctl::Slider3Adj};
constexpr int Tops[3] = {127, 255, 255};

} // namespace

QString RowCaption(const Row& row)
{
    return QStringLiteral("%1 %2 %3")
        .arg(row[0], 2, 16, QChar('0'))
        .arg(row[1], 2, 16, QChar('0'))
        .arg(row[2], 2, 16, QChar('0'))
        .toUpper();
}

void WriteRow(int16_t device, int row)
{
    if (row < 0 || row >= Rows)
        return;
    Row& values = Table[size_t(row)];
    for (int k = 0; k < 3; ++k) {
        CW::SetRange(Sliders[k], row, 0, Tops[k]);
        // The inversion undoes itself: a stored 2 in the second column is placed at 255 - 2 = 253
        // and read back as 255 - 253 = 2.
        values[size_t(k)] = uint8_t(Tops[k] - CW::Value(Sliders[k], row));
    }
    CW::SetCaption(Ctl::Label1Adj, row, RowCaption(values));
    const int address = PF::DlfLowBoost + row;
    for (uint8_t dsp = 1; dsp <= 4; ++dsp)
        ModRxTx::RxTxCommand(device, 64, 12, uint8_t(address >> 8), uint8_t(address & 255), values[0], values[1], values[2],
                             dsp, 0);
}

void LoadDefaults()
{
    Table = Defaults;
    // All sliders are placed before the first WriteRow, since that call reads them back and would
    // otherwise overwrite the defaults in Table.
    for (int row = 0; row < Rows; ++row)
        for (int k = 0; k < 3; ++k) {
            CW::SetRange(Sliders[k], row, 0, Tops[k]);
            CW::SetValue(Sliders[k], row, Tops[k] - Table[size_t(row)][size_t(k)]);
        }
    for (int row = 0; row < Rows; ++row)
        WriteRow(ModDevice::EditorDevice, row);
}

void LoadDefaultClicked()
{
    if (Dialogs::MsgBox(QStringLiteral("Are you sure?"), Dialogs::YesNo, QStringLiteral("Load Default")) != Dialogs::Yes)
        return;
    LoadDefaults();
}

void Reset() { Table = Defaults; }

} // namespace LevelAdjust

QTA_MODULE_RESET(LevelAdjust);
