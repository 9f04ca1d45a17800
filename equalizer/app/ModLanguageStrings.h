// The text tables of the auto-equalizer's windows, filled once from the language tables when
// the main window loads: page titles, button captions, labels, tool tips, grid column titles
// and the window's messages. Windows and pages read them when they show a text; a later
// change of the language flag does not refill them. Also the two small caption tables several
// controls share.
#pragma once

#include <QString>
#include <array>

namespace ModLanguageStrings {

// Tables whose entry i is the text of the key of their name and i ("StrIRToolTip_3").
inline std::array<QString, 9> StrInfoPage;
inline std::array<QString, 2> strCorrectionMode;
inline std::array<QString, 10> StrInfoPageLbl;
inline std::array<QString, 3> StrAsioFrame;
inline std::array<QString, 6> StrIRToolTip;
inline std::array<QString, 3> StrMsgIRASIO;
inline std::array<QString, 5> StrLabelIRWin;
inline std::array<QString, 10> strMisWin;

// Tables of other contents (see LoadWindowTexts for each entry's key).
inline std::array<QString, 10> StrIRTitleFrame;    // panel titles of the pages
inline std::array<QString, 3> StrIRBtn;
inline std::array<QString, 4> StrPageBtn;          // INFO, IR, AEQ, LISTEN
inline std::array<QString, 7> StrLabelInfosFix;
inline std::array<QString, 3> StrLabelDevInfo;
inline std::array<QString, 6> StrUcMenu;           // plot-type names
inline std::array<QString, 4> StrLabelTarget;
inline std::array<QString, 4> StrLabelMagnAEQ;
inline std::array<QString, 7> StrLabelFIRAEQ;
inline std::array<QString, 2> StrLabelIIRAEQ;
inline std::array<QString, 2> StrLabelPostEQ;
inline std::array<QString, 31> StrMsgBox;          // the window's messages, named by index
inline std::array<QString, 16> StrCaptionSave;
inline std::array<QString, 13> StrAeqSet;
inline std::array<QString, 11> strMicWin;

// Single texts, each the text of the key of its name (StrMainBtn_4 followed by " ...").
inline QString StrMainBtn_2, StrMainBtn_3, StrMainBtn_4, StrENABLE, StrSAVE, StrMainBtn_5, StrMainBtn_6,
    StrMainBtn_7, StrMainBtn_8, StrSTORE, StrEDIT, StrMainBtn_9, StrEnableDisable, StrMAGNuc, StrMagnlc,
    StrPHASE, StrPhaselc, StrRemoveuc, StrIRCutWin, StrEditlc, StrDeletelc, StrAreyuoSure,
    Strdoyouwanttocontinue, StrFrequencylc, StrFREQuc, StrGAIN, StrGainlc, StrSTART, StrSTARTlc, StrSTOPuc,
    StrSTOPlc, StrSlopelc, StrSmoothinglc, StrBandwidthlc, StrCorrectionlc, StrFilterlc, StrDEVICE,
    StrIRWINuc, StrSMOOTHuc, StrIMPORTIRuc, StrAddSession, StrNotAvailable, StrTargetLevel,
    StrNumberFilters, StrNamelc;

// Composed texts: the grid column tool tips and two literals that follow the language flag.
inline QString StrFrequencyHz, StrEqFrequencyHz, StrEqGainDb, StrStartFrequencyHz, StrStopFrequencyHz,
    StrSlopeDbOct, StrSmoothingOct, StrBandwidthOct, StrCorrectionPct, StrFilterFrequencyHz, StrFilterGainDb,
    StrAddButton, StrSettingsTip;

// Shared caption tables: the sound-card and measurement steps, and "OFF" / "ON".
inline std::array<QString, 4> MeasureStepTexts;
inline std::array<QString, 2> OnOffTexts;

// Fills every table above but the shared ones from the language tables.
void LoadWindowTexts();
// Fills the shared tables; runs after LoadWindowTexts, whose tables it copies from.
void FillSharedStrings();

// One of two texts by the language flag: the Chinese one for 1, the English one otherwise.
QString ByLanguage(const QString& chinese, const QString& english);

void Reset();

} // namespace ModLanguageStrings
