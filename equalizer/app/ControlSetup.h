// The set-up the main window's own controls get once at start-up, before the first page
// opens: captions, font sizes, tool tips, first status, colours, enabled state and size of
// the push buttons and combos, and range and start value of the four up/down fields. The
// window gives each row to its control; positions come from the window's layout.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#define WIZ_SETUP_CONTROLS(X)                                                                                  \
    X(UCBtnSelPage0) X(UCBtnSelPage1) X(UCBtnSelPage2) X(UCBtnSelPage3) X(UCComboLabelSession) X(UCComboAEQMode) \
    X(UCUpDownBoost) X(UCUpDownTargetLevel) X(UCUpDownnFilterIIR) X(UCUpDownTaper) X(UCComboAsio0)             \
    X(UCComboAsio1) X(UCComboAsio2) X(UCBtnAsio0) X(UCBtnAsio1) X(UCBtnCtrlPnl0) X(UCLabelAutotIrCutWin)       \
    X(UCLabelSaveTarget) X(UCLabelSavePost) X(UCLabelShow0) X(UCLabelShow1) X(UCLabelAutoFreq0)                 \
    X(UCLabelAutoFreq1) X(UCLabelFileListPPeq) X(UCLabelFileList) X(UCComboLabelChannel) X(UCComboLabelIIRMax)  \
    X(UCComboLabelFIRMax) X(UCComboAsio3) X(UCComboAsio4) X(UCComboAsio5) X(UCBtnAsio2) X(UCBtnAsio3)           \
    X(UCBtnCtrlPnl1) X(UCComboSession) X(UCBtnSession0) X(UCBtnSession1) X(UCBtnSession2) X(UCBtnSession3)      \
    X(UCBtnSession4) X(UCBtnSession5) X(UCBtnByp0) X(UCBtnByp1)

enum class SetupControl {
#define WIZ_ENUM(name) name,
    WIZ_SETUP_CONTROLS(WIZ_ENUM)
#undef WIZ_ENUM
    Count
};

namespace ControlSetup {

enum class Kind { Button, ComboLabel, Combo, UpDown };

struct Row {
    SetupControl control;
    Kind kind;
    QString caption;
    int fontSize = 10;
    QString toolTip;
    int status = 0;               // push buttons: 1 the active look
    uint32_t back = 0x181818;     // 0xBBGGRR
    uint32_t text = 0;
    bool enabled = true;
    int height = 0;               // twips
    int width = 0;
    int center = -1;              // combos: the Center value given, -1 none
    int minimum = 0, maximum = 0, value = 0;   // up/down fields
};

// Every control's set-up, in the order the window applies them.
std::vector<Row> InitWizAeqOcx();
const char* Name(SetupControl control);

} // namespace ControlSetup
