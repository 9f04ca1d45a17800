/*
 * Checks the equalizer's language texts from raw file bytes up to the captions of its window.
 * ParseLanguageText splits the bytes into an English and a Chinese table, LoadLanguageFile does so
 * for a file and keeps the result in the module, and LangText looks a key up under the current
 * LanguageFlag. LoadWindowTexts then builds the program's strings from those lookups, so the tests
 * set the flag and load a file before they call it. Some tests write a small file of their own
 * into the fixture's base folder, others read the shipped one.
 */
#include "support/TestPaths.h"
#include "EqorraFixture.h"

#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/WindowTexts.h"

namespace {

using LanguageTest = EqorraFixture;

QByteArray Utf8(const char* text)
{
    return QByteArray(text);
}

// Flag 1 reads the Chinese table and any other flag the English one. A missing key gives a null
// QString, which compares equal to "", just as an entry with an empty text does.
QString Lookup(const ModLanguage::LanguageTable& table, int flag, const char* key)
{
    return (flag == 1 ? table.chinese : table.english).value(QString::fromLatin1(key));
}

TEST_F(LanguageTest, LinesEndInCrLfLfOrCrAlike)
{
    const char* lines[] = {"[StringEN]", "  StrOFF = OFF  ", "StrON=ON", "[StringCN]", "StrOFF = 关", "StrON = 开"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        QByteArray text;
        for (const char* line : lines)
            text += Utf8(line) + end;
        // A fresh table for each line ending, so entries of an earlier pass cannot satisfy the
        // checks.
        ModLanguage::LanguageTable table;
        ASSERT_TRUE(ModLanguage::ParseLanguageText(text, table)) << int(end[0]);
        EXPECT_EQ(Lookup(table, 0, "StrOFF"), "OFF");
        EXPECT_EQ(Lookup(table, 0, "StrON"), "ON");
        EXPECT_EQ(Lookup(table, 1, "StrOFF"), QString::fromUtf8("关"));
    }
}

TEST_F(LanguageTest, TextsArePairedByKeyWhateverTheOrder)
{
    // The Chinese section stands first and the keys come in another order in each section. The
    // line without "=" is skipped and does not fail the parse, and a header with other words
    // around StringEN still opens the English section.
    const QByteArray text = Utf8("; texts\r\n[StringCN]\r\nStrA = 甲\r\nStrB = 乙\r\nStrA = 丙\r\nnot an entry\r\n"
                                 "[Other StringEN section]\r\nStrB = Bee = dropped\r\nStrA = A\r\nStrC =\r\n[Tail]\r\nStrD = D\r\n");
    ModLanguage::LanguageTable table;
    ASSERT_TRUE(ModLanguage::ParseLanguageText(text, table));
    EXPECT_EQ(Lookup(table, 0, "StrA"), "A");
    EXPECT_EQ(Lookup(table, 0, "StrB"), "Bee");         // the text stops at a second "="
    EXPECT_EQ(Lookup(table, 1, "StrA"), QString::fromUtf8("甲"));   // the first line of a key wins
    EXPECT_EQ(Lookup(table, 0, "StrC"), "");
    EXPECT_FALSE(table.english.contains("StrD"));       // a section ends at the next header
    // Keys are case-sensitive: StrA is there, stra is not.
    EXPECT_FALSE(table.english.contains("stra"));

    // Both languages need at least one entry: the first text has no Chinese section, the second an
    // English header with no "key = text" line under it.
    for (const char* broken : {"[StringEN]\nStrA = A\n", "[StringCN]\nStrA = A\n[StringEN]\nno entries\n"}) {
        QString why;
        EXPECT_FALSE(ModLanguage::ParseLanguageText(Utf8(broken), table, &why)) << broken;
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(LanguageTest, MissingFileGivesEmptyTextsAndTheFlagChoosesTheLanguage)
{
    // A missing file counts as success and leaves the lookups empty.
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(root.path() + "/none.ini"));
    EXPECT_EQ(ModLanguage::LangText("StrOFF"), "");
    EXPECT_EQ(ModLanguage::LangText(" "), " ");

    QFile file(root.path() + "/TavoLanguagesAeq.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Utf8("[StringEN]\nStrOFF = OFF\n[StringCN]\nStrOFF = 关\n"));
    // Closing flushes QFile's buffer, so the load below reads the whole text.
    file.close();
    ASSERT_TRUE(ModLanguage::LoadLanguageFile());
    // The file is loaded once and only the flag changes, so LangText must read the flag at each
    // call. Flag 2 falls back to English.
    for (int16_t flag : {0, 1, 2}) {
        ModLanguage::LanguageFlag = flag;
        EXPECT_EQ(ModLanguage::LangText("StrOFF"), flag == 1 ? QString::fromUtf8("关") : "OFF") << flag;
        EXPECT_EQ(ModLanguage::LangText("Stroff"), "");
    }
}

// The file installed with the programs holds every key in both languages, and every window
// text the program builds from it is there.
TEST_F(LanguageTest, ShippedFileServesEveryWindowTextInBothLanguages)
{
    const QString shipped = TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini");
    QString why;
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(shipped, &why)) << why.toStdString();
    const auto& table = ModLanguage::Table();
    // Comparing the key sets fails on a key missing from either language.
    EXPECT_EQ(QSet<QString>(table.english.keyBegin(), table.english.keyEnd()),
              QSet<QString>(table.chinese.keyBegin(), table.chinese.keyEnd()));
    for (int16_t flag : {0, 1}) {
        ModLanguage::LanguageFlag = flag;
        ModLanguageStrings::LoadWindowTexts();
        ModLanguageStrings::FillSharedStrings();
        for (const auto& row : WindowTexts::ApplyList())
            EXPECT_FALSE(row.text.trimmed().isEmpty()) << WindowTexts::Name(row.target) << " flag " << flag;
        for (const auto& row : ControlSetup::InitWizAeqOcx()) {
            if (row.kind == ControlSetup::Kind::Button || row.control == SetupControl::UCComboAsio0)
                EXPECT_FALSE(row.caption.isEmpty()) << ControlSetup::Name(row.control) << " flag " << flag;
        }
        for (const QString& text : ModLanguageStrings::StrMsgBox)
            EXPECT_FALSE(text.isEmpty()) << "flag " << flag;
        for (const QString& text : ModLanguageStrings::MeasureStepTexts)
            EXPECT_FALSE(text.isEmpty()) << "flag " << flag;
    }
    ModLanguage::LanguageFlag = 1;
    ModLanguageStrings::LoadWindowTexts();
    EXPECT_EQ(ModLanguageStrings::StrAddButton, QString::fromUtf8("添加"));
    EXPECT_EQ(ModLanguageStrings::StrUcMenu[2], ModLanguageStrings::StrPHASE);
    EXPECT_EQ(ModLanguageStrings::strMicWin[5], ModLanguageStrings::strMisWin[8]);
    // Index and key suffix differ here: element 3 takes the text of key 6.
    EXPECT_EQ(ModLanguageStrings::StrLabelInfosFix[3], ModLanguage::LangText("StrLabelInfosFix_6"));
}

// The correction modes' names in the shipped file: mode 0 corrects the room, mode 1 the
// loudspeaker alone (the mode whose page shows the loudspeaker's geometry).
TEST_F(LanguageTest, CorrectionModeNamesMatchTheirModes)
{
    QString why;
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"), &why))
        << why.toStdString();
    const struct {
        int16_t flag;
        QString room, loudspeaker;
    } languages[] = {{0, "ROOM", "LOUDSPEAKER"}, {1, QString::fromUtf8("房间"), QString::fromUtf8("扬声器")}};
    for (const auto& l : languages) {
        ModLanguage::LanguageFlag = l.flag;
        ModLanguageStrings::LoadWindowTexts();
        const auto& names = ModLanguageStrings::strCorrectionMode;
        EXPECT_TRUE(names[0].contains(l.room)) << names[0].toStdString();
        // A mode 1 name holding both words would pass the loudspeaker check, so the room word is
        // ruled out separately.
        EXPECT_FALSE(names[1].contains(l.room)) << names[1].toStdString();
        EXPECT_TRUE(names[1].contains(l.loudspeaker)) << names[1].toStdString();
    }
}

TEST_F(LanguageTest, ComposedTextsAndToolTipsFollowTheFlag)
{
    QFile file(root.path() + "/TavoLanguagesAeq.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Utf8("[StringEN]\nStrSTARTlc = Start\nStrFrequencylc = Frequency\nStrCorrectionlc = Correction\n"
                    "[StringCN]\nStrSTARTlc = 起始\nStrFrequencylc = 频率\n"));
    file.close();
    // The flag is not set in this test; it relies on the start value, which gives English.
    ASSERT_TRUE(ModLanguage::LoadLanguageFile());
    ModLanguageStrings::LoadWindowTexts();
    // Start and Frequency are joined without a blank, then the unit follows.
    EXPECT_EQ(ModLanguageStrings::StrStartFrequencyHz, "StartFrequency [Hz]");
    EXPECT_EQ(ModLanguageStrings::StrCorrectionPct, "Correction [%]");
    // The file has no word for this button, so only the fixed ending is left.
    EXPECT_EQ(ModLanguageStrings::StrMainBtn_4, " ...");
    EXPECT_EQ(ModLanguageStrings::StrAddButton, "ADD");
    const auto rows = WindowTexts::ApplyList();
    const auto tip = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.target == CaptionTarget::ImageBtn2; });
    ASSERT_NE(tip, rows.end());
    EXPECT_TRUE(tip->toolTip);
    EXPECT_EQ(tip->text, "Upload AEQ");
}

} // namespace
