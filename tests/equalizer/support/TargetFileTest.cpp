// Target and post-EQ target files: the reader's rules as a table, what an accepted file puts
// into the tables and point objects, what a rejected one leaves, the writers read back, and
// names that would leave their folder.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/NumberText.h"

namespace {

namespace IT = ModAEQImportTarget;
namespace TG = ModAEQTabGrid;

class TargetFileTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        QDir(root.path()).mkpath("AEQ/Target");
        QDir(root.path()).mkpath("AEQ/Post Target");
        TG::DimensionTables();
    }
    void Write(const QString& folder, const QString& name, const QByteArray& text)
    {
        QFile file(root.path() + "/AEQ/" + folder + "/" + name + ".txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    bool Import(const QByteArray& text)
    {
        Write("Target", "t", text);
        return IT::ImportTargetFile("t");
    }
};

TEST_F(TargetFileTest, ReaderRules)
{
    struct Case {
        const char* text;
        bool accepted;
    } const cases[] = {
        {"", true},                                        // empty: no segment, no point
        {"\r\nTC\r\n", false},                             // first line empty
        {"TC\t\r\n", false},                               // TAB is not trimmed
        {"  tc  \r\n-1 0 0\r\n", true},                    // spaces trimmed, upper-cased
        {"EQ\r\n1000 0.7 -3\r\n", true},                   // only points
        {"TC\r\n0\r\n20 20 1\r\n", true},                  // start equal to stop
        {"TC\r\n-1 0 0\r\n", true},
        {"TC\r\n20 24001 1\r\n", false},                   // stop above 24000
        {"TC\r\n200 100 1\r\n", false},                    // stop below start
        {"TC\r\neq\r\n", false},                           // lower-case eq is a data line
        {"TC\r\n20 200 1\r\n\r\neq\r\n30 40 1\r\nEQ\r\n1000 1 2\r\n", true},   // skipped until EQ
        {"EQ\r\n1000 0.7\r\n", false},                     // token 3 empty
        {"EQ\r\n1000 0.7 -3 5\r\n", false},                // "-35" is out of range
        {"EQ\r\n1000  0.7 -3\r\n", false},                 // two spaces: an empty token
        {"EQ\r\n19 1 0\r\n", false},                       // frequency below 20
        {"EQ\r\n1000 25 0\r\n", false},                    // Q above 20
        {"EQ\r\n1000 1 1e1\r\n", true},                    // an exponent is a number
        {"EQ\n1000 1 2\n", true},                          // LF line ends
        {"XX\r\n", false},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        EXPECT_EQ(Import(c.text), c.accepted) << c.text;
        EXPECT_EQ(boxes.shown.size(), c.accepted ? 0u : 1u) << c.text;
    }
}

TEST_F(TargetFileTest, AcceptedFileFillsTablesAndPointsAsOneStep)
{
    NumberText::DecimalCommaFlag = 1;
    QByteArray text = "TC\r\n1\r\n";
    for (int i = 0; i < 45; ++i)
        text += QByteArray::number(20 + i) + " 1000.5 -1\r\n";
    text += "\r\nEQ\r\n1000 0.7 -3\r\n";
    for (int i = 0; i < 11; ++i)
        text += "2000 2 " + QByteArray::number(i % 10) + "\r\n";
    ASSERT_TRUE(Import(text));
    EXPECT_EQ(IT::TargetBaseKind, 1);
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, 39);
    EXPECT_EQ(TG::TargetSegTable.rows[0].Text2, "1000,5");     // kept with the locale's separator
    EXPECT_EQ(IT::TargetSegmentArrays.stops[0], 1000.5);
    EXPECT_EQ(IT::TargetSegmentArrays.starts.size(), 40u);
    EXPECT_EQ(IT::SavedTargetSegmentArrays, IT::TargetSegmentArrays);
    EXPECT_EQ(TG::EqTargetTable.rows[0], (TG::GridRow{"1000", "-3", "0,7", -1, -1, 0}));
    EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[0].Q(), 0.7);
    EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[0].Gain(), -3);
    EXPECT_EQ(TG::EqTargetTable.LastUsedRow, 9);

    // a rejected file changes nothing, its base kind included
    IT::TargetFileIndex = 2;
    EXPECT_FALSE(Import("TC\r\n0\r\n20 30 1\r\n50 40 1\r\n"));
    EXPECT_EQ(IT::TargetBaseKind, 1);
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, 39);
    EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[0].Gain(), -3);

    // an empty file: one blank segment row, segments -1 0 0, no point
    ASSERT_TRUE(Import(""));
    EXPECT_EQ(IT::TargetBaseKind, 2);
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, 0);
    EXPECT_EQ(TG::TargetSegTable.rows[0], (TG::GridRow{"", "", "", -1, 0, 0}));
    EXPECT_EQ(IT::TargetSegmentArrays, (WorkspaceRecords::SegmentArrays{{-1}, {0}, {0}}));
    EXPECT_EQ(TG::EqTargetTable.LastUsedRow, -1);
    EXPECT_EQ(DesignPage::TargetPanel::TargetPeqPoints[0].Gain(), 0);
    EXPECT_TRUE(DesignPage::TargetPanel::TargetPeqPoints[0].Enabled());
}

TEST_F(TargetFileTest, WrittenFilesReadBackAndPostFilesRefuseATargetFile)
{
    IT::TargetSegmentArrays = {{20, 500}, {500, 20000}, {-1.5, 0}};
    TG::EqTargetTable.rows[0] = {"1000", "-3", "0.7", -1, -1, 0};
    TG::EqTargetTable.rows[1] = {"2000", "1", "2", -1, 0, 0};      // not enabled: not written
    DesignPage::TargetPanel::TargetPeqPoints[0].SetFrequency(1000);
    DesignPage::TargetPanel::TargetPeqPoints[0].SetQ(0.7);
    DesignPage::TargetPanel::TargetPeqPoints[0].SetGain(-3);
    IT::TargetBaseKind = 2;
    EXPECT_EQ(IT::TargetFileText(1), "TC\r\n1\r\n20 500 -1.5\r\n500 20000 0\r\n\r\nEQ\r\n1000 0.7 -3\r\n\r\n");
    ASSERT_TRUE(IT::SaveTargetFileFromBase(root.path() + "/AEQ/Target/Mine.txt"));
    IT::ListTargetFiles();
    ASSERT_EQ(IT::TargetFileList, (QStringList{"FLAT", "AUTO", "Mine"}));
    IT::TargetFileIndex = 2;
    ASSERT_TRUE(IT::ImportTargetFile("Mine"));
    EXPECT_EQ(IT::TargetBaseKind, 2);
    EXPECT_EQ(IT::TargetSegmentArrays.values, (std::vector<double>{-1.5, 0}));

    // the same file in the post-EQ folder: its base-kind line refuses it
    Write("Post Target", "Mine", IT::TargetFileText(0));
    EXPECT_FALSE(IT::ImportPostTargetFile("Mine"));
    Write("Post Target", "Post", IT::PostTargetFileText());
    EXPECT_TRUE(IT::ImportPostTargetFile("Post"));

    // store and select under a name, and names that would leave the folder
    IT::SelectTargetFile("Stored");
    EXPECT_EQ(IT::TargetFileList.indexOf("Stored"), IT::TargetFileIndex);
    EXPECT_EQ(IT::TargetModified, 0);
    boxes.shown.clear();
    for (const char* bad : {"../x", "a/b", "a\\b", "c:x", "..", ""}) {
        IT::SelectTargetFile(bad);
        EXPECT_FALSE(IT::ImportTargetFile(bad)) << bad;
    }
    EXPECT_EQ(boxes.shown.size(), 12u);
    EXPECT_FALSE(QFile::exists(root.path() + "/AEQ/x.txt"));
}

TEST(TargetLevels, RangeNeverNarrowerThanTwentyDecibels)
{
    IT::LevelRange r = IT::TargetLevelRange();
    EXPECT_EQ(r.highest, -20);
    EXPECT_EQ(r.lowest, 20);
    IT::TraceLevelMax[3] = 6;
    IT::TraceLevelMin[7] = -30;
    r = IT::TargetLevelRange();
    EXPECT_EQ(r.highest, 6);
    EXPECT_EQ(r.lowest, -30);
}

} // namespace
