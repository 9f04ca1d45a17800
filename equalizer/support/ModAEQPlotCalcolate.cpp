#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/ModuleState.h"

namespace ModAEQPlotCalcolate {

void InitTraceTables()
{
    for (int c = 0; c < 8; ++c) {
        ChannelNames[size_t(c)] = QString(QChar('A' + c));
        ChannelNames[size_t(8 + c)] = QString::number(c + 1);
    }
    ChannelNames[16] = QStringLiteral("R");
    ChannelNames[17] = QStringLiteral("G");
    SmoothingTexts = {QStringLiteral("OFF"), QStringLiteral("1"), QStringLiteral("1/2"), QStringLiteral("1/3"),
                      QStringLiteral("1/6"), QStringLiteral("1/12"), QStringLiteral("1/24"), QStringLiteral("1/48")};
    BandWidthTexts = {QStringLiteral("1"), QStringLiteral("1/2"), QStringLiteral("1/3"), QStringLiteral("1/6")};
}

void Reset()
{
    ChannelNames.fill(QString());
    SmoothingTexts.fill(QString());
    BandWidthTexts.fill(QString());
    TraceColorTable = DefaultTraceColors;
    PopupOwner = -1;
    PopupPlotIndex = PopupListenIndex = PopupVerifyIndex = 0;
}

} // namespace ModAEQPlotCalcolate

QTA_MODULE_RESET(ModAEQPlotCalcolate);
