/*
 * Builds the table of start-up settings for the window's own controls and gives each control a
 * printable name. Three small helpers fill a Row for a button, a combo or an up/down field, so
 * that the table states only what differs between controls. The window walks the rows and hands
 * each one to the widget stored under the same SetupControl value. The table is built anew on each
 * call from the language strings as they stand then, so the texts have to be loaded before the
 * call whose captions are shown.
 */
#include "equalizer/app/ControlSetup.h"

#include "equalizer/app/ModLanguageStrings.h"

namespace ControlSetup {

namespace {

namespace S = ModLanguageStrings;
using C = SetupControl;

// The red, green and blue bytes are equal in each of these greys, so the 0xBBGGRR order makes no
// difference here.
constexpr uint32_t Dark = 0x181818, Panel = 0x202020, Black = 0x000000, Grey = 0xC0C0C0;

// Height comes before width here, as in Combo, while UpDown takes the width first. The values go
// into Row by position, so a new field in the middle of Row would shift them.
Row Button(C c, const QString& caption, int font, const QString& tip, int status, uint32_t back, int h, int w,
           bool enabled = true)
{
    Row r{c, Kind::Button, caption, font, tip, status, back, Black, enabled, h, w};
    return r;
}

// Serves both ComboLabel and Combo. A center of -1 tells the window to leave the alignment alone;
// 0 or more is passed on to the combo's Center.
Row Combo(C c, Kind kind, const QString& caption, int font, const QString& tip, uint32_t back, bool enabled, int h,
          int w, int center = -1)
{
    Row r{c, kind, caption, font, tip, 0, back, Grey, enabled, h, w};
    r.center = center;
    return r;
}

// Width comes before height: 285, 255 in the table means 285 twips wide and 255 high. Caption and
// tool tip stay empty, and the range is set after the common fields.
Row UpDown(C c, int minimum, int maximum, int value, int w, int h)
{
    Row r{c, Kind::UpDown, QString(), 10, QString(), 0, Dark, Grey, true, h, w};
    r.minimum = minimum;
    r.maximum = maximum;
    r.value = value;
    return r;
}

} // namespace

// Strings are copied into the rows, so a row keeps its text when the language strings change
// later. The first page button is the one that starts with status 1, the active look, and
// UCBtnAsio3 is the one button that starts disabled. The filter count runs from 1 to 50 and starts
// at 1, while the other up/down fields start at 0.
std::vector<Row> InitWizAeqOcx()
{
    const QString none;
    std::vector<Row> rows = {
        Button(C::UCBtnSelPage0, S::StrPageBtn[0], 10, none, 1, Dark, 465, 1185),
        Button(C::UCBtnSelPage1, QStringLiteral("IR"), 10, none, 0, Dark, 465, 1185),
        Button(C::UCBtnSelPage2, S::StrIRTitleFrame[8], 10, none, 0, Dark, 465, 1185),
        Button(C::UCBtnSelPage3, S::StrPageBtn[3], 10, none, 0, Dark, 465, 1185),
        Combo(C::UCComboLabelSession, Kind::ComboLabel, S::StrMainBtn_3, 10, none, Dark, true, 315, 2220),
        Combo(C::UCComboAEQMode, Kind::Combo, S::strCorrectionMode[0], 11, none, Black, true, 435, 3735, 0),
        UpDown(C::UCUpDownBoost, 0, 30, 0, 285, 255),
        UpDown(C::UCUpDownTargetLevel, 0, 200, 0, 285, 255),
        UpDown(C::UCUpDownnFilterIIR, 1, 50, 1, 285, 255),
        UpDown(C::UCUpDownTaper, 0, 20, 0, 285, 255),
        Combo(C::UCComboAsio0, Kind::Combo, S::StrMainBtn_4, 10, S::StrIRToolTip[1], Dark, true, 345, 3285, 1),
        Combo(C::UCComboAsio1, Kind::Combo, none, 10, S::StrIRToolTip[2], Dark, false, 345, 3285, 1),
        Combo(C::UCComboAsio2, Kind::Combo, none, 10, S::StrIRToolTip[3], Dark, false, 345, 3285, 1),
        Button(C::UCBtnAsio0, S::StrIRBtn[2], 10, S::StrIRToolTip[5], 0, Dark, 315, 1455),
        Button(C::UCBtnAsio1, S::StrIRBtn[1], 10, S::StrIRToolTip[4], 0, Dark, 315, 1455),
        Button(C::UCBtnCtrlPnl0, S::StrIRBtn[0], 10, S::StrIRToolTip[0], 0, Dark, 285, 945),
        Button(C::UCLabelAutotIrCutWin, S::StrENABLE, 8, none, 0, Dark, 285, 1095),
        Button(C::UCLabelSaveTarget, S::StrSAVE, 8, none, 0, Panel, 285, 1095),
        Button(C::UCLabelSavePost, S::StrSAVE, 8, none, 0, Panel, 285, 1095),
        Button(C::UCLabelShow0, S::StrMainBtn_5, 8, none, 0, Panel, 285, 1095),
        Button(C::UCLabelShow1, S::StrMainBtn_5, 8, none, 0, Panel, 285, 1095),
        Button(C::UCLabelAutoFreq0, S::StrENABLE, 8, none, 0, Panel, 285, 1095),
        Button(C::UCLabelAutoFreq1, S::StrENABLE, 8, none, 0, Panel, 285, 1095),
        Combo(C::UCLabelFileListPPeq, Kind::Combo, none, 10, none, Panel, true, 315, 3210),
        Combo(C::UCLabelFileList, Kind::Combo, none, 10, none, Panel, true, 315, 3210),
        // placeholders until the channel's capabilities replace them
        Combo(C::UCComboLabelChannel, Kind::ComboLabel, QStringLiteral("IN.A"), 10, none, Panel, false, 315, 1920),
        Combo(C::UCComboLabelIIRMax, Kind::ComboLabel, QStringLiteral("30 PEQ"), 10, none, Panel, false, 315, 1920),
        Combo(C::UCComboLabelFIRMax, Kind::ComboLabel, QStringLiteral("512 Taps"), 10, none, Panel, false, 315, 1920),
        Combo(C::UCComboAsio3, Kind::Combo, S::StrMainBtn_4, 10, S::StrIRToolTip[1], Dark, true, 345, 3285, 1),
        Combo(C::UCComboAsio4, Kind::Combo, none, 10, S::StrIRToolTip[2], Dark, false, 345, 3285, 1),
        Combo(C::UCComboAsio5, Kind::Combo, none, 10, S::StrIRToolTip[3], Dark, false, 345, 3285, 1),
        Button(C::UCBtnAsio2, S::StrPageBtn[3], 10, S::StrPageBtn[3], 0, Dark, 315, 1065),
        Button(C::UCBtnAsio3, S::StrMainBtn_5, 10, S::StrMainBtn_6, 0, Dark, 315, 1065, false),
        Button(C::UCBtnCtrlPnl1, S::StrIRBtn[0], 10, S::StrIRToolTip[0], 0, Dark, 285, 945),
        Combo(C::UCComboSession, Kind::Combo, S::StrMainBtn_3, 10, none, Dark, true, 345, 2265, 1),
        Button(C::UCBtnSession0, S::StrMainBtn_7, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnSession1, S::StrMainBtn_8, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnSession2, S::StrMainBtn_7, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnSession3, S::StrMainBtn_8, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnSession4, S::StrSTORE, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnSession5, S::StrEDIT, 10, none, 0, Dark, 315, 1065),
        Button(C::UCBtnByp0, QStringLiteral("IIR"), 10, S::StrEnableDisable + QStringLiteral(" IIR"), 0, Dark, 315, 1065),
        Button(C::UCBtnByp1, QStringLiteral("FIR"), 10, S::StrEnableDisable + QStringLiteral(" FIR"), 0, Dark, 315, 1065),
    };
    return rows;
}

const char* Name(SetupControl control)
{
    // The names come from the same macro list as the enum, so index and name stay in step when a
    // control is added to that list.
    static const char* const names[] = {
#define WIZ_NAME(name) #name,
        WIZ_SETUP_CONTROLS(WIZ_NAME)
#undef WIZ_NAME
    };
    // Count is the number of controls and not a control itself, so it gets an empty name; without
    // this test the index would lie one past the array's end.
    return control == SetupControl::Count ? "" : names[int(control)];
}

} // namespace ControlSetup
