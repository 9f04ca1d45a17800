#include "control/channel_window/ChannelLayout.h"

#include "control/channel_window/ChannelEditor.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/params/ParamLists.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/ModuleState.h"

#include <QVariantList>

namespace ChannelLayout {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

uint8_t& P(int16_t d, int offset) { return ModVar::ParamImages[size_t(d)][size_t(offset)]; }
uint8_t I(int16_t d, int offset) { return ModVar::InfoImages[size_t(d)][size_t(offset)]; }
int Model(int16_t d) { return ModVar::DeviceConn[size_t(d)].Model; }
int Inputs(int16_t d) { return ModDevice::InputCount(d); }
int Outputs(int16_t d) { return ModDevice::OutputCount(d); }
bool Bit(int value, int n) { return (value >> n) & 1; }

void Place(Ctl c, int i, double left, double top, double width, double height)
{
    CW::Set(c, i, Prop::Left, left);
    CW::Set(c, i, Prop::Top, top);
    CW::Set(c, i, Prop::Width, width);
    CW::Set(c, i, Prop::Height, height);
}

// Block scheme: strips 420 twips apart from 570, connectors in their middle.
constexpr double StripTop = 570;
constexpr double StripPitch = 420;
constexpr double StripHeight = 315;
constexpr double InputStripLeft = 1860;
constexpr double InputStripWidth = 4815;
constexpr double OutputStripLeft = 7860;
constexpr double OutputStripWidth = 8880;
constexpr double ConnectorOffset = 150;

// Level page: design lefts of the gain columns.
constexpr double InputColumnLeft[8] = {90, 870, 1680, 2490, 3300, 4110, 4920, 5730};
constexpr double OutputColumnLeft = 6870;
constexpr double OutputColumnPitch = 810;
constexpr double RightPanelLeft = 16350;
constexpr double MeterCaptionLineY = 2595;

// Temperature row and speaker-drive grid columns by output count: text left, lamp left and
// pitch, grid lamp left and pitch, whether the bridge lamp moves with them.
struct OutputColumns {
    int count;
    double textLeft, lampLeft, pitch, gridLeft, gridPitch;
    bool bridgeMoves;
};
constexpr OutputColumns ColumnTable[] = {
    {2, 2250, 2310, 720, 2310, 720, false},
    {4, 810, 870, 720, 870, 720, true},
    {8, 570, 630, 360, 720, 330, true},   // the first temperature a space clear of "TEMP"
};

// Speaker-drive legend rows: frame index of each row, and its top per model family
// (0 = hidden).
enum Row { Row100V, Row70V, Row8, Row4, Row2, RowBridge, RowCount };
constexpr int LegendFrame[RowCount] = {30, 31, 32, 35, 37, 36};
struct Legend {
    std::initializer_list<int> models;
    double top[RowCount];
};
const Legend LegendTable[] = {
    {{32, 34, 40, 41}, {540, 750, 960, 1170, 1380, 0}},
    {{38, 39}, {540, 750, 960, 1170, 0, 0}},
    {{33, 36}, {0, 540, 750, 960, 1170, 0}},
    {{35, 37}, {540, 750, 960, 1170, 1380, 330}},
};

} // namespace

double GainColumnLeft(int channel)
{
    if (channel < 8)
        return InputColumnLeft[channel];
    if (channel < 16)
        return OutputColumnLeft + OutputColumnPitch * (channel - 8);
    return RightPanelLeft;
}

void ShowBlockScheme(int16_t d)
{
    const int nIn = Inputs(d);
    const int nOut = Outputs(d);
    const int model = Model(d);
    if (model == 32 || model == 38 || model == 39)
        for (int o = 0; o < nOut; ++o)
            for (int i = 0; i < nIn; ++i)
                CW::Set(Ctl::ImgCheckRouting, 8 * o + i, Prop::Picture,
                        Bit(P(d, ParamDeps::RoutingOffset(i, o)), 7) ? QStringLiteral("ImgRoutOn") : QStringLiteral("ImgRoutOff"));
    for (int i = 0; i < 8; ++i) {
        if (i < nIn) {
            Place(Ctl::UCBlockInp, i, InputStripLeft, StripTop + StripPitch * i, InputStripWidth, StripHeight);
            CW::SetVisible(Ctl::UCBlockInp, i, true);
            CW::Set(Ctl::UCBlockInp, i, Prop::Mute, int(Bit(P(d, PF::InputMute), i)));
        } else {
            CW::SetVisible(Ctl::UCBlockInp, i, false);
        }
    }
    for (int o = 0; o < 8; ++o) {
        if (o < nOut) {
            Place(Ctl::UCBlockOut, o, OutputStripLeft, StripTop + StripPitch * o, OutputStripWidth, StripHeight);
            CW::SetVisible(Ctl::UCBlockOut, o, true);
            CW::Set(Ctl::UCBlockOut, o, Prop::Mute, int(Bit(P(d, PF::OutputMute), o)));
        } else {
            CW::SetVisible(Ctl::UCBlockOut, o, false);
        }
    }
    CW::Set(Ctl::PicRout, 0, Prop::Lines, QVariantList{});
    const double routLeft = InputStripLeft + InputStripWidth;
    CW::Set(Ctl::PicRout, 0, Prop::Left, routLeft);
    CW::Set(Ctl::PicRout, 0, Prop::Width, OutputStripLeft - routLeft);
    for (int i = 0; i < nIn; ++i)
        RoutingInputY[size_t(i)] = StripTop + StripPitch * i + ConnectorOffset;
    for (int o = 0; o < nOut; ++o)
        RoutingOutputY[size_t(o)] = StripTop + StripPitch * o + ConnectorOffset;

    const bool bridgeable = model == 35 || model == 37;
    if (model >= 32 && model <= 41) {
        const bool hideValues = ModCommon::FunctionLocked(d, 15) == 1 && ModCommon::AdminAccess(d) != 1;
        for (int o = 0; o < nOut; ++o) {
            const int bridged = bridgeable ? ModFunc::IsOutputBridged(d, int16_t(o)) : 0;
            CW::Set(Ctl::UCBlockOut, o, Prop::Upload, QVariantList{o, bridged, !hideValues, !hideValues});
            CW::Set(Ctl::UCBlockOut, o, Prop::Bridge, bridged);
            if (P(d, PF::Speaker + o) > 64)
                P(d, PF::Speaker + o) = 64;
            ModCalibrate::ShowChannelSpeaker(d, int16_t(o));
            int code = ModFunc::GetSpeakerDrive(d, int16_t(o));
            if (bridgeable && !bridged && (code == 1 || code == 2))
                code = 0;
            CW::Set(Ctl::UCBlockOut, o, Prop::SpeakerDrive, ParamLists::LoadTypeName(code));
        }
    }
    for (int i = 0; i < 8; ++i) {
        CW::SetVisible(Ctl::Label300, i, i < nIn);
        CW::SetVisible(Ctl::LabelNGenFix, i, i < nIn);
    }
    for (int o = 0; o < 8; ++o) {
        CW::SetVisible(Ctl::Label300, 8 + o, o < nOut);
        CW::SetVisible(Ctl::LineChnOut, 8 + o, o < nOut);
        CW::SetVisible(Ctl::LineBridge, o / 2, false);
    }
}

void ShowRoutingMatrix(int16_t d)
{
    const int nIn = Inputs(d);
    const int nOut = Outputs(d);
    if (nIn >= 8) {
        CW::SetVisible(Ctl::LabelRoutIn, 16, false);
    } else {
        CW::SetVisible(Ctl::LabelRoutIn, 16, true);
        if (nOut == 2)
            CW::SetCaption(Ctl::LabelRoutIn, 16, QStringLiteral("2x2"));
        else if (nOut == 4)
            CW::SetCaption(Ctl::LabelRoutIn, 16, QStringLiteral("4x4"));
    }
    for (int o = 0; o < 8; ++o)
        for (int i = 0; i < 8; ++i)
            CW::SetVisible(Ctl::FrameMix, 8 * o + i, o < nOut && i < nIn);
    for (int k = 0; k < 8; ++k) {
        CW::SetVisible(Ctl::LabelRoutIn, k, k < nIn);
        CW::SetVisible(Ctl::LineRt, k, k < nIn);
        CW::SetVisible(Ctl::LabelRoutIn, 8 + k, k < nOut);
        CW::SetVisible(Ctl::LineRt, 8 + k, k < nOut);
    }
}

void ShowSource(int16_t d)
{
    const int nIn = Inputs(d);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 3; ++k)
            CW::SetVisible(Ctl::Frame5, 3 * i + k, i < nIn);
        CW::SetVisible(Ctl::LabelInputSrc, i, i < nIn);
    }
    CW::SetVisible(Ctl::Label7, 1, true);
    CW::SetVisible(Ctl::Label7, 2, true);
    const bool digital = ModVar::DeviceConn[size_t(d)].ModelFlagA != 0;
    const bool dante = I(d, PF::SourceOption) != 0;
    for (int i = 0; i < nIn; ++i) {
        if (!digital || !dante) {
            CW::SetVisible(Ctl::Frame5, 3 * i + 2, false);
            CW::SetVisible(Ctl::Label7, 2, false);
        }
        if (!digital && !dante) {
            CW::SetVisible(Ctl::Frame5, 3 * i + 1, false);
            CW::SetVisible(Ctl::Label7, 1, false);
        }
    }
    for (int i = 0; i < 8; ++i) {
        CW::SetEnabled(Ctl::Frame5, 3 * i + 1, false);
        CW::SetEnabled(Ctl::Frame5, 3 * i + 2, false);
        CW::Set(Ctl::Label1Priority2, i, Prop::ForeColor, 0xC0C0C0);
        CW::Set(Ctl::Label1Priority3, i, Prop::ForeColor, 0xC0C0C0);
    }
}

void ShowBtnChannel(int16_t d)
{
    PageSelector& selector = ChannelEditor::Selector();
    selector.Upload(d, ModDevice::EditorPage[size_t(d)]);
    CW::Set(Ctl::UCBtnPage1, 0, Prop::Width, selector.Width());
    CW::Set(Ctl::UCBtnPage1, 0, Prop::Left, SelectorAnchorLeft - selector.Width() - 240);
    CW::Set(Ctl::UCBtnPage1, 0, Prop::Value, selector.SelectedPage());
    // Captions and bridged pairs may change without the width changing.
    CW::BringToFront(Ctl::UCBtnPage1, 0);
}

void ShowLinkRN(int16_t d)
{
    const int n = ModDevice::ModelChannelCount(Model(d));
    if (n <= 0)
        return;
    CW::Set(Ctl::UCLinkInp, 0, Prop::Count, n);
    CW::Set(Ctl::UCLinkOut, 0, Prop::Count, n);
}

void ShowExtPot(int16_t)
{
    for (int k = 0; k < 8; ++k)
        CW::SetVisible(Ctl::FrameParam, k, false);
    CW::Set(Ctl::FrameParam, 14, Prop::Width, 3735.0);
    CW::Set(Ctl::FrameNGen, 0, Prop::Left, 2910.0);
}

void ShowGainsPages(int16_t d)
{
    const int nIn = Inputs(d);
    const int nOut = Outputs(d);
    for (int i = 0; i < 8; ++i) {
        const bool shown = i < nIn;
        CW::SetVisible(Ctl::FrameGain, i, shown);
        CW::SetVisible(Ctl::FrameParam, 150 + i, shown);
        CW::SetVisible(Ctl::UCMeterLevel, i, shown);
        CW::SetVisible(Ctl::Label15, i, shown);
    }
    static constexpr Ctl OutputColumn[] = {Ctl::ShapeSpeakerDrive70, Ctl::ShapeSpeakerDrive100, Ctl::ShapeSpeakerDrive2Ohm,
                                           Ctl::ShapeSpeakerDrive4Ohm, Ctl::ShapeSpeakerDrive8Ohm, Ctl::ShapeBridge,
                                           Ctl::LabelTemp, Ctl::ShapeLedTherm};
    for (int o = 0; o < 8; ++o) {
        const bool shown = o < nOut;
        CW::SetVisible(Ctl::FrameGain, 8 + o, shown);
        CW::SetVisible(Ctl::FrameParam, 158 + o, shown);
        CW::SetVisible(Ctl::UCMeterLevel, 8 + o, shown);
        CW::SetVisible(Ctl::Label15, 8 + o, shown);
        for (Ctl c : OutputColumn)
            CW::SetVisible(c, o, shown);
        CW::SetVisible(Ctl::Label8, 10 + o, shown);
        CW::SetVisible(Ctl::Label8, o, shown);
    }
    for (int k = 0; k < 16; ++k) {
        CW::Set(Ctl::FrameGain, k, Prop::Left, GainColumnLeft(k));
        CW::Set(Ctl::FrameGain, k, Prop::Top, GainColumnTop);
        CW::Set(Ctl::FrameGain, k, Prop::Width, GainColumnWidth);
    }
    for (int k = 0; k < 4; ++k) {
        const double left = OutputColumnLeft + OutputColumnPitch * k;
        CW::Set(Ctl::FrameGain, 8 + k, Prop::Left, left);
        CW::Set(Ctl::FrameParam, 158 + k, Prop::Left, left);
        CW::Set(Ctl::Label15, 8 + k, Prop::Left, left);
        CW::SetCaption(Ctl::Label15, 8 + k, QString::number(k + 1));
    }
    // A model without channels has no last column to measure: the rest keeps its last layout.
    if (nIn <= 0 || nOut <= 0)
        return;

    auto filler = [&](int index, int lastColumn, double rightEdge, int count) {
        if (count < 7) {
            const double left = GainColumnLeft(lastColumn) + GainColumnWidth + 60;
            CW::Set(Ctl::FrameEmpty, index, Prop::Top, GainColumnTop);
            CW::Set(Ctl::FrameEmpty, index, Prop::Left, left);
            CW::Set(Ctl::FrameEmpty, index, Prop::Width, rightEdge - 60 - left);
            CW::SetVisible(Ctl::FrameEmpty, index, true);
        } else {
            CW::SetVisible(Ctl::FrameEmpty, index, false);
        }
    };
    filler(0, nIn - 1, GainColumnLeft(8), nIn);
    filler(1, 8 + nOut - 1, GainColumnLeft(16), nOut);

    // Meters sit in their gain columns, so the column lefts measure the meter groups.
    const double inFirst = GainColumnLeft(0), inLast = GainColumnLeft(nIn - 1);
    const double outFirst = GainColumnLeft(8), outLast = GainColumnLeft(8 + nOut - 1);
    for (int j = 0; j < 15; ++j) {
        CW::Set(Ctl::Line2, j, Prop::Left, inFirst);
        CW::Set(Ctl::Line2, j, Prop::Width, inLast - inFirst);
        CW::Set(Ctl::Line2, 15 + j, Prop::Left, outFirst);
        CW::Set(Ctl::Line2, 15 + j, Prop::Width, outLast - outFirst);
    }
    auto meterCaption = [&](int index, const QString& caption, double first, double last) {
        CW::SetCaption(Ctl::Label10, index, caption);
        CW::Set(Ctl::Label10, index, Prop::Left, first + (last + GainColumnWidth - first) * 0.5);
        CW::Set(Ctl::Line3, 2 * index, Prop::Left, first);
        CW::Set(Ctl::Line3, 2 * index, Prop::Width, last + GainColumnWidth - first);
        CW::Set(Ctl::Line3, 2 * index, Prop::Top, MeterCaptionLineY);
    };
    meterCaption(0, QStringLiteral(" Inputs Meter [BG] "), inFirst, inLast);
    meterCaption(1, QStringLiteral(" Outputs Meter [AP] "), outFirst, outLast);

    for (const OutputColumns& row : ColumnTable) {
        if (row.count != nOut)
            continue;
        for (int k = 0; k < nOut; ++k) {
            CW::Set(Ctl::LabelTemp, k, Prop::Left, row.textLeft + row.pitch * k);
            CW::Set(Ctl::Label8, k, Prop::Left, row.textLeft + row.pitch * k);
            CW::Set(Ctl::ShapeLedTherm, k, Prop::Left, row.lampLeft + row.pitch * k);
            const double grid = row.gridLeft + row.gridPitch * k;
            for (Ctl c : {Ctl::ShapeSpeakerDrive100, Ctl::ShapeSpeakerDrive70, Ctl::ShapeSpeakerDrive8Ohm,
                          Ctl::ShapeSpeakerDrive4Ohm, Ctl::ShapeSpeakerDrive2Ohm})
                CW::Set(c, k, Prop::Left, grid);
            if (row.bridgeMoves)
                CW::Set(Ctl::ShapeBridge, k, Prop::Left, grid);
            CW::Set(Ctl::Label8, 10 + k, Prop::Left, grid);
        }
    }

    CW::SetCaption(Ctl::Label8, 26, QStringLiteral("100V"));
    CW::SetCaption(Ctl::Label8, 27, QStringLiteral("70V"));
    CW::SetCaption(Ctl::Label8, 28, QStringLiteral("8 Ohm"));
    CW::SetCaption(Ctl::Label8, 8, QStringLiteral("4 Ohm"));
    CW::SetCaption(Ctl::Label8, 18, QStringLiteral("2 Ohm"));
    const int model = Model(d);
    for (const Legend& legend : LegendTable) {
        bool match = false;
        for (int m : legend.models)
            match = match || m == model;
        if (!match)
            continue;
        for (int r = 0; r < RowCount; ++r) {
            CW::SetVisible(Ctl::FrameParam, LegendFrame[r], legend.top[r] != 0);
            if (legend.top[r] != 0)
                CW::Set(Ctl::FrameParam, LegendFrame[r], Prop::Top, legend.top[r]);
        }
        for (int k = 10; k <= 17; ++k)
            CW::Set(Ctl::Label8, k, Prop::Top, 1530.0);
    }
}

void Reset()
{
    RoutingInputY = {};
    RoutingOutputY = {};
}

} // namespace ChannelLayout

QTA_MODULE_RESET(ChannelLayout);
