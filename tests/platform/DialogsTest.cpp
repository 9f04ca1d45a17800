#include "platform/Dialogs.h"
#include "platform/widgets/QtDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(Dialogs, WithoutProviderBoxesTakeTheSafeAnswer)
{
    ASSERT_EQ(Dialogs::CurrentProvider(), nullptr);
    EXPECT_EQ(Dialogs::MsgBox("Saved", Dialogs::Information), Dialogs::Ok);
    EXPECT_EQ(Dialogs::MsgBox("Delete?", Dialogs::YesNo | Dialogs::Question), Dialogs::No);
    EXPECT_FALSE(Dialogs::FileDialog({}).has_value());
}

TEST(Dialogs, ScriptedAnswersInOrderRecordsAndRestores)
{
    Dialogs::Scripted outer;
    {
        Dialogs::Scripted boxes;
        boxes.answers = {Dialogs::Yes};
        boxes.files.push_back(Dialogs::FileChoice{"/data/Show.prj", "Show.prj"});
        boxes.files.push_back(std::nullopt);

        EXPECT_EQ(Dialogs::MsgBox("Overwrite?", Dialogs::YesNo, "Save"), Dialogs::Yes);
        EXPECT_EQ(Dialogs::MsgBox("Again?", Dialogs::YesNo), Dialogs::No);
        EXPECT_EQ(Dialogs::MsgBox("Done"), Dialogs::Ok);
        Dialogs::FileRequest request;
        request.filter = "file project (*.prj)|*.prj";
        const auto first = Dialogs::FileDialog(request);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->fileName, "Show.prj");
        EXPECT_FALSE(Dialogs::FileDialog(request).has_value());
        EXPECT_FALSE(Dialogs::FileDialog(request).has_value());

        EXPECT_EQ(boxes.texts(), QStringList({"Overwrite?", "Again?", "Done"}));
        EXPECT_EQ(boxes.shown[0].title, "Save");
        EXPECT_EQ(boxes.shown[0].style, Dialogs::YesNo);
        EXPECT_EQ(boxes.fileRequests.size(), 3u);
        EXPECT_TRUE(outer.shown.empty());
    }
    EXPECT_EQ(Dialogs::CurrentProvider(), &outer);
    Dialogs::MsgBox("After");
    EXPECT_EQ(outer.texts(), QStringList({"After"}));
}

TEST(QtDialogs, FiltersBecomeCaseInsensitiveQtFilters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"file project (*.prj)|*.prj", "file project (*.prj *.PRJ)"},
        {"file Bck (*.Bck)|*.bck", "file Bck (*.bck *.BCK)"},
        {"Text|*.txt;*.csv|All|*.*", "Text (*.txt *.TXT *.csv *.CSV);;All (*.*)"},
        {"*.fcz", "(*.fcz *.FCZ)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::QtDialogs::ConvertFilter(c.in), QString(c.out)) << c.in;
}

} // namespace

TEST(Dialogs, ColourDialogIsAnsweredByTheProviderAndCancelledWithoutOne)
{
    Dialogs::Provider* before = Dialogs::CurrentProvider();
    Dialogs::SetProvider(nullptr);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt);
    Dialogs::SetProvider(before);
    Dialogs::Scripted boxes;
    boxes.colours = {0x30C0FF, std::nullopt};
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), 0x30C0FFu);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt);
    EXPECT_EQ(Dialogs::ColourDialog("Colour", 0x123456), std::nullopt) << "an empty queue cancels";
}
