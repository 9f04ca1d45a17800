/*
 * Builds the list that pairs each caption target with its text, and holds the one string the trace
 * selector needs. ApplyList copies the texts out of ModLanguageStrings at the moment of the call,
 * so those tables must be filled first and a list built earlier does not follow a later language
 * change. The list only describes the texts: the window walks it and sets its own controls.
 * ApplyWindowTexts fills the shared IrCutWindowName, which Reset empties again.
 */
#include "equalizer/app/WindowTexts.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "platform/ModuleState.h"

namespace WindowTexts {

using T = CaptionTarget;
namespace S = ModLanguageStrings;

// Rows come out in the order of WIZ_CAPTION_TARGETS. One text may serve several controls, as
// StrAsioFrame[0] does for Label5_7 and Label5_13, so a row is identified by its target and not by
// its text.
std::vector<CaptionRow> ApplyList()
{
    std::vector<CaptionRow> rows = {
        {T::LabelTitle, S::StrInfoPage[0]},
        {T::LabelPage0_0, S::StrInfoPage[1]},
        {T::LabelPage0_1, S::StrInfoPage[2]},
        {T::LabelGeo0, S::StrInfoPage[3]},
        {T::LabelGeo1, S::StrInfoPage[4]},
        {T::LabelGeo2, S::StrInfoPage[5]},
        {T::Label2_2, S::StrInfoPage[6]},
        {T::Label2_1, S::StrInfoPage[7]},
        {T::Label2_3, S::StrInfoPage[8]},
    };
    // Relies on Label9_0 to Label9_9 standing next to each other in WIZ_CAPTION_TARGETS: i = 3
    // gives Label9_3 and StrInfoPageLbl[3]. A name inserted between them would put texts on the
    // wrong controls without a compile error.
    for (int i = 0; i < 10; ++i)
        rows.push_back({CaptionTarget(int(T::Label9_0) + i), S::StrInfoPageLbl[size_t(i)]});
    // Units such as [dB] and [Hz] are appended here and stay the same in both languages. Rows
    // ending in true are tool tips; leaving the flag out makes the text a caption.
    const std::vector<CaptionRow> more = {
        {T::Label4, S::StrMainBtn_2},
        {T::Label5_7, S::StrAsioFrame[0]},
        {T::Label5_10, S::StrAsioFrame[1]},
        {T::Label5_5, S::StrAsioFrame[2]},
        {T::Label5_13, S::StrAsioFrame[0]},
        {T::Label5_18, S::StrAsioFrame[1]},
        {T::Label5_11, S::StrAsioFrame[2]},
        {T::Label5_8, S::StrMainBtn_2},
        {T::Label8_3, S::StrMainBtn_9},
        {T::LabelErr, S::StrMsgBox[2]},
        {T::LabelInfosFix0, S::StrLabelInfosFix[0]},
        {T::LabelInfosFix1, S::StrLabelInfosFix[1]},
        {T::LabelInfosFix2, S::StrLabelInfosFix[2]},
        {T::LabelInfosFix3, S::StrLabelInfosFix[3]},
        {T::LabelInfosFix4, S::StrLabelInfosFix[4]},
        {T::LabelInfosFix5, S::StrLabelInfosFix[5]},
        {T::LabelInfosFix6, S::StrLabelInfosFix[6]},
        {T::Label5_6, S::StrLabelDevInfo[0]},
        {T::Label5_4, S::StrLabelDevInfo[1]},
        {T::Label5_9, S::StrLabelDevInfo[2]},
        {T::Label5_17, S::StrLabelIRWin[0]},
        {T::Label5_16, S::StrLabelIRWin[1]},
        {T::Label5_15, S::StrLabelIRWin[2]},
        {T::Label5_14, S::StrLabelIRWin[3]},
        {T::Label5_12, S::StrLabelIRWin[4]},
        {T::Label1, S::StrMAGNuc},
        {T::Label3, S::StrPHASE},
        {T::Label6_1, S::StrLabelTarget[0]},
        {T::Label6_12, S::StrLabelTarget[1]},
        {T::Label6_14, S::StrLabelTarget[2]},
        {T::Label6_13, S::StrLabelTarget[3]},
        {T::LabelOptionCorr0, S::StrMAGNuc},
        {T::LabelOptionCorr1, S::StrPHASE},
        {T::Label6_6, S::StrLabelMagnAEQ[0] + QStringLiteral(" [dB]")},
        {T::Label6_4, S::StrLabelMagnAEQ[1] + QStringLiteral(" [Hz]")},
        {T::Label6_11, S::StrLabelMagnAEQ[1] + QStringLiteral(" [Hz]")},
        {T::Label6_5, S::StrLabelMagnAEQ[2] + QStringLiteral(" [Hz]")},
        {T::Label6_10, S::StrLabelMagnAEQ[2] + QStringLiteral(" [Hz]")},
        {T::Label6_7, S::StrLabelMagnAEQ[3]},
        {T::Label6_9, S::StrLabelMagnAEQ[3]},
        {T::Label6_0, S::StrLabelFIRAEQ[0]},
        {T::LabelCheckMinPhase, S::StrLabelFIRAEQ[1]},
        {T::LabelCheckLinearPhase, S::StrLabelFIRAEQ[2]},
        {T::Label6_2, S::StrLabelFIRAEQ[3] + QStringLiteral(" [ms]")},
        {T::Label6_3, S::StrLabelFIRAEQ[4]},
        {T::LabelCheckMinLatency, S::StrLabelFIRAEQ[5]},
        {T::LabelCheckMinError, S::StrLabelFIRAEQ[6]},
        {T::Label6_8, S::StrLabelIIRAEQ[0]},
        {T::LabelOptionIIR, S::StrLabelIIRAEQ[1]},
        {T::Label6_17, S::StrLabelPostEQ[0]},
        {T::Label6_18, S::StrLabelPostEQ[1]},
        {T::ImageBtn6, S::ByLanguage(QStringLiteral("保存 AEQ 工程"), QStringLiteral("Save AEQ Project")), true},
        {T::ImageBtn7, S::StrMsgBox[8], true},
        {T::ImageBtn4, S::StrSettingsTip, true},
        {T::ImageBtn3, S::StrCaptionSave[14], true},
        {T::ImageBtn1, S::ByLanguage(QStringLiteral("在会话中保存 AEQ"), QStringLiteral("Save AEQ in session")), true},
        {T::ImageBtn2, S::ByLanguage(QStringLiteral("上传 AEQ"), QStringLiteral("Upload AEQ")), true},
        {T::ImagePlotView0, S::ByLanguage(QStringLiteral("看法 1 绘图"), QStringLiteral("View 1 Plot")), true},
        {T::ImagePlotView1, S::ByLanguage(QStringLiteral("看法 2 绘图"), QStringLiteral("View 2 Plot")), true},
        {T::ImagePlotView2, S::ByLanguage(QStringLiteral("看法 3 绘图"), QStringLiteral("View 3 Plot")), true},
        {T::ImageBtnIr0, S::ByLanguage(QStringLiteral("导入 IR"), QStringLiteral("Import IR")), true},
        {T::ImageBtnIr1, S::ByLanguage(QStringLiteral("导出 IR"), QStringLiteral("Export IR")), true},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Sets no control: it stores only the trace selector's name, as a copy, so it has to run again
// after the language tables are refilled. The other texts come from ApplyList.
void ApplyWindowTexts()
{
    IrCutWindowName = S::StrIRCutWin;
}

void Reset()
{
    IrCutWindowName.clear();
}

// The names expand from the same macro as the enum, so value and index agree: LabelPage0_0 is 1
// and names[1] is its own name. Count lies one past the last entry and therefore gets an empty
// string instead of a lookup.
const char* Name(CaptionTarget target)
{
    static const char* const names[] = {
#define WIZ_NAME(name) #name,
        WIZ_CAPTION_TARGETS(WIZ_NAME)
#undef WIZ_NAME
    };
    return target == CaptionTarget::Count ? "" : names[int(target)];
}

} // namespace WindowTexts

QTA_MODULE_RESET(WindowTexts);
