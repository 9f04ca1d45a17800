// The captions and tool tips the main window's controls get from the window's text tables
// once the tables are filled (ApplyWindowTexts). Each row names its control; a page puts its
// controls in the window when it is built, and the window gives each control that is there
// its row. The string of the trace selector's "IR-C Win" long name is kept here too.
#pragma once

#include <QString>
#include <vector>

// The controls that take a caption or tool tip from the window texts.
#define WIZ_CAPTION_TARGETS(X)                                                                              \
    X(LabelTitle) X(LabelPage0_0) X(LabelPage0_1) X(LabelGeo0) X(LabelGeo1) X(LabelGeo2) X(Label2_2)          \
    X(Label2_1) X(Label2_3) X(Label9_0) X(Label9_1) X(Label9_2) X(Label9_3) X(Label9_4) X(Label9_5) X(Label9_6) \
    X(Label9_7) X(Label9_8) X(Label9_9) X(Label4) X(Label5_7) X(Label5_10) X(Label5_5) X(Label5_13)            \
    X(Label5_18) X(Label5_11) X(Label5_8) X(Label8_3) X(LabelErr) X(LabelInfosFix0) X(LabelInfosFix1)          \
    X(LabelInfosFix2) X(LabelInfosFix3) X(LabelInfosFix4) X(LabelInfosFix5) X(LabelInfosFix6) X(Label5_6)      \
    X(Label5_4) X(Label5_9) X(Label5_17) X(Label5_16) X(Label5_15) X(Label5_14) X(Label5_12) X(Label1)         \
    X(Label3) X(Label6_1) X(Label6_12) X(Label6_14) X(Label6_13) X(LabelOptionCorr0) X(LabelOptionCorr1)       \
    X(Label6_6) X(Label6_4) X(Label6_11) X(Label6_5) X(Label6_10) X(Label6_7) X(Label6_9) X(Label6_0)           \
    X(LabelCheckMinPhase) X(LabelCheckLinearPhase) X(Label6_2) X(Label6_3) X(LabelCheckMinLatency)              \
    X(LabelCheckMinError) X(Label6_8) X(LabelOptionIIR) X(Label6_17) X(Label6_18) X(ImageBtn6) X(ImageBtn7)    \
    X(ImageBtn4) X(ImageBtn3) X(ImageBtn1) X(ImageBtn2) X(ImagePlotView0) X(ImagePlotView1) X(ImagePlotView2)  \
    X(ImageBtnIr0) X(ImageBtnIr1)

enum class CaptionTarget {
#define WIZ_ENUM(name) name,
    WIZ_CAPTION_TARGETS(WIZ_ENUM)
#undef WIZ_ENUM
    Count
};

namespace WindowTexts {

struct CaptionRow {
    CaptionTarget target;
    QString text;
    bool toolTip = false;     // the text is the control's tool tip, not its caption
};

// Every caption and tool tip, from the filled text tables, in table order.
std::vector<CaptionRow> ApplyList();
// Also stores the trace selector's long name of "IR-C Win".
void ApplyWindowTexts();
const char* Name(CaptionTarget target);

inline QString IrCutWindowName;     // empty until the window texts are applied

void Reset();

} // namespace WindowTexts
