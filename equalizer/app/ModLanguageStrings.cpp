/*
 * Copies language texts into fixed tables and single strings, so that controls can read them by
 * index or name without a lookup. LoadWindowTexts clears everything and then fills in an order
 * that matters, because later entries copy or extend earlier ones. FillSharedStrings then builds
 * its tables partly from those results. The language file and LanguageFlag must be in place before
 * either runs, as each lookup goes through ModLanguage::LangText at that moment.
 */
#include "equalizer/app/ModLanguageStrings.h"

#include "equalizer/app/ModLanguage.h"
#include "platform/ModuleState.h"

namespace ModLanguageStrings {

namespace {

// A key the language table lacks comes back as an empty text, so a misspelt key shows up as a
// blank caption and not as an error.
QString T(const QString& key)
{
    return ModLanguage::LangText(key);
}

// Entry i := text of prefix + (first + i).
template <size_t N>
void FillNumbered(std::array<QString, N>& table, const QString& prefix, int first = 0)
{
    // The array's size sets how many keys are asked for: a table of 3 with first 0 reads the
    // numbers 0, 1 and 2. Enlarging a table therefore needs matching keys in both language
    // sections.
    for (size_t i = 0; i < N; ++i)
        table[i] = T(prefix + QString::number(first + int(i)));
}

// Serves tables whose keys do not follow the index. The list may hold at most N keys, since the
// index is not checked; with fewer keys the remaining entries keep their old value.
template <size_t N>
void FillKeys(std::array<QString, N>& table, std::initializer_list<const char*> keys)
{
    size_t i = 0;
    for (const char* key : keys)
        table[i++] = T(QString::fromLatin1(key));
}

} // namespace

QString ByLanguage(const QString& chinese, const QString& english)
{
    return ModLanguage::LanguageFlag == 1 ? chinese : english;
}

void LoadWindowTexts()
{
    // This also empties MeasureStepTexts and OnOffTexts, so FillSharedStrings has to run again
    // after every call of this function.
    Reset();
    FillNumbered(StrInfoPage, QStringLiteral("StrInfoPage_"));
    FillNumbered(strCorrectionMode, QStringLiteral("strCorrectionMode_"));
    FillNumbered(StrInfoPageLbl, QStringLiteral("StrInfoPageLbl_"));
    for (int i = 0; i <= 5; ++i)
        StrIRTitleFrame[size_t(i)] = T(QStringLiteral("StrIRTitleFrame_%1").arg(i));
    // Entries 6 to 8 use keys of their own, which is why entry 9 goes back to the numbered key 6.
    StrIRTitleFrame[6] = T(QStringLiteral("StrSMOOTHING"));
    StrIRTitleFrame[7] = T(QStringLiteral("StrTARGET"));
    StrIRTitleFrame[8] = T(QStringLiteral("StrAEQ"));
    StrIRTitleFrame[9] = T(QStringLiteral("StrIRTitleFrame_6"));
    // Entry 2 is a copy of the panel title, so StrIRTitleFrame has to be filled before this line;
    // the page buttons below depend on its entry 8 in the same way.
    StrIRBtn = {T(QStringLiteral("StrIRBtn_0")), T(QStringLiteral("StrIRBtn_1")), StrIRTitleFrame[1]};
    FillNumbered(StrAsioFrame, QStringLiteral("StrAsioFrame_"));
    FillNumbered(StrIRToolTip, QStringLiteral("StrIRToolTip_"));
    FillNumbered(StrMsgIRASIO, QStringLiteral("StrMsgIRASIO_"));
    StrPageBtn = {T(QStringLiteral("StrMainBtn_0")), QStringLiteral("IR"), StrIRTitleFrame[8], T(QStringLiteral("StrMainBtn_1"))};

    StrMainBtn_2 = T(QStringLiteral("StrMainBtn_2"));
    StrMainBtn_3 = T(QStringLiteral("StrMainBtn_3"));
    // The dots are added here and stay even when the looked-up text is empty.
    StrMainBtn_4 = T(QStringLiteral("StrMainBtn_4")) + QStringLiteral(" ...");
    StrENABLE = T(QStringLiteral("StrENABLE"));
    StrSAVE = T(QStringLiteral("StrSAVE"));
    StrMainBtn_5 = T(QStringLiteral("StrMainBtn_5"));
    StrMainBtn_6 = T(QStringLiteral("StrMainBtn_6"));
    StrMainBtn_7 = T(QStringLiteral("StrMainBtn_7"));
    StrMainBtn_8 = T(QStringLiteral("StrMainBtn_8"));
    StrSTORE = T(QStringLiteral("StrSTORE"));
    StrEDIT = T(QStringLiteral("StrEDIT"));
    StrMainBtn_9 = T(QStringLiteral("StrMainBtn_9"));

    // Key 6 sits at index 3, which moves keys 3 to 5 up to indexes 4 to 6. Reordering the list
    // would put labels on the wrong rows.
    FillKeys(StrLabelInfosFix, {"StrLabelInfosFix_0", "StrLabelInfosFix_1", "StrLabelInfosFix_2", "StrLabelInfosFix_6",
                                "StrLabelInfosFix_3", "StrLabelInfosFix_4", "StrLabelInfosFix_5"});
    StrEnableDisable = T(QStringLiteral("StrEnableDisable"));
    StrLabelDevInfo = {T(QStringLiteral("StrLabelDevInfo_0")), QStringLiteral("IIR"), QStringLiteral("FIR")};
    FillNumbered(StrLabelIRWin, QStringLiteral("StrLabelIRWin_"));
    StrMAGNuc = T(QStringLiteral("StrMAGNuc"));
    StrMagnlc = T(QStringLiteral("StrMagnlc"));
    StrPHASE = T(QStringLiteral("StrPHASE"));
    StrPhaselc = T(QStringLiteral("StrPhaselc"));
    // StrPHASE must already be loaded, as entry 2 copies it.
    StrUcMenu = {T(QStringLiteral("StrUcMenu_0")), T(QStringLiteral("StrMAGNITUDE")), StrPHASE,
                 T(QStringLiteral("StrUcMenu_3")), T(QStringLiteral("StrUcMenu_4")), T(QStringLiteral("StrUcMenu_5"))};
    StrLabelTarget = {T(QStringLiteral("StrLevellc")) + QStringLiteral(" [dB]"), T(QStringLiteral("StrLabelTarget_0")),
                      T(QStringLiteral("StrPRESET")), QStringLiteral("PEQ")};
    FillKeys(StrLabelMagnAEQ, {"StrMaxBoostlc", "StrLabelMagnAEQ_0", "StrLabelMagnAEQ_1", "StrLabelMagnAEQ_2"});
    FillKeys(StrLabelFIRAEQ, {"StrTapslc", "StrLabelFIRAEQ_0", "StrLabelFIRAEQ_1", "StrLatencylc", "StrLabelFIRAEQ_2",
                              "StrLabelFIRAEQ_3", "StrLabelFIRAEQ_4"});
    // The two IIR labels continue the numbering of the FIR keys: FIR_5 and FIR_6 belong to this
    // table and not to the one above.
    FillKeys(StrLabelIIRAEQ, {"StrLabelFIRAEQ_5", "StrLabelFIRAEQ_6"});
    // Copies the preset and PEQ entries, so it has to follow StrLabelTarget.
    StrLabelPostEQ = {StrLabelTarget[2], StrLabelTarget[3]};

    StrRemoveuc = T(QStringLiteral("StrRemoveuc"));
    StrIRCutWin = T(QStringLiteral("StrIRCutWin"));
    StrEditlc = T(QStringLiteral("StrEditlc"));
    StrDeletelc = T(QStringLiteral("StrDeletelc"));
    StrAreyuoSure = T(QStringLiteral("StrAreyuoSure"));
    Strdoyouwanttocontinue = T(QStringLiteral("Strdoyouwanttocontinue"));
    // Message indexes and key numbers drift apart because two entries have named keys. Index 1 is
    // the first, so indexes 2 to 19 read keys 1 to 18; index 20 is the second, so indexes 21 to 30
    // read keys 19 to 28. Message 25, for example, is key StrMsgBox_23.
    StrMsgBox[0] = T(QStringLiteral("StrMsgBox_0"));
    StrMsgBox[1] = T(QStringLiteral("StrCantstorefLC"));
    for (int k = 2; k <= 19; ++k)
        StrMsgBox[size_t(k)] = T(QStringLiteral("StrMsgBox_%1").arg(k - 1));
    StrMsgBox[20] = T(QStringLiteral("StrWrongFileFormat"));
    for (int k = 21; k <= 30; ++k)
        StrMsgBox[size_t(k)] = T(QStringLiteral("StrMsgBox_%1").arg(k - 2));

    StrFrequencylc = T(QStringLiteral("StrFrequencylc"));
    // The composed texts below build on this one, so the order of these lines matters. A frequency
    // text "Frequency" gives "Frequency [Hz]" here and "EQ Frequency [Hz]" next.
    StrFrequencyHz = StrFrequencylc + QStringLiteral(" [Hz]");
    StrEqFrequencyHz = QStringLiteral("EQ ") + StrFrequencyHz;
    StrGainlc = T(QStringLiteral("StrGainlc"));
    StrEqGainDb = QStringLiteral("EQ ") + StrGainlc + QStringLiteral(" [dB]");
    StrSTARTlc = T(QStringLiteral("StrSTARTlc"));
    StrStartFrequencyHz = StrSTARTlc + StrFrequencyHz;
    StrSTOPlc = T(QStringLiteral("StrSTOPlc"));
    StrStopFrequencyHz = StrSTOPlc + StrFrequencyHz;
    StrSlopelc = T(QStringLiteral("StrSlopelc"));
    StrSlopeDbOct = StrSlopelc + QStringLiteral(" [dB/Oct]");
    StrSmoothinglc = T(QStringLiteral("StrSmoothinglc"));
    StrSmoothingOct = StrSmoothinglc + QStringLiteral(" [Oct]");
    StrBandwidthlc = T(QStringLiteral("StrBandwidthlc"));
    StrBandwidthOct = StrBandwidthlc + QStringLiteral(" [Oct]");
    StrCorrectionlc = T(QStringLiteral("StrCorrectionlc"));
    StrCorrectionPct = StrCorrectionlc + QStringLiteral(" [%]");
    StrFilterlc = T(QStringLiteral("StrFilterlc"));
    // Needs both StrFilterlc and StrFrequencyHz filled; the unit arrives with the latter.
    StrFilterFrequencyHz = StrFilterlc + QStringLiteral(" ") + StrFrequencyHz;
    StrFilterGainDb = StrFilterlc + QStringLiteral(" ") + StrGainlc + QStringLiteral(" [dB]");
    StrFREQuc = T(QStringLiteral("StrFREQuc"));
    StrGAIN = T(QStringLiteral("StrGAIN"));
    StrSTART = T(QStringLiteral("StrSTART"));
    StrSTOPuc = T(QStringLiteral("StrSTOPuc"));
    StrDEVICE = T(QStringLiteral("StrDEVICE"));
    StrIRWINuc = T(QStringLiteral("StrIRWINuc"));
    StrSMOOTHuc = T(QStringLiteral("StrSMOOTHuc"));
    StrIMPORTIRuc = T(QStringLiteral("StrIMPORTIRuc"));
    StrAddSession = T(QStringLiteral("StrAddSession"));
    StrNotAvailable = T(QStringLiteral("StrNotAvailable"));
    StrTargetLevel = T(QStringLiteral("StrTargetLevel"));
    StrNumberFilters = T(QStringLiteral("StrNumberFilters"));

    for (int i = 0; i <= 4; ++i)
        StrCaptionSave[size_t(i)] = T(QStringLiteral("StrCaptionSave_%1").arg(i));
    // Entries 5 to 7 reuse texts loaded above. Entry 7 takes message 30, so the message table has
    // to be complete by now.
    StrCaptionSave[5] = StrMainBtn_8;
    StrCaptionSave[6] = StrSAVE;
    StrCaptionSave[7] = StrMsgBox[30];
    // Position i in this list fills entry 8 + i, and the key numbers are not in sequence: entry 11
    // reads key 11, while entry 13 reads key 8.
    const char* saveKeys[] = {"StrCaptionSave_5", "StrCaptionSave_6", "StrCaptionSave_7", "StrCaptionSave_11",
                              "StrCaptionSave_12", "StrCaptionSave_8", "StrCaptionSave_9", "StrCaptionSave_10"};
    for (int i = 0; i < 8; ++i)
        StrCaptionSave[size_t(8 + i)] = T(QString::fromLatin1(saveKeys[i]));
    StrNamelc = T(QStringLiteral("StrNamelc"));
    // Shared keys fill index 1 and indexes 5 to 8, so the numbered keys 4 to 7 land at indexes 9
    // to 12.
    FillKeys(StrAeqSet, {"StrAeqSet_0", "StrPLOT", "StrAeqSet_1", "StrAeqSet_2", "StrAeqSet_3", "StrCLOSE", "StrRESET",
                         "StrAPPLY", "StrCANCEL", "StrAeqSet_4", "StrAeqSet_5", "StrAeqSet_6", "StrAeqSet_7"});
    FillNumbered(strMisWin, QStringLiteral("strMisWin_"));
    // Entries 2, 4, 5 and 6 repeat texts of strMisWin, which the line above has just filled.
    strMicWin = {T(QStringLiteral("strMicWin_0")), T(QStringLiteral("strMicWin_1")), strMisWin[2],
                 T(QStringLiteral("strMicWin_2")), strMisWin[7], strMisWin[8], strMisWin[9],
                 T(QStringLiteral("strMicWin_3")), T(QStringLiteral("strMicWin_4")), T(QStringLiteral("strMicWin_5")),
                 T(QStringLiteral("strMicWin_6"))};
    // These two captions are held in the code, so they appear even when the language file is
    // missing.
    StrAddButton = ByLanguage(QStringLiteral("添加"), QStringLiteral("ADD"));
    StrSettingsTip = ByLanguage(QStringLiteral("设置"), QStringLiteral("Settings"));
}

void FillSharedStrings()
{
    // Entries 0 and 2 copy window tables and would be empty if LoadWindowTexts had not run;
    // entries 1 and 3 are looked up directly.
    MeasureStepTexts = {StrIRBtn[2], T(QStringLiteral("StrIRBtn_1")), StrPageBtn[3], T(QStringLiteral("StrMainBtn_5"))};
    // Index 0 is off and 1 is on, so a 0 or 1 state can serve as the index.
    OnOffTexts = {T(QStringLiteral("StrOFF")), T(QStringLiteral("StrON"))};
}

void Reset()
{
    // The arrays differ in size and so in type, which the generic lambda accepts. The lists here
    // are kept by hand: a table or string added to the header must be added here too, or its old
    // text outlives a reset.
    const auto clear = [](auto& table) { table.fill(QString()); };
    clear(StrInfoPage); clear(strCorrectionMode); clear(StrInfoPageLbl); clear(StrAsioFrame); clear(StrIRToolTip);
    clear(StrMsgIRASIO); clear(StrLabelIRWin); clear(strMisWin); clear(StrIRTitleFrame); clear(StrIRBtn);
    clear(StrPageBtn); clear(StrLabelInfosFix); clear(StrLabelDevInfo); clear(StrUcMenu); clear(StrLabelTarget);
    clear(StrLabelMagnAEQ); clear(StrLabelFIRAEQ); clear(StrLabelIIRAEQ); clear(StrLabelPostEQ); clear(StrMsgBox);
    clear(StrCaptionSave); clear(StrAeqSet); clear(strMicWin); clear(MeasureStepTexts); clear(OnOffTexts);
    for (QString* s : {&StrMainBtn_2, &StrMainBtn_3, &StrMainBtn_4, &StrENABLE, &StrSAVE, &StrMainBtn_5,
                       &StrMainBtn_6, &StrMainBtn_7, &StrMainBtn_8, &StrSTORE, &StrEDIT, &StrMainBtn_9,
                       &StrEnableDisable, &StrMAGNuc, &StrMagnlc, &StrPHASE, &StrPhaselc, &StrRemoveuc, &StrIRCutWin,
                       &StrEditlc, &StrDeletelc, &StrAreyuoSure, &Strdoyouwanttocontinue, &StrFrequencylc, &StrFREQuc,
                       &StrGAIN, &StrGainlc, &StrSTART, &StrSTARTlc, &StrSTOPuc, &StrSTOPlc, &StrSlopelc,
                       &StrSmoothinglc, &StrBandwidthlc, &StrCorrectionlc, &StrFilterlc, &StrDEVICE, &StrIRWINuc,
                       &StrSMOOTHuc, &StrIMPORTIRuc, &StrAddSession, &StrNotAvailable, &StrTargetLevel,
                       &StrNumberFilters, &StrNamelc, &StrFrequencyHz, &StrEqFrequencyHz, &StrEqGainDb,
                       &StrStartFrequencyHz, &StrStopFrequencyHz, &StrSlopeDbOct, &StrSmoothingOct, &StrBandwidthOct,
                       &StrCorrectionPct, &StrFilterFrequencyHz, &StrFilterGainDb, &StrAddButton, &StrSettingsTip})
        s->clear();
}

} // namespace ModLanguageStrings

QTA_MODULE_RESET(ModLanguageStrings);
